// The fuzz targets' invariants: a broken one stops the run with what was broken, which the
// fuzzer keeps as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void broken(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what.c_str());
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, what)                             \
  do {                                                          \
    if (!(condition)) fuzz::broken(__FILE__, __LINE__, (what)); \
  } while (false)
