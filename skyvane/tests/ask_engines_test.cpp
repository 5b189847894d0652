// The engines a question counts, checked over the whole question before a
// reading is solved: whatever rule placed a thrust, power or flow, a value for
// each of several engines is never solved as the whole aircraft's (nor the
// whole as one engine's, for a capability about one engine), and a value whose
// owner the question leaves unsaid is refused with the doubt that names the
// count and the value. The readings here are made by hand, as any rule might
// have left them; the case file (data/ask_cases.jsonl) holds the questions
// read whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_reader.h"
#include "ask_reader_internal.h"
#include "ask_trace.h"
#include "skyvane.h"

namespace {

const qn::Pack& pack() { return skyvane::model_record().pack; }

qn::Candidate reading(const std::string& key, const std::vector<std::pair<std::string, std::string>>& inputs) {
    qn::Candidate c;
    c.key = key;
    for (const auto& [name, text] : inputs) c.inputs.push_back({name, qn::InputValue::text(text)});
    return c;
}

// The doubt's text for the question read as given; empty for none.
std::string doubt_for(const std::string& question, const qn::Candidate& c) {
    std::optional<qn::Doubt> d = qn::engine_share_doubt(pack(), qn::tokenize(question), c);
    return d ? qn::doubt_text(*d) : std::string();
}

TEST(AskEngines, AReadingMustTakeEachValueAsItStandsToTheEngines) {
    const std::string climb_prop = "skyv_max_rate_of_climb_prop";
    const std::string climb_jet = "skyv_max_rate_of_climb_jet";
    const std::string hover = "skyv_actuator_disk_hover";
    const std::string twin = "Two 180 hp engines power a 3,500 lbf twin, S 180 ft^2: maximum rate of climb?";
    struct Case {
        std::string question, key;
        std::vector<std::pair<std::string, std::string>> inputs;
        std::string doubt;  // empty: the reading stands
    } cases[] = {
        // for each engine: multiplied, or refused
        {twin, climb_prop, {{"P", "360 hp"}, {"W", "3500 lbf"}}, ""},
        {twin, climb_prop, {{"P", "180 hp"}, {"W", "3500 lbf"}}, "the question names two engines; is 180 hp each one's or both together?"},
        {"Each of the four engines makes 45 kN; W 650 kN.", climb_jet, {{"T", "180 kN"}}, ""},
        {"Each of the four engines makes 45 kN; W 650 kN.", climb_jet, {{"T", "45 kN"}},
         "the question names four engines; is 45 kN each one's or all four together?"},
        {"Max climb of a jet: 2 x 15 kN thrust, W 60 kN", climb_jet, {{"T", "15 kN"}},
         "the question does not say plainly how many engines give 15 kN"},
        {"Max climb of a jet: 2 x 15 kN thrust, W 60 kN", climb_jet, {{"T", "30 kN"}}, ""},
        // the whole: as written, never multiplied
        {"A twin with 30 kN of thrust, W 95 kN", climb_jet, {{"T", "30 kN"}}, ""},
        {"A twin with 30 kN of thrust, W 95 kN", climb_jet, {{"T", "60 kN"}},
         "the question names two engines; is 30 kN each one's or both together?"},
        {"The two engines give 40 kN of total thrust.", climb_jet, {{"T", "40 kN"}}, ""},
        {"The two engines give 40 kN of total thrust.", climb_jet, {{"T", "80 kN"}},
         "the question names two engines; is 40 kN each one's or both together?"},
        // unsaid whose: refused either way
        {"Twin jet, engines: 15 kN. W 60 kN", climb_jet, {{"T", "15 kN"}},
         "the question names two engines; is 15 kN each one's or both together?"},
        {"Twin jet, engines: 15 kN. W 60 kN", climb_jet, {{"T", "30 kN"}},
         "the question names two engines; is 15 kN each one's or both together?"},
        // a capability about one rotor: one rotor's value as it is, never the whole
        {"A quadcopter's four rotors together lift 20 N.", hover, {{"T", "20 N"}},
         "the question names four rotors; is 20 N each one's or all four together?"},
        {"Each of the four rotors lifts 5 N.", hover, {{"T", "5 N"}}, ""},
        {"Each of the four rotors lifts 5 N.", hover, {{"T", "20 N"}},
         "the question names four rotors; is 5 N each one's or all four together?"},
        // no engines counted, or a value that no engine gives: nothing to check
        {"A jet with 15 kN of thrust, W 60 kN", climb_jet, {{"T", "15 kN"}}, ""},
        {twin, climb_prop, {{"P", "360 hp"}, {"W", "7000 lbf"}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doubt_for(c.question, reading(c.key, c.inputs)), c.doubt) << c.question;
}

TEST(AskEngines, TheCountIsReadBeforeOrAfterTheEnginesAndOnce) {
    struct Case {
        const char* question;
        size_t count;  // 0: none, or counted two ways
    } cases[] = {
        {"two engines", 2},
        {"2 engines of 15 kN", 2},
        {"a twin-engine jet", 2},
        {"a four-engined airliner", 4},
        {"a 4-engine jet", 4},
        {"a trijet", 3},
        {"a pair of turbofans", 2},
        {"each of the three engines", 3},
        {"both engines", 2},
        {"nine engines", 9},
        {"each engine gives 15 kN, and there are two", 2},
        {"15 kN engines, four of them", 4},
        {"a quadcopter", 4},
        {"a twin with one engine out", 0},
        {"the hover power of one rotor of a quadcopter", 4},
        {"a propeller aircraft", 0},
        {"a single jet engine", 0},
    };
    for (const Case& c : cases) {
        std::vector<qn::Token> tokens = qn::tokenize(c.question);
        EXPECT_EQ(qn::reader::read_engines(tokens).count, c.count) << c.question;
    }
}

TEST(AskEngines, TheCheckNamesItselfInTheTrace) {
    qn::AskTrace trace;
    qn::set_ask_trace(&trace);
    qn::Json reply = qn::answer_question(skyvane::model_record(),
                                         "Twin jet, engines: 15 kN. W 60 kN, S 25 m^2, CD0 0.02, AR 8, e 0.8, sea "
                                         "level: maximum rate of climb?");
    qn::set_ask_trace(nullptr);
    EXPECT_EQ(reply["outcome"].text(), "NEEDS_INPUT");
    bool named = false;
    for (const qn::TracedReading& r : trace.readings)
        for (const qn::TraceEntry& e : r.entries)
            named = named || (e.rule == std::string("engine_share_doubt") && e.what.find("15 kN") != std::string::npos);
    EXPECT_TRUE(named);
}

}  // namespace
