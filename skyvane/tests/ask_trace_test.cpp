// The question reader's trace (ask_trace.h): the rule that decided each
// reading's asked result is the last one traced, whichever rule it was, down to
// the rule within read_asked_output that chose it; each placed input is traced
// by its step; the trace changes no reply and records nothing when off or on
// another thread.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ask_reader.h"
#include "ask_trace.h"
#include "skyvane.h"

namespace {

const qn::ModelRecord& model() { return skyvane::model_record(); }

std::string ask(const std::string& q) { return qn::json_write(qn::answer_question(model(), q)); }

// The asked result as the reading's last target entry left it.
std::optional<std::string> last_traced_target(const qn::TracedReading& r, bool* found) {
    *found = false;
    std::optional<std::string> target;
    for (const qn::TraceEntry& e : r.entries) {
        std::string_view what = e.what;
        if (what == "no target") {
            *found = true;
            target.reset();
        } else if (what.starts_with("target ")) {
            *found = true;
            target = std::string(what.substr(7));
        }
    }
    return target;
}

TEST(AskTrace, EachReadingsTargetIsTheLastOneARuleDecided) {
    struct Case {
        const char* question;
        const char* rule;  // a rule that the trace of some reading names
    } cases[] = {
        {"In a level turn at 4 g, what's the turn radius?", "closing_words_result"},
        {"A sailplane has a parasite drag coefficient of 0.012, aspect ratio 22 and Oswald factor 0.9. At what lift "
         "coefficient should it fly for minimum power required (minimum sink)?",
         "sibling_named_for"},
        {"How much range in km has a turboprop with propeller efficiency 0.8, fuel consumption 250 g/(kW*h), "
         "lift/drag 14, when weight go from 150 kN to 125 kN?",
         "asked_in_unit_of_another"},
        {"J2 argument of perigee drift: hp=300 km, ha=3000 km, i=28.5 deg", "primary_by_known_name"},
        {"A rocket fires straight up: Isp 300 s, 20 t at lift-off, 8 t at burnout, burning for 120 s. How much "
         "delta-v is lost to gravity?",
         "asks_for_a_given_input"},
        {"3 identical stages, total delta-v 9 km/s, Isp 300 s each, structural coefficient 0.1. Payload fraction?",
         "result_named_after_values"},
        {"Solve Lambert from [5000, 10000, 2100] km to [-14600, 2500, 7000] km in 1 h, prograde. Velocity at "
         "arrival?",
         "closing_question_result"},
        // a documented question, answered by its form: one reading
        {"Density altitude: hp = 5,000 ft, T = 30 °C", "read_asked_output"},
        // doubts are traced too, by the step or rule that added them
        {"What is the stall speed of a 1500 kg aircraft with S = 16 m^2 and CLmax 1.6 at sea level?",
         "unmentioned_words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        std::string off = ask(c.question);
        qn::AskTrace trace;
        qn::set_ask_trace(&trace);
        std::string on = ask(c.question);
        qn::set_ask_trace(nullptr);
        EXPECT_EQ(on, off);
        ASSERT_FALSE(trace.readings.empty());
        bool named = false;
        for (const qn::TracedReading& r : trace.readings) {
            bool found = false;
            std::optional<std::string> decided = last_traced_target(r, &found);
            EXPECT_TRUE(found || !r.target) << r.key;
            EXPECT_EQ(decided, r.target) << r.key;
            for (const qn::TraceEntry& e : r.entries) named = named || std::string_view(e.rule) == c.rule;
        }
        EXPECT_TRUE(named) << c.rule;
    }
}

// The entries of the question's reading of the capability, with the trace on.
std::vector<qn::TraceEntry> traced_entries(const std::string& question, const std::string& key) {
    qn::AskTrace trace;
    qn::set_ask_trace(&trace);
    ask(question);
    qn::set_ask_trace(nullptr);
    for (const qn::TracedReading& r : trace.readings)
        if (r.key == key) return r.entries;
    ADD_FAILURE() << "no reading of " << key;
    return {};
}

// read_asked_output runs many rules; the trace names the one whose result it
// returned, and any that changed it after.
TEST(AskTrace, NamesTheRuleWithinReadAskedOutputThatChose) {
    struct Case {
        const char* question;
        const char* key;
        const char* chosen_by;
        const char* target;
    } cases[] = {
        {"What's the best L/D with CD0 0.02, AR 10 and e 0.8?", "skyv_drag_polar_optimum", "written_output_symbol",
         "LD_max"},
        {"A rocket fires straight up: Isp 300 s, 20 t at lift-off, 8 t at burnout, burning for 120 s. How much "
         "delta-v is lost to gravity?",
         "skyv_delta_v_gravity_loss", "the_one_loss_asked", "loss"},
        {"vacuum CF for eps 40 gamma 1.25, chamber 5 MPa, ambient 30 kPa", "skyv_thrust_coefficient",
         "words_over_symbol", "CF_vac"},
        {"In a level turn at 4 g, what's the turn radius?", "skyv_level_turn_load_factor",
         "asked_output_by_words_of > score_by_asked_words", "R"},
        {"Range of a piston aircraft with prop efficiency 0.8 and BSFC 270 g/(kW*h), from 11 kN down to 9.8 kN?",
         "skyv_glide_range", "asked_output_by_words_of > one_quantity_of_tied", "range"},
        // a rule that changed the result after the one that chose it
        {"range in km for my piston twin: prop efficiency 0.8, bsfc 270 g/kWh, L/D 12, weight 2,500 kg at start "
         "of cruise and 2,150 kg at the end",
         "skyv_breguet_range_prop", "asked_output_by_words_of > primary_or_own_units > result_in_asked_unit",
         "R_km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        bool found = false;
        for (const qn::TraceEntry& e : traced_entries(c.question, c.key)) {
            if (std::string_view(e.rule) != "read_asked_output") continue;
            found = true;
            EXPECT_EQ(e.chosen_by, c.chosen_by);
            EXPECT_EQ(e.what, std::string("target ") + c.target);
        }
        EXPECT_TRUE(found);
    }
}

// Each input a reading placed is traced by the step that placed it, and a value
// it could not place by the step that gave it up.
TEST(AskTrace, NamesTheStepThatPlacedEachInput) {
    const std::string q = "Takeoff roll for W = 50 kN, S = 20 m2, CLmax 1.8, thrust 12 kN, at 180 knots";
    auto has = [](const std::vector<qn::TraceEntry>& entries, std::string_view rule, std::string_view what) {
        for (const qn::TraceEntry& e : entries)
            if (e.rule == rule && e.what == what) return true;
        return false;
    };
    std::vector<qn::TraceEntry> roll = traced_entries(q, "skyv_takeoff_ground_roll");
    EXPECT_TRUE(has(roll, "symbol_pairs", "W = 50 kN"));
    EXPECT_TRUE(has(roll, "numbers_by_wording", "T = 12 kN"));
    EXPECT_TRUE(has(roll, "symbol_pairs", "not placed CLmax 1.8"));
    std::vector<qn::TraceEntry> stall = traced_entries(q, "skyv_stall_speed");
    EXPECT_TRUE(has(stall, "numbers_by_wording", "not placed 12 kN"));
}

TEST(AskTrace, NotesNothingWhileOff) {
    ask("vacuum CF for eps 40 gamma 1.25, chamber 5 MPa, ambient 30 kPa");
    qn::AskTrace trace;
    qn::set_ask_trace(&trace);
    EXPECT_EQ(qn::take_traced_rule(), "");  // no rule noted while the trace was off
    qn::set_ask_trace(nullptr);
}

TEST(AskTrace, RecordsOnlyTheThreadThatTurnedItOn) {
    const std::string q = "In a level turn at 4 g, what's the turn radius?";
    qn::AskTrace trace;
    qn::set_ask_trace(&trace);
    std::thread([&] { ask(q); }).join();
    EXPECT_TRUE(trace.readings.empty());
    qn::set_ask_trace(nullptr);
    ask(q);
    EXPECT_TRUE(trace.readings.empty());
    EXPECT_EQ(qn::ask_trace(), nullptr);
}

}  // namespace
