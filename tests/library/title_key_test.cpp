// The song key of a window title.
#include <gtest/gtest.h>

#include "library/title_key.h"

namespace library {
namespace {

struct KeyCase {
  const char* title;
  const char* key;
};

TEST(TitleKeyTest, TakesTheRunAfterTheFirstDotUpToTheNextDash) {
  // The search for the dash starts after the first dot, so "A-B. C - D" gives " C " and its
  // earlier dash is ignored. Without a dash the key runs to the end, without a dot it is empty;
  // spaces are kept.
  const KeyCase cases[] = {
      {"3. Alpha - Beta - Gamma", " Alpha "},
      {"1.Alpha", "Alpha"},
      {"A-B. C - D", " C "},
      {"1. Dr. X - Y", " Dr. X "},
      {"No dot here - Winamp", ""},
      {"Ends with a dot.", ""},
      {"", ""},
      {".", ""},
      {".-", ""},
      {"1.-Winamp", ""},
      {"12. Song", " Song"},
      {"7. A.B.C - Winamp", " A.B.C "},
      {"9.  x  -", "  x  "},
      {"1. Caf\xE9 - Winamp", " Caf\xE9 "},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(TitleKey(c.title), c.key);
  }
}

}  // namespace
}  // namespace library
