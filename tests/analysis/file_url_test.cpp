// The local file a track's URL names.
#include "analysis/file_url.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

// A table of URLs is run through LocalPath, each with the path it must give or nullptr for a
// refusal. Local URLs lose their scheme and host and have their percent escapes decoded once;
// other hosts and schemes, broken escapes and NUL bytes give no path.
struct UrlCase {
  // A view with its own length, since one case holds a NUL byte that would end a C string early.
  std::string_view url;
  const char* path;  // nullptr: none
};

TEST(FileUrl, LocalFilesOnly) {
  for (const UrlCase c : {
           UrlCase{"file:///music/a.mp3", "/music/a.mp3"},
           UrlCase{"file://localhost/music/a.mp3", "/music/a.mp3"},
           UrlCase{"file:///music/Caf%C3%A9%20del%20Mar%2350.flac", "/music/Café del Mar#50.flac"},
           UrlCase{"file:///music/100%25.wav", "/music/100%.wav"},
           UrlCase{"file://server/music/a.mp3", nullptr},
           UrlCase{"http://radio.example/stream.mp3", nullptr},
           UrlCase{"/music/a.mp3", nullptr},
           UrlCase{"", nullptr},
           UrlCase{"file:///music/a%2", nullptr},
           UrlCase{"file:///music/a%zz.mp3", nullptr},
           UrlCase{"file:///music/a%00.mp3", nullptr},
           UrlCase{"file:///music/a\0.mp3"sv, nullptr},
       }) {
    const auto path = analysis::LocalPath(c.url);
    if (c.path == nullptr) {
      EXPECT_FALSE(path) << c.url << " gave " << *path;
    } else {
      // A missing path becomes text that matches no case, so the check fails with a message
      // instead of reading an empty optional.
      EXPECT_EQ(path.value_or("(none)"), c.path) << c.url;
    }
  }
}

}  // namespace
