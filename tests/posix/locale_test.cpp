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

}  // namespace
}  // namespace posix_test
