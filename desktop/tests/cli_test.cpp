// The command line, in-process and through the built program.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli.h"
#include "restrict_warning.h"

namespace {

using desktop::CommandMode;
using desktop::parse_command_line;

// Checks the command line twice: parse_command_line is called directly for modes and options, and
// the built program is run through the shell for its output and exit code. run_program quotes the
// arguments, sends both output streams to files in a temporary directory and reads them back into
// a ProgramRun. Both display variables are removed from its environment, so a run that asks for
// the window ends with an error instead of opening one.
struct ProgramRun {
    int code = -1;
    std::string out, err;
};

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs the program without a display, standard output and error captured.
QN_RESTRICT_WARNING_OFF
ProgramRun run_program(const std::vector<std::string>& args, const std::string& env = "") {
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char dir[] = "/tmp/quelon-cli-XXXXXX";
    if (!mkdtemp(dir)) return {};
    std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
    // The env text goes in unquoted so that the shell passes it to the env command as a NAME=value
    // setting; the program path and its arguments are quoted.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " + quoted(QUELON_BIN);
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " >" + out + " 2>" + err + " </dev/null";
    int status = std::system(cmd.c_str());
    ProgramRun r;
    // Anything but a normal exit becomes -1, which no test accepts.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    // Both files have to go first, since rmdir removes only an empty directory.
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir);
    return r;
}
QN_RESTRICT_WARNING_ON

const std::string kVersion = "Quelon Skyvane 1.2.0 (model skyvane)\n";
const std::string kUsage =
    "usage: quelon-skyvane [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | "
    "--version\n";

TEST(CommandLine, ModesAndPrecedence) {
    struct Case {
        std::vector<std::string> args;
        CommandMode mode;
    };
    // Version wins over usage, usage over self-test, and the window is what remains, whatever the
    // order of the arguments. Flags must match exactly, so -v, --VERSION and --version=1 all leave
    // the window mode.
    const Case cases[] = {
        {{}, CommandMode::Window},
        {{"--version"}, CommandMode::Version},
        {{"-V"}, CommandMode::Version},
        {{"--help"}, CommandMode::Usage},
        {{"-h"}, CommandMode::Usage},
        {{"--selftest"}, CommandMode::Selftest},
        {{"--help", "--version"}, CommandMode::Version},
        {{"--selftest", "--help"}, CommandMode::Usage},
        {{"--selftest", "-V"}, CommandMode::Version},
        {{"-v"}, CommandMode::Window},
        {{"--VERSION"}, CommandMode::Window},
        {{"--version=1"}, CommandMode::Window},
        {{"--open", "--version"}, CommandMode::Version},  // matched anywhere, even as a value
    };
    for (const Case& c : cases) EXPECT_EQ(parse_command_line(c.args).mode, c.mode) << ::testing::PrintToString(c.args);
}

TEST(CommandLine, StartOptionsTakeTheArgumentAfterTheirFirstOccurrence) {
    // Each option is searched for on its own and takes whatever follows it. So --open gets --theme
    // as its value, and --theme is still found and gets dark.
    auto o = parse_command_line({"--open", "--theme", "dark"}).options;
    EXPECT_EQ(o.open, "--theme");
    EXPECT_EQ(o.theme, "dark");
    EXPECT_FALSE(o.ask);

    // The first --theme decides, and --open has nothing after it, so it stays unset.
    o = parse_command_line({"--theme", "light", "--theme", "dark", "--open"}).options;
    EXPECT_EQ(o.theme, "light");
    EXPECT_FALSE(o.open);  // last argument

    // Arguments that are neither an option nor its value are passed over without an error.
    o = parse_command_line({"x", "--ask", "A 3 kg object moves at 4 m/s. What is its kinetic energy?", "y"}).options;
    EXPECT_EQ(o.ask, "A 3 kg object moves at 4 m/s. What is its kinetic energy?");
}

TEST(CommandLineProgram, ConsoleModesPrintTheirLineAndExitZero) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--version"}, kVersion},          {{"-V"}, kVersion},          {{"--help"}, kUsage},
        {{"-h"}, kUsage},                   {{"--help", "--version"}, kVersion},
        {{"--selftest", "--help"}, kUsage}, {{"quelon-skyvane", "-h"}, kUsage},
    };
    for (const Case& c : cases) {
        ProgramRun r = run_program(c.args);
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLineProgram, WithoutADisplayTheWindowFailsWithExitOne) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-v"}, {"--open", "skyvane/skyv_isa_properties", "--theme", "dark"}}) {
        ProgramRun r = run_program(args);
        EXPECT_EQ(r.code, 1) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        // Finding the text at position 0 makes this a prefix test; the reason that follows may
        // differ between systems.
        EXPECT_EQ(r.err.rfind("Quelon could not open its window: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(CommandLineProgram, SelftestReportsAndEndsWithItsVerdict) {
    ProgramRun r = run_program({"--selftest"}, "QUELON_SELFTEST_VERBOSE=");
    // Either verdict is accepted here. The test checks that the exit code and the last line agree,
    // not that the self-test passes.
    ASSERT_TRUE(r.code == 0 || r.code == 1) << r.code << r.err;
    std::istringstream lines(r.out);
    std::string first, line, last;
    std::getline(lines, first);
    EXPECT_EQ(first, "Quelon Skyvane 1.2.0 self-test: 1 models");
    std::getline(lines, line);
    EXPECT_EQ(line, "model                       caps  solved  figures  explain        ms");
    while (std::getline(lines, line)) last = line;
    EXPECT_EQ(last.rfind("SUMMARY models=1 capabilities=80 ", 0), 0u) << last;
    // The verdict is the last seven characters of the summary line.
    EXPECT_EQ(last.substr(last.size() - 7), r.code == 0 ? "=> PASS" : "=> FAIL");
    EXPECT_EQ(r.err.rfind("start skyvane\n", 0), 0u) << r.err;
}

}  // namespace
