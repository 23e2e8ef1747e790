// A few checks for the plain test programs the Wine runs execute (GoogleTest is not built for
// mingw): each failed check is printed, and the program's exit code counts them.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

namespace winetest {

inline int& failures() {
  static int count = 0;
  return count;
}

inline void fail(const char* file, int line, const std::string& what) {
  std::printf("FAIL %s:%d: %s\n", file, line, what.c_str());
  std::fflush(stdout);
  ++failures();
}

// The program's exit code: 0 when every check held.
inline int finish(const char* program) {
  std::printf("%s: %s (%d failed)\n", program, failures() == 0 ? "ok" : "FAILED", failures());
  std::fflush(stdout);
  return failures() == 0 ? 0 : 1;
}

}  // namespace winetest

#define WT_CHECK(condition)                                           \
  do {                                                                \
    if (!(condition)) winetest::fail(__FILE__, __LINE__, #condition); \
  } while (false)

#define WT_CHECK_EQ(actual, expected)                                                             \
  do {                                                                                            \
    const auto& wtActual = (actual);                                                              \
    const auto& wtExpected = (expected);                                                          \
    if (!(wtActual == wtExpected)) {                                                              \
      winetest::fail(__FILE__, __LINE__,                                                          \
                     std::string(#actual " == " #expected ": got ") + winetest::shown(wtActual) + \
                         ", expected " + winetest::shown(wtExpected));                            \
    }                                                                                             \
  } while (false)

namespace winetest {

inline std::string shown(const std::string& text) {
  return "\"" + text + "\"";
}
inline std::string shown(const char* text) {
  return shown(std::string(text));
}
template <typename T>
std::string shown(const T& value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(value);
  } else {
    return "(value)";
  }
}

}  // namespace winetest
