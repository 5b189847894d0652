// The question reader's trace (ask_trace.h): the rule that decided each
// reading's asked result is the last one traced, whichever rule it was, and the
// trace changes no reply and records nothing when off or on another thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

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
