// The console's mix on the sound server: what the console's thread calls, handed to the link.
#include "soundserver/server.h"

#include "soundserver/link.h"

namespace soundserver {

Server::Server(const Outputs& outputs, std::function<void(const std::string&)> say)
    : link_(std::make_unique<Link>(outputs, std::move(say))) {
  link_->start();
}

Server::~Server() = default;

void Server::setDecks(const std::array<DeckWish, 2>& wishes) {
  link_->setDecks(wishes);
}

Routing Server::routing() const {
  return link_->routing();
}

void Server::close() {
  link_->close();
}

}  // namespace soundserver
