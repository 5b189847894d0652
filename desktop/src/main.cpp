// The program's entry: the console modes (version, usage, self-test) and
// otherwise the window, with the start options of the command line.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app.h"
#include "cli.h"
#include "data.h"
#include "selftest.h"
#include "titles.h"

namespace {

int run(int argc, char** argv) {
    // The first argument is the program's own name and is dropped, so an argc of 3 gives two
    // strings. An argc of 0 gives an empty range instead of one that begins past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    desktop::CommandLine cmd = desktop::parse_command_line(args);
    switch (cmd.mode) {
        case desktop::CommandMode::Version:
            std::cout << desktop::version_line() << "\n";
            return 0;
        case desktop::CommandMode::Usage:
            std::cout << desktop::usage_line() << "\n";
            return 0;
        case desktop::CommandMode::Selftest:
            return desktop::run_selftest(std::cout, std::cerr);
        case desktop::CommandMode::Window: break;
    }
    std::string error;
    if (desktop::run_app_window(cmd.options, error) != 0) {
        std::cout.flush();
        std::cerr << "Quelon could not open its window: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        int code = run(argc, argv);
        // Pending standard output goes out before the exit code is returned; the handlers below do
        // the same before they write to standard error, which keeps the two streams in order on
        // one terminal.
        std::cout.flush();
        return code;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
    } catch (...) {
        std::cout.flush();
        std::cerr << "the program stopped on an unknown fault\n";
    }
    // Reached after either handler, so an escaped exception ends with a different constant than
    // the plain 1 of a window that did not open.
    return desktop::kBrokenInvariantExit;
}
