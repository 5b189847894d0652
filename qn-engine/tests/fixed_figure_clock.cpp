// The test programs draw figures on a fixed clock: no time passes for the figure
// time limit, so which figures are drawn depends on the evaluation and work
// budgets alone and not on how busy the machine is. The program itself keeps the
// steady clock; a test that checks the time limit sets a clock of its own (or the
// steady clock, with an empty one) and puts this one back.
//
// Linked into every test program that draws figures (see the CMakeLists files).
#include <gtest/gtest.h>

#include "figures.h"

namespace {

class FixedFigureClock : public ::testing::Environment {
public:
    void SetUp() override {
        qn::set_figure_test_clock([](uint64_t) { return uint64_t{0}; });
    }
    void TearDown() override { qn::set_figure_test_clock({}); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new FixedFigureClock);

}  // namespace
