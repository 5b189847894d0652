// The window under a display (the test script starts a virtual one): the program
// opens on a capability, computes its worked example and closes cleanly on
// SIGTERM. Skipped without a display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app.h"

extern char** environ;

namespace desktop {
namespace {

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

TEST(Window, OpensOnTheCapabilityAndShowsTheComputedAnswer) {
    if (!have_display()) GTEST_SKIP() << "no display";
    AppWindow window;
    std::string error;
    ASSERT_TRUE(window.open(LaunchOptions{std::string("skyvane/skyv_density_altitude"), std::string("light"), {}},
                            error))
        << error;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const CapabilityPage* page = nullptr;
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(window.frame());
        page = window.app()->capability_page();
        ASSERT_NE(page, nullptr);
        if (page->result) break;
    }
    ASSERT_TRUE(page->result);
    const ComputeResult& r = *page->result;
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    std::map<std::string, std::pair<std::string, std::string>> shown;
    for (const ComputeOutput& o : r.outputs) shown[o.symbol] = {o.text, o.unit};
    EXPECT_EQ(shown["rho"], std::make_pair(std::string("1.225"), std::string("kg/m^3")));
    EXPECT_EQ(shown["sigma"].first, "1");
    EXPECT_EQ(shown["h_rho"], std::make_pair(std::string("0"), std::string("m")));
    EXPECT_EQ(shown["p"], std::make_pair(std::string("101325"), std::string("Pa")));
    EXPECT_FALSE(window.app()->dark);

    // A few more frames with the answer on screen, then a close by signal.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(window.frame());
    raise(SIGTERM);
    EXPECT_FALSE(window.frame());
    window.close();
}

TEST(Window, TheProgramEndsCleanlyOnSigterm) {
    if (!have_display()) GTEST_SKIP() << "no display";
    char templ[] = "/tmp/quelon-window-XXXXXX";
    const int err_fd = mkstemp(templ);
    ASSERT_GE(err_fd, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string bin = QUELON_BIN;
    char* argv[] = {bin.data(), const_cast<char*>("--open"), const_cast<char*>("skyvane/skyv_density_altitude"),
                    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Long enough to open, compute and draw the answer.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
    kill(pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not close on SIGTERM";
    }
    close(err_fd);
    std::ifstream in(templ);
    std::stringstream err;
    err << in.rdbuf();
    unlink(templ);
    ASSERT_TRUE(WIFEXITED(status)) << "stopped by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace desktop
