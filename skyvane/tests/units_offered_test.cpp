// The units that input meanings offer ("true airspeed (m/s, km/h, kt)") are units
// the engine reads: "1 <unit>" given for that input runs with the right SI value.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "json.h"
#include "skyvane.h"
#include "structured_example.h"
#include "units.h"

namespace {

// The SI value of one of each unit that a meaning offers, worked out by hand.
const std::map<std::string, double>& one_in_si() {
    // Keys are spelled exactly as the meanings spell them. Values are for the reading "1 <unit>",
    // so temperatures include their offset: 1 °C is 274.15 K and 1 °F is 460.67 * 5 / 9, about
    // 255.93 K. A new unit in a meaning needs an entry here, or the last test stops at it.
    static const std::map<std::string, double> table = {
        {"m", 1.0},
        {"km", 1000.0},
        {"ft", 0.3048},
        {"nmi", 1852.0},
        {"m/s", 1.0},
        {"km/h", 1000.0 / 3600.0},
        {"km/s", 1000.0},
        {"kt", 1852.0 / 3600.0},
        {"ft/min", 0.3048 / 60.0},
        {"m/s^2", 1.0},
        {"s", 1.0},
        {"min", 60.0},
        {"h", 3600.0},
        {"day", 86400.0},
        {"K", 1.0},
        {"\u00B0C", 274.15},
        {"\u00B0F", (1.0 + 459.67) * 5.0 / 9.0},
        {"N", 1.0},
        {"kN", 1000.0},
        {"lbf", 4.4482216152605},
        {"W", 1.0},
        {"kW", 1000.0},
        {"hp", 745.6998715822702},
        {"Pa", 1.0},
        {"hPa", 100.0},
        {"inHg", 3386.389},
        {"psi", 6894.757293168361},
        {"m^2", 1.0},
        {"cm^2", 1e-4},
        {"mm^2", 1e-6},
        {"ft^2", 0.3048 * 0.3048},
        {"kg/m^3", 1.0},
        {"g/mol", 0.001},
        {"kg/kmol", 0.001},
        {"kg/s", 1.0},
        {"J/(kg*K)", 1.0},
        {"kg/(N*s)", 1.0},
        {"lb/(lbf*h)", 0.45359237 / (4.4482216152605 * 3600.0)},
        {"1/h", 1.0 / (3600.0 * 9.80665)},  // a fuel consumption by weight
        {"kg/J", 1.0},
        {"g/(kW*h)", 0.001 / (1000.0 * 3600.0)},
        {"lb/(hp*h)", 0.45359237 / (745.6998715822702 * 3600.0)},
        {"deg", 0.017453292519943295},
        {"rad", 1.0},
    };
    return table;
}

// First words of parenthesised notes that are plain words, not units.
const std::set<std::string>& plain_words() {
    // A word listed here is skipped without a check, so a unit must not be added. ">" and ">=" are
    // here because a note such as "(>= h2)" yields its sign as the first word.
    static const std::set<std::string> words = {
        "air",     "axial",     "burnout",  "circular",   "combustion", "constant", "disk",
        "dry",     "for",       "lift-off", "optional",   "or",         "outside",  "reservoir",
        "stagnation", "standard", "total", "wedge",      "with",       ">",        ">=",
    };
    return words;
}

// The parenthesised notes of a meaning, outermost parentheses only.
std::vector<std::string> notes(const std::string& meaning) {
    std::vector<std::string> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < meaning.size(); ++i) {
        // Only a parenthesis opened at depth 0 starts a note; inner ones just raise the depth. "c
        // (kg/(N*s), 1/h)" thus gives the single note "kg/(N*s), 1/h".
        if (meaning[i] == '(' && depth++ == 0) start = i + 1;
        // A stray closing parenthesis at depth 0 is ignored, and a note never closed is dropped.
        if (meaning[i] == ')' && depth > 0 && --depth == 0) out.push_back(meaning.substr(start, i - start));
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    // For an empty or all-blank text b is npos, and substr would throw on it.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The words a meaning offers as units: each item of a note ("m/s, km/h, kt";
// "default 7.2 km"; "default 100 ft/min = 0.508 m/s"), without "default" and a
// leading number, up to the first blank.
std::vector<std::string> offered_words(const std::string& meaning) {
    // The equals sign separates only with a blank on both sides, so ">= h2" stays whole.
    static const std::regex item_sep(R"([,;]| = )");
    // The number goes only if a blank or the end follows it: "default 100 ft/min" leaves "ft/min",
    // while "1/h" keeps its 1.
    static const std::regex leading(R"(^(default:?)?\s*([-+]?[0-9.]+(e[-+]?[0-9]+)?(\s+|$))?)");
    std::vector<std::string> out;
    for (const std::string& note : notes(meaning)) {
        // The -1 asks for the text between the separators instead of the separators themselves.
        for (std::sregex_token_iterator it(note.begin(), note.end(), item_sep, -1), end; it != end; ++it) {
            std::string item = std::regex_replace(trim(it->str()), leading, "", std::regex_constants::format_first_only);
            // Without a blank, find gives npos and substr takes the whole item.
            std::string word = item.substr(0, item.find(' '));
            // "default 0" is stripped to nothing and offers no word.
            if (!word.empty()) out.push_back(word);
        }
    }
    return out;
}

TEST(UnitsOffered, WordsOfAMeaning) {
    using V = std::vector<std::string>;
    EXPECT_EQ(offered_words("true airspeed (m/s, km/h, kt)"), (V{"m/s", "km/h", "kt"}));
    EXPECT_EQ(offered_words("c (kg/(N*s), 1/h, lb/(lbf*h))"), (V{"kg/(N*s)", "1/h", "lb/(lbf*h)"}));
    EXPECT_EQ(offered_words("rate (default 100 ft/min = 0.508 m/s)"), (V{"ft/min", "m/s"}));
    // Both notes of a meaning are read. "standard" comes out as well, since plain words are
    // dropped later, by the caller.
    EXPECT_EQ(offered_words("H (default 7.2 km); T (default: standard temperature)"), (V{"km", "standard"}));
    EXPECT_EQ(offered_words("dir (deg true)"), (V{"deg"}));
    EXPECT_EQ(offered_words("thrust (default 0)"), V{});
    EXPECT_EQ(offered_words("apoapsis (>= h2)"), V{">="});
}

TEST(UnitsOffered, EveryOfferedUnitReadsForItsInput) {
    const auto& m = skyvane::model_record();
    // Counts each pair of input and unit, while seen keeps the distinct units.
    size_t checked = 0;
    std::set<std::string> seen;
    for (const qn::Procedure& proc : m.pack.procedures) {
        for (const qn::InputSpec& in : proc.inputs) {
            if (in.kind == "number") continue;  // a plain number takes no unit
            // Looked up for its difference flag, which changes the expected value for °C below.
            const qn::QuantityKind* kind = m.pack.find_kind(in.kind);
            ASSERT_NE(kind, nullptr) << proc.key << "." << in.symbol;
            for (const std::string& unit : offered_words(in.meaning)) {
                SCOPED_TRACE(proc.key + "." + in.symbol + " offers " + unit);
                if (plain_words().count(unit)) continue;
                auto expected = one_in_si().find(unit);
                ASSERT_NE(expected, one_in_si().end()) << "a word of a meaning neither a known unit nor a plain word";
                // The example fills the procedure's other inputs, so the request differs from it
                // just in the input under test.
                qn::Json inputs = structured_example_inputs(proc.structured_example);
                inputs.set(in.symbol, qn::Json::string("1 " + unit));
                qn::Json request = qn::Json::object({{"key", qn::Json::string(proc.key)}, {"inputs", inputs}});
                auto reply = qn::json_parse(qn::run_json(m, qn::json_write(request)));
                ASSERT_TRUE(reply.ok());
                // Stays null if the reply does not echo this input. The outcome is not compared,
                // since the test is about the SI value read.
                const qn::Json* si = nullptr;
                for (const qn::Json& e : (*reply)["si"].items())
                    if (e[0].text() == in.symbol) si = &e[1];
                ASSERT_NE(si, nullptr) << qn::json_write(*reply);
                double want = expected->second;
                // A difference of one °C is 1 K; the offset of 273.15 applies only to a
                // temperature itself.
                if (kind->difference && unit == "\u00B0C") want = 1.0;
                // The tolerance scales with the value: 1e-18 for mm^2, 8.64e-8 for a day. A value
                // that is no number becomes NAN, which fails the comparison.
                EXPECT_NEAR(si->number_as_double().value_or(NAN), want, 1e-12 * std::fabs(want));
                seen.insert(unit);
                ++checked;
            }
        }
    }
    // The units the flight inputs offer are all among them.
    for (const char* unit : {"kt", "nmi", "lbf", "hPa", "inHg", "psi", "\u00B0F", "lb/(lbf*h)", "1/h", "ft/min"})
        EXPECT_TRUE(seen.count(unit)) << unit;
    // Keeps the test from passing with little examined, for instance if offered_words stopped
    // finding units.
    EXPECT_GT(checked, 100u);
}

}  // namespace
