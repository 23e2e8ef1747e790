// Tests of the requests libpulse refuses: each kind of answer is given at once as a failure, and
// the group waiting for it goes on.
#include "soundserver/replies.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using soundserver::Replies;

// The kinds of reply take callbacks of different shapes, so each case wraps its own in a function
// that turns the outcome into a text. One loop can then put them all through the same refusal.
TEST(RefusedRequest, IsAnsweredAsFailedAndFreesItsGroup) {
  const struct {
    const char* name;
    // Adds the reply in `group`; `answer` says how it was answered.
    std::function<soundserver::Reply*(Replies&, soundserver::GroupHold, std::string& answer)> add;
    const char* answer;
  } cases[] = {
      {"Success",
       [](Replies& replies, soundserver::GroupHold group, std::string& answer) {
         return replies.add<soundserver::SuccessReply>(
             group, [&answer](bool success) { answer = success ? "success" : "failure"; });
       },
       "failure"},
      {"Index",
       [](Replies& replies, soundserver::GroupHold group, std::string& answer) {
         // An index request has no separate success flag: the invalid index is what tells the
         // callback of the failure.
         return replies.add<soundserver::IndexReply>(group, [&answer](std::uint32_t index) {
           answer = index == PA_INVALID_INDEX ? "no index" : "index";
         });
       },
       "no index"},
      {"ServerInfo",
       [](Replies& replies, soundserver::GroupHold group, std::string& answer) {
         return replies.add<soundserver::ServerInfoReply>(
             group, [&answer](const pa_server_info* info) { answer = info ? "info" : "no info"; });
       },
       "no info"},
      {"List",
       [](Replies& replies, soundserver::GroupHold group, std::string& answer) {
         // A refused list gives no items but still calls its end callback, so code that collects
         // items until the end is not left waiting.
         return replies.add<soundserver::ListReply<pa_sink_info>>(
             group, [&answer](const pa_sink_info&) { answer += "item "; },
             [&answer] { answer += "end"; });
       },
       "end"},
  };
  for (const auto& c : cases) {
    Replies replies;
    std::string answer;
    bool followedUp = false;
    soundserver::Reply* reply = nullptr;
    {
      // The hold made here ends with this block. From then on only the hold passed to the reply
      // keeps the group from going on, which the check after the block relies on.
      const soundserver::GroupHold group = replies.group([&followedUp] { followedUp = true; });
      reply = c.add(replies, group, answer);
    }
    EXPECT_FALSE(followedUp) << c.name << ": the group went on before its request was answered";
    // A null operation is how libpulse reports a request it did not take. sent() returns false for
    // it and answers the reply before returning, so the checks below need no main loop.
    EXPECT_FALSE(replies.sent(nullptr, reply)) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_TRUE(followedUp) << c.name << ": the group still waits for a refused request";
  }
}

}  // namespace
