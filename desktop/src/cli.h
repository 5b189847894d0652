// The command line: the console modes and the window's start options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app.h"

namespace desktop {

enum class CommandMode { Version, Usage, Selftest, Window };

struct CommandLine {
    CommandMode mode = CommandMode::Window;
    LaunchOptions options;  // for the window only
};

// The arguments without the program name. Options match whole arguments
// exactly, anywhere on the line; version wins over usage, usage over the
// self-test. "--open", "--theme" and "--ask" take the argument after their
// first occurrence, whatever it is.
CommandLine parse_command_line(const std::vector<std::string>& args);

// "Quelon Skyvane 1.2.0 (model skyvane)"
std::string version_line();
// "usage: quelon-skyvane [--open <model>/<capability>] ..."
std::string usage_line();

}  // namespace desktop
