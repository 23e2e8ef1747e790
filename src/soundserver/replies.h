// The answers of the sound server's client library as functions: each request's callback
// object is kept until it has been answered or the connection that asked is gone, and a group
// of requests runs its follow-up once all of them are answered.
#pragma once

#include <pulse/pulseaudio.h>

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace soundserver {

class Replies;

// Runs its follow-up when the last request holding it has been answered, unless the
// connection was dropped meanwhile.
class Group {
 public:
  Group(Replies& owner, std::function<void()> then);
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

 private:
  Replies& owner_;
  unsigned connection_ = 0;
  std::function<void()> then_;
};

using GroupHold = std::shared_ptr<Group>;

struct Reply {
  virtual ~Reply() = default;
  // The answer of a request libpulse refused: an end without items, no index, a failure.
  virtual void refuse() = 0;
  Replies* owner = nullptr;
  GroupHold group;
  std::list<std::unique_ptr<Reply>>::iterator self;
};

// The items of a list (or the one item of a look-up), then its end.
template <typename Info>
struct ListReply final : Reply {
  explicit ListReply(std::function<void(const Info&)> onItem, std::function<void()> onEnd = {})
      : item(std::move(onItem)), end(std::move(onEnd)) {}
  void refuse() override {
    if (end) end();
  }
  std::function<void(const Info&)> item;
  std::function<void()> end;
};

struct ServerInfoReply final : Reply {
  explicit ServerInfoReply(std::function<void(const pa_server_info*)> onAnswer)
      : call(std::move(onAnswer)) {}
  void refuse() override { call(nullptr); }
  std::function<void(const pa_server_info*)> call;
};

struct IndexReply final : Reply {
  explicit IndexReply(std::function<void(std::uint32_t)> onAnswer) : call(std::move(onAnswer)) {}
  void refuse() override { call(PA_INVALID_INDEX); }
  std::function<void(std::uint32_t)> call;
};

struct SuccessReply final : Reply {
  explicit SuccessReply(std::function<void(bool)> onAnswer) : call(std::move(onAnswer)) {}
  void refuse() override { call(false); }
  std::function<void(bool)> call;
};

class Replies {
 public:
  Replies() = default;
  ~Replies();
  Replies(const Replies&) = delete;
  Replies& operator=(const Replies&) = delete;

  GroupHold group(std::function<void()> then) { return std::make_shared<Group>(*this, then); }

  // The userdata of one request; `group` (may be empty) waits for its answer.
  template <typename R, typename... Args>
  R* add(GroupHold group, Args&&... args) {
    auto reply = std::make_unique<R>(std::forward<Args>(args)...);
    R* raw = reply.get();
    raw->owner = this;
    raw->group = std::move(group);
    replies_.push_front(std::move(reply));
    raw->self = replies_.begin();
    return raw;
  }
  // The callbacks take the answer's userdata back from add().
  template <typename Info>
  static void list(pa_context*, const Info* info, int eol, void* userdata);
  static void serverInfo(pa_context*, const pa_server_info* info, void* userdata);
  static void index(pa_context*, std::uint32_t index, void* userdata);
  static void success(pa_context*, int success, void* userdata);

  // Whether libpulse took the request: one it refuses (no operation, as on a connection that
  // is going) is a failed request, whose `reply` is answered at once as refused, so that its
  // group does not wait for it.
  bool sent(pa_operation* operation, Reply* reply);
  // The same for a request whose answer nobody takes.
  static bool sent(pa_operation* operation);
  // A disconnected context: its requests are never answered; it is freed later, off its own
  // callbacks, by freeDroppedContexts().
  void dropContext(pa_context* context);
  void freeDroppedContexts();
  unsigned connection() const { return connection_; }

 private:
  void finish(Reply* reply);

  std::list<std::unique_ptr<Reply>> replies_;
  std::vector<pa_context*> dropped_;
  unsigned connection_ = 0;  // counts the dropped contexts
};

template <typename Info>
void Replies::list(pa_context*, const Info* info, int eol, void* userdata) {
  auto* reply = static_cast<ListReply<Info>*>(userdata);
  if (eol == 0 && info != nullptr) {
    reply->item(*info);
    return;
  }
  if (reply->end) reply->end();
  reply->owner->finish(reply);
}

}  // namespace soundserver
