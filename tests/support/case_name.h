// Names the cases of a parameterised test by the `name` field of their
// parameter, so ctest and failures show "at_2000_green" rather than "3".
#pragma once

#include <gtest/gtest.h>

#include <string>

struct case_name {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return std::string(info.param.name);
    }
};
