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
#include <iterator>
#include <map>
#include <optional>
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

// Whether the process has a handler of its own for SIGTERM (the window installs one).
bool handles_sigterm(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1u;
    return false;
}

// The processor time the process has used so far, in clock ticks.
std::optional<long> cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    if (!fields) return std::nullopt;
    return utime + stime;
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

    // Until the program has opened its window, computed and drawn the answer, and
    // waits: it has taken SIGTERM over and spends (almost) no processor time.
    int status = 0;
    const auto ready_by = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool idle = false;
    std::optional<long> last_ticks;
    while (!idle && std::chrono::steady_clock::now() < ready_by) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
        std::optional<long> ticks = handles_sigterm(pid) ? cpu_ticks(pid) : std::nullopt;
        idle = ticks && last_ticks && *ticks - *last_ticks <= sysconf(_SC_CLK_TCK) / 20;
        last_ticks = ticks;
    }
    if (!idle) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not open its window and come to rest within two minutes";
    }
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
