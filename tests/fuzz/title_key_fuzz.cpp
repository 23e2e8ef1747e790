// The window titles of the players: arbitrary titles read from a window as the status poll
// reads them, and TitleKey on what is read and on the title as it stands.
//
// The window writes as much of its title as the buffer holds, without a terminating NUL when
// the title is that long, and answers its full length (more than was copied), as a hostile
// window might. The title read is the title up to its first NUL, at most 39 characters. The
// key is the run of characters right after the title's first "." up to the next "-" or the
// end; empty without a ".".
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "library/title_key.h"
#include "player/player_link.h"

namespace {

constexpr platform::WindowHandle Window = 1;

class HostileTitle final : public platform::WindowSystem {
 public:
  explicit HostileTitle(const std::string& title) : title_(title) {}

  platform::WindowHandle findWindow(const char*) override { return Window; }
  platform::WindowHandle nextWindow(platform::WindowHandle) override { return 0; }
  int className(platform::WindowHandle, char* buffer, int size) override {
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  int windowText(platform::WindowHandle, char* buffer, int size) override {
    std::memcpy(buffer, title_.data(), std::min(title_.size(), static_cast<std::size_t>(size)));
    return static_cast<int>(title_.size());
  }
  void sendMessage(platform::WindowHandle, const platform::WindowMessage&,
                   platform::AnswerHandler) override {}
  void commandDropped(platform::WindowHandle, const std::string&) override {}

 private:
  const std::string& title_;
};

void checkKey(const std::string& title) {
  const std::string key = library::TitleKey(title);
  FUZZ_CHECK(key.find('-') == std::string::npos, "the key holds a '-'");
  const std::size_t dot = title.find('.');
  if (dot == std::string::npos) {
    FUZZ_CHECK(key.empty(), "a key from a title without '.'");
    return;
  }
  const std::size_t end = dot + 1 + key.size();
  FUZZ_CHECK(title.compare(dot + 1, key.size(), key) == 0, "the key is not what follows the '.'");
  FUZZ_CHECK(end == title.size() || title[end] == '-', "the key stops before the next '-'");
}

std::string readThroughTheLink(const std::string& title) {
  HostileTitle windows(title);
  return player::ReadTitle(windows, Window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string title(reinterpret_cast<const char*>(data), size);
  checkKey(title);

  const std::string read = readThroughTheLink(title);
  const std::string expected =
      title.substr(0, std::min(title.find('\0'), std::size_t{player::TitleBufferSize - 1}));
  FUZZ_CHECK(read == expected, "the title read is \"" + read + "\", not \"" + expected + "\"");
  checkKey(read);
  return 0;
}
