// Compute jobs run on detached threads. Before the test program ends, wait for
// the ones a test started and did not wait for, so that none is still running
// while the process tears down its static data.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app.h"

namespace {

class JobThreadsFinish : public ::testing::Environment {
public:
    void TearDown() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (desktop::running_job_threads() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(desktop::running_job_threads(), 0) << "compute jobs still running at the end of the tests";
    }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new JobThreadsFinish);

}  // namespace
