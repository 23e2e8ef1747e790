// The sound server's answers as functions.
#include "soundserver/replies.h"

namespace soundserver {

Group::Group(Replies& owner, std::function<void()> then)
    : owner_(owner), connection_(owner.connection()), then_(std::move(then)) {}

Group::~Group() {
  // A group made at count 3 whose replies dropContext() clears finds 4 here and skips its
  // follow-up.
  if (owner_.connection() == connection_ && then_) then_();
}

Replies::~Replies() {
  ++connection_;  // no follow-up runs while the replies go
  replies_.clear();
  freeDroppedContexts();
}

void Replies::serverInfo(pa_context*, const pa_server_info* info, void* userdata) {
  auto* reply = static_cast<ServerInfoReply*>(userdata);
  reply->call(info);
  // Destroys the reply, so nothing may touch it afterwards; its group's follow-up may run inside
  // this call.
  reply->owner->finish(reply);
}

void Replies::index(pa_context*, std::uint32_t index, void* userdata) {
  auto* reply = static_cast<IndexReply*>(userdata);
  reply->call(index);
  reply->owner->finish(reply);
}

void Replies::success(pa_context*, int success, void* userdata) {
  auto* reply = static_cast<SuccessReply*>(userdata);
  reply->call(success != 0);
  reply->owner->finish(reply);
}

bool Replies::sent(pa_operation* operation, Reply* reply) {
  if (sent(operation)) return true;
  // Must come before finish(), which destroys the reply: after a false return the caller's pointer
  // dangles.
  reply->refuse();
  finish(reply);
  return false;
}

bool Replies::sent(pa_operation* operation) {
  if (operation == nullptr) return false;
  // Gives up only the caller's reference; the context keeps the pending operation and still calls
  // back.
  pa_operation_unref(operation);
  return true;
}

void Replies::dropContext(pa_context* context) {
  // Raised before the clear, because destroying the replies can release a group's last hold.
  ++connection_;
  replies_.clear();
  dropped_.push_back(context);
}

void Replies::freeDroppedContexts() {
  for (pa_context* context : dropped_) pa_context_unref(context);
  dropped_.clear();
}

// Taken out of the list before it goes, so that a group's follow-up may add requests.
void Replies::finish(Reply* reply) {
  // Only ownership moves, so `reply` stays valid for the erase and is destroyed on return.
  std::unique_ptr<Reply> done = std::move(*reply->self);
  replies_.erase(reply->self);
}

}  // namespace soundserver
