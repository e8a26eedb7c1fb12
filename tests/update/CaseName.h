#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zelvano::test {

// Names the instances of a table of cases after the case's own name field.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& row) const
    {
        return row.param.name;
    }
};

} // namespace zelvano::test
