#include "Platform/Core/SharedState.h"

#include <gtest/gtest.h>

namespace {

// Every test starts and ends with the process-wide shared instances as a fresh process
// has them. The resets run before the fixture is made and after it is destroyed, so
// what a fixture's members set up (a driver's manual clock, a test home) is kept for
// the test, and a test without a fixture is covered as well.
class SharedStateEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { SharedState::resetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { SharedState::resetAll(); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SharedStateEnvironment);
    return RUN_ALL_TESTS();
}
