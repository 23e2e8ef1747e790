// The decimal separator of the user's locale, read without changing the process's locale.
#include "posix/locale.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "posix/temp_folder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace posix_test {
namespace {

// Sets an environment variable for the test and puts it back afterwards.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    had_ = ::getenv(name) != nullptr;
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(LocaleTest, TheCLocaleAndAnUnknownOneUseAPoint) {
  EXPECT_EQ(posix::Locale("C").decimalSeparator(), '.');
  EXPECT_EQ(posix::Locale("xx_NOWHERE.UTF-8").decimalSeparator(), '.');
  Environment all("LC_ALL", "C");
  EXPECT_EQ(posix::Locale().decimalSeparator(), '.');
}

// A German locale compiled into a folder of the test's own (the system has none installed).
TEST(LocaleTest, AGermanUserLocaleUsesACommaAndLeavesTheProcessLocaleAlone) {
  TempFolder folder;
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8") + " >/dev/null 2>&1";
  std::system(command.c_str());
  if (!std::filesystem::exists(folder / "de_DE.UTF-8/LC_NUMERIC")) {
    GTEST_SKIP() << "localedef cannot build de_DE here";
  }
  Environment path("LOCPATH", folder.path());
  Environment all("LC_ALL", "de_DE.UTF-8");
  const std::string processLocale = ::setlocale(LC_NUMERIC, nullptr);

#if defined(__SANITIZE_ADDRESS__)
  // glibc keeps the LOCPATH search list of newlocale for good; not a leak of ours.
  __lsan::ScopedDisabler keptByTheCLibrary;
#endif
  EXPECT_EQ(posix::Locale().decimalSeparator(), ',');
  EXPECT_EQ(posix::Locale("de_DE.UTF-8").decimalSeparator(), ',');

  EXPECT_EQ(::setlocale(LC_NUMERIC, nullptr), processLocale);
  EXPECT_STREQ(::localeconv()->decimal_point, ".");
}

struct SeparatorCase {
  const char* radix;
  const char* codeset;
  char separator;
  const char* note;  // empty: none
};

TEST(LocaleTest, ASeparatorTheConsoleCannotShowFallsBackToAPointAndSaysSo) {
  const SeparatorCase cases[] = {
      {",", "UTF-8", ',', ""},
      {".", "UTF-8", '.', ""},
      {"", "UTF-8", '.', ""},
      // ps_AF: the Arabic decimal separator, which Windows-1252 lacks.
      {"\xD9\xAB", "UTF-8", '.',
       "the locale's decimal separator, U+066B, is no character of the console's "
       "(Windows-1252): numbers are written with '.'"},
      // A middle dot is one character of Windows-1252, two bytes of UTF-8.
      {"\xC2\xB7", "UTF-8", '\xB7', ""},
      {"\xB7", "ISO-8859-1", '\xB7', ""},
      {"\xD9", "UTF-8", '.',
       "the locale's decimal separator, of the bytes 0xD9, is no character of the console's "
       "(Windows-1252): numbers are written with '.'"},
      {"\xA1\xA4", "EUC-JP", '.',
       "the locale's decimal separator, of the bytes 0xA1 0xA4, is no character of the "
       "console's (Windows-1252): numbers are written with '.'"},
  };
  for (const SeparatorCase& c : cases) {
    SCOPED_TRACE(c.radix);
    std::string note = "left over";
    EXPECT_EQ(posix::consoleSeparator(c.radix, c.codeset, note), c.separator);
    EXPECT_EQ(note, c.note);
  }
}

// The Pashto locale of Afghanistan, compiled into a folder of the test's own.
TEST(LocaleTest, ThePashtoLocaleWritesNumbersWithAPoint) {
  TempFolder folder;
  const std::string command =
      "localedef -i ps_AF -f UTF-8 " + (folder / "ps_AF.UTF-8") + " >/dev/null 2>&1";
  std::system(command.c_str());
  if (!std::filesystem::exists(folder / "ps_AF.UTF-8/LC_NUMERIC")) {
    GTEST_SKIP() << "localedef cannot build ps_AF here";
  }
  Environment path("LOCPATH", folder.path());
  Environment all("LC_ALL", "ps_AF.UTF-8");
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler keptByTheCLibrary;
#endif
  posix::Locale locale;
  EXPECT_EQ(locale.decimalSeparator(), '.');
  EXPECT_NE(locale.note().find("U+066B"), std::string::npos) << locale.note();
}

}  // namespace
}  // namespace posix_test
