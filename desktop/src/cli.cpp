/*
 * Sorts the program's arguments into a console mode or the window's start options, and builds the
 * version and usage lines from the program's titles and the first registered model.
 */
#include "cli.h"

#include <algorithm>
#include <optional>

#include "data.h"
#include "titles.h"

namespace desktop {

namespace {

// An empty `b` means the option has no second spelling; without that check an empty argument on
// the line would match it.
bool has(const std::vector<std::string>& args, std::string_view a, std::string_view b = {}) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& s) { return s == a || (!b.empty() && s == b); });
}

// An option standing last reads as not given. "--open --theme dark" gives "--theme" for --open and
// "dark" for --theme.
std::optional<std::string> value_after(const std::vector<std::string>& args, std::string_view option) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cmd;
    if (has(args, "--version", "-V")) {
        cmd.mode = CommandMode::Version;
    } else if (has(args, "--help", "-h")) {
        cmd.mode = CommandMode::Usage;
    } else if (has(args, "--selftest")) {
        cmd.mode = CommandMode::Selftest;
    } else {
        cmd.options.open = value_after(args, "--open");
        cmd.options.theme = value_after(args, "--theme");
        cmd.options.ask = value_after(args, "--ask");
    }
    return cmd;
}

std::string version_line() {
    // front() needs at least one model in the registry.
    return app_title() + " " + std::string(kProgramVersion) + " (model " + std::string(model_registry().front().id) +
           ")";
}

std::string usage_line() {
    return "usage: " + program_name() +
           " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

}  // namespace desktop
