// Names a parameterised test by its case's `name` field, for every table of cases.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct CaseName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

}  // namespace test_support
