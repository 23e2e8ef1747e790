// Tests of the trace: JSON lines and the file they are written to at once.
#include "sim/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/studio.h"

namespace {

// Opens the path afresh on each call, so it sees only what has already left the trace's own
// buffer. A file that cannot be opened reads as an empty string.
std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(JsonLine, WritesFieldsInOrderWithoutSpaces) {
  EXPECT_EQ(sim::jsonLine({{"card", "close"}}), R"({"card":"close"})");
  // 4294967295 is the largest unsigned 32-bit value; as a 64-bit integer it is written whole and
  // not as a negative number.
  EXPECT_EQ(sim::jsonLine({{"player", 2}, {"jump", std::int64_t{4294967295}}}),
            R"({"player":2,"jump":4294967295})");
  EXPECT_EQ(sim::jsonLine({{"value", -23644}, {"ok", sim::TraceFlag{false}}}),
            R"({"value":-23644,"ok":false})");
  EXPECT_EQ(sim::jsonLine({}), "{}");
}

TEST(JsonLine, EscapesTexts) {
  EXPECT_EQ(sim::jsonLine({{"name", "a\"b\\c\td\x01"}}), R"({"name":"a\"b\\c\u0009d\u0001"})");
}

TEST(TraceFile, EveryLineIsInTheFileAtOnce) {
  const std::string path = ::testing::TempDir() + "sim_trace_test.jsonl";
  sim::Trace trace;
  ASSERT_TRUE(trace.writeTo(path));
  trace.write({{"card", "close"}});
  // The trace is still open at this point, so the line is found only if write() flushes it.
  EXPECT_EQ(fileText(path), "{\"card\":\"close\"}\n");
  trace.write({{"player", 1}, {"jump", 12000}});
  EXPECT_EQ(fileText(path), "{\"card\":\"close\"}\n{\"player\":1,\"jump\":12000}\n");
  EXPECT_TRUE(trace.lines().empty()) << "the file is the only copy";
}

TEST(TraceFile, AFileThatCannotBeWrittenIsAnOptionError) {
  sim::StudioOptions options;
  options.traceFile = ::testing::TempDir() + "no such folder/trace.jsonl";
  EXPECT_THROW(sim::Studio{options}, sim::OptionError);
}

TEST(TraceFile, TheStudioTracesQueriesWhenAsked) {
  sim::StudioOptions options;
  options.traceFile = ::testing::TempDir() + "sim_studio_trace.jsonl";
  options.traceQueries = true;
  sim::Studio studio(options);
  const auto window = studio.playerWindow(2);
  // Advancing by 0 ms afterwards lets player 2 handle the message without moving the simulated
  // time.
  studio.windows().sendMessage(
      window, {sim::player_message::User, 1, sim::player_message::TimeQuery, {}}, {});
  studio.advance(0);
  EXPECT_EQ(fileText(options.traceFile),
            "{\"player\":2,\"query\":105,\"wparam\":1,\"answer\":298}\n");
}

}  // namespace
