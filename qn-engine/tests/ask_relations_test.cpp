// Questions read against formula relations: the asked quantity, the stated
// values on the other quantities, implied values, defaults and situations,
// through the whole question reader and through the relation reader alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ask_reader.h"
#include "fake_model.h"

namespace qn {
namespace {

const ModelRecord& model() {
    static const ModelRecord m = [] {
        std::ifstream in(std::string(QN_TEST_DATA) + "/ask_relations_pack.json");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << "the formula test pack is missing";
        return qn::testing::fake_record(text.str(), nullptr);
    }();
    return m;
}

Json ask(std::string_view q) { return answer_question(model(), q); }

std::string inputs_text(const Json& r) { return json_write(r["inputs"]); }

// The relation reader alone, with every capability as a hit in pack order.
RelationReadings readings_of(std::string_view q) {
    auto index = question_index(model().pack);
    std::vector<ScoredDocument> hits;
    for (size_t d = 0; d < index->documents.size(); ++d) hits.push_back({d, 1.0f});
    return place_values(*index, model().pack, tokenize(q), hits);
}

std::string last_note(const RelationReadings& r) { return r.notes.empty() ? "" : doubt_text(r.notes.back()); }

std::optional<Candidate> reading_of(const RelationReadings& r, std::string_view key) {
    for (const Candidate& c : r.readings)
        if (c.key == key) return c;
    return std::nullopt;
}

TEST(AskFormulaReader, AllButOneQuantityStatedIsSolved) {
    struct Case {
        const char* question;
        const char* key;
        const char* target;
        const char* inputs;
        const char* value;
    } cases[] = {
        {"What is the area of a rectangle with length 3 m and width 4 m?", "rectangle_area", "A",
         R"({"l":"3 m","w":"4 m"})", "12.0"},
        {"What is the area of a rectangle with l = 3 m and w = 40 cm?", "rectangle_area", "A",
         R"({"l":"3 m","w":"40 cm"})", "1.2"},
        {"What is the width of a rectangle of area 12 m^2 and length 3 m?", "rectangle_area", "w",
         R"({"A":"12 m^2","l":"3 m"})", "4.0"},
        {"What is the voltage when I = 2 A and R = 5 ohm?", "ohms_law", "V", R"({"I":"2 A","R":"5 ohm"})", "10.0"},
        {"Find the current through a 10 ohm resistor with 5 V across it.", "ohms_law", "I",
         R"({"V":"5 V","R":"10 ohm"})", "0.5"},
        // The temperature's default applies.
        {"What is the pressure of 2 mol of gas in a volume of 0.05 m^3?", "ideal_gas", "p",
         R"({"V":"0.05 m^3","n":"2 mol"})", "97495.3"},
        // Values the wording implies.
        {"What is the volume of 1 mol of gas at sea level and the freezing point?", "ideal_gas", "V",
         R"({"p":"101325.0 Pa","n":"1 mol","T":"273.15 K"})", "0.022413"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Json r = ask(c.question);
        EXPECT_EQ(r["outcome"].text(), "SOLVED") << json_write(r);
        EXPECT_EQ(r["capability"].text(), c.key);
        EXPECT_EQ(r["kind"].text(), "formula");
        EXPECT_EQ(r["reading"].text(), "reader");
        EXPECT_EQ(r["target"].text(), c.target);
        EXPECT_EQ(inputs_text(r), c.inputs);
        EXPECT_EQ(r["answer"]["solved_for"].text(), c.target);
        EXPECT_EQ(r["answer"]["value"].text().substr(0, std::string(c.value).size()), c.value)
            << json_write(r["answer"]);
    }
}

TEST(AskFormulaReader, TheTraceNamesTheRelationReading) {
    const char* q = "What is the area of a rectangle with length 3 m and width 4 m?";
    std::optional<Candidate> off = reading_of(readings_of(q), "rectangle_area");
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->trace.empty());
    AskTrace trace;
    set_ask_trace(&trace);
    std::optional<Candidate> on = reading_of(readings_of(q), "rectangle_area");
    set_ask_trace(nullptr);
    ASSERT_TRUE(on && !on->trace.empty());
    EXPECT_STREQ(on->trace[0].rule, "read_relation");
    EXPECT_EQ(on->trace[0].what, "target A");
}

TEST(AskFormulaReader, TooFewValuesNeedInput) {
    struct Case {
        const char* question;
        const char* key;
        const char* inputs;
        const char* needs;
    } cases[] = {
        {"What is the voltage across a resistor of 5 ohm?", "ohms_law", R"({"R":"5 ohm"})", R"(["I"])"},
        {"What is the area of a rectangle?", "rectangle_area", "{}", R"(["l","w"])"},
        // A situation tag lifts the default: the temperature is needed.
        {"What is the pressure of 2 mol of hot gas in 0.05 m^3?", "ideal_gas", R"({"V":"0.05 m^3","n":"2 mol"})",
         R"(["T"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Json r = ask(c.question);
        EXPECT_EQ(r["outcome"].text(), "NEEDS_INPUT") << json_write(r);
        EXPECT_EQ(r["capability"].text(), c.key);
        EXPECT_EQ(inputs_text(r), c.inputs);
        EXPECT_EQ(json_write(r["needs"]), c.needs);
        EXPECT_EQ(r.find("answer"), nullptr);
        EXPECT_NE(r["message"].text().find("it needs: "), std::string::npos);
    }
}

TEST(AskFormulaReader, SituationsNotesAndImpliedValues) {
    // Required situation not stated; the stated speed's kind sets a tag whose
    // note says the state is chosen by wording; "from rest" implies v0.
    RelationReadings rr = readings_of("How fast does it go with a speed gain of 5 m/s from rest?");
    EXPECT_EQ(json_write(Json::array([&] {
                  std::vector<Json> n;
                  for (const Doubt& s : rr.notes) n.push_back(Json::string(doubt_text(s)));
                  return n;
              }())),
              R"(["the wording sets which state a stated quantity belongs to"])");
    std::optional<Candidate> c = reading_of(rr, "speed_gain");
    ASSERT_NE(c, std::nullopt);
    EXPECT_EQ(c->target, "v1");
    ASSERT_EQ(c->inputs.size(), 2u);
    EXPECT_EQ(c->inputs[0].name, "v0");
    EXPECT_EQ(c->inputs[0].value.as_text(), "0.0 m/s");
    EXPECT_EQ(c->inputs[1].name, "dv");
    EXPECT_EQ(c->inputs[1].value.as_text(), "5 m/s");
    EXPECT_TRUE(c->needs.empty());
    EXPECT_EQ(doubt_texts(c->doubts), (std::vector<std::string>{"the situation 'on track' is not stated",
                                                                "the wording sets which state a stated quantity belongs to"}));
    EXPECT_EQ(ask("How fast does it go with a speed gain of 5 m/s from rest?")["outcome"].text(), "NEEDS_INPUT");
    // A stated value is never replaced by an implied one.
    c = reading_of(readings_of("How fast does it go from rest with v0 = 2 m/s and a speed gain of 5 m/s?"),
                   "speed_gain");
    ASSERT_NE(c, std::nullopt);
    ASSERT_EQ(c->inputs.size(), 2u);
    EXPECT_EQ(c->inputs[0].value.as_text(), "2 m/s");

    // An excluded situation removes the relation's reading.
    EXPECT_EQ(reading_of(readings_of("What is the voltage on Mars when I = 2 A and R = 5 ohm?"), "ohms_law"), std::nullopt);
    EXPECT_NE(reading_of(readings_of("What is the voltage on Earth when I = 2 A and R = 5 ohm?"), "ohms_law"), std::nullopt);

    // Wording the reader does not read: whole phrases, word prefixes of six
    // bytes or more, and shorter one-word phrases only as whole words.
    rr = readings_of("What is the final speed of a train that decelerates?");
    ASSERT_FALSE(rr.notes.empty());
    EXPECT_EQ(doubt_text(rr.notes[0]), "the wording 'decelerat' is not read by this reader");
    c = reading_of(rr, "speed_gain");
    ASSERT_NE(c, std::nullopt);
    EXPECT_NE(std::find(c->doubts.begin(), c->doubts.end(), rr.notes[0]), c->doubts.end());
    EXPECT_TRUE(readings_of("What is the final speed after a climbing turn?").notes.empty());
    EXPECT_EQ(doubt_texts(readings_of("What is the final speed after a climb?").notes),
              std::vector<std::string>{"the wording 'climb' is not read by this reader"});
    Json r = ask("What is the resistance of two 5 ohm resistors in parallel at 2 A?");
    EXPECT_NE(r["outcome"].text(), "SOLVED");

    // A bracketed list is noted and never placed.
    rr = readings_of("What is the voltage for I = [1, 2] A and R = 5 ohm?");
    EXPECT_EQ(doubt_texts(rr.notes), std::vector<std::string>{"a list of values"});
    c = reading_of(rr, "ohms_law");
    ASSERT_NE(c, std::nullopt);
    EXPECT_EQ(c->doubts, std::vector<Doubt>{doubt(DoubtKind::ListOfValues)});
    EXPECT_NE(ask("What is the voltage for I = [1, 2] A and R = 5 ohm?")["outcome"].text(), "SOLVED");
}

TEST(AskFormulaReader, TheAskedQuantity) {
    // No label in the asked phrase.
    RelationReadings rr = readings_of("What is the thing of a rectangle with length 3 m and width 4 m?");
    EXPECT_TRUE(rr.readings.empty());
    ASSERT_FALSE(rr.notes.empty());
    EXPECT_EQ(doubt_text(rr.notes.back()), "the asked quantity is not named");
    EXPECT_EQ(ask("What is the thing of a rectangle with length 3 m and width 4 m?")["outcome"].text(), "OUT_OF_SCOPE");

    // Two labels of different kinds, equally long: nothing is asked; a longer
    // label after them clears the conflict.
    EXPECT_EQ(last_note(readings_of("What is the area voltage?")), "the asked quantity is not named");
    EXPECT_NE(last_note(readings_of("What is the area voltage initial speed?")), "the asked quantity is not named");

    // "how" begins the asked words.
    Json r = ask("How wide is a rectangle of area 12 m^2 and length 3 m?");
    EXPECT_EQ(r["outcome"].text(), "SOLVED") << json_write(r);
    EXPECT_EQ(r["target"].text(), "w");
    EXPECT_EQ(r["answer"]["value"].text(), "4.0");
    // "side" names a length of either role; the descriptions' words choose,
    // and nothing is read when they do not.
    EXPECT_EQ(reading_of(readings_of("What is the side of a rectangle of area 12 m^2 and width 3 m?"),
                         "rectangle_area"),
              std::nullopt);
    std::optional<Candidate> c =
        reading_of(readings_of("What is the long side of a rectangle of area 12 m^2 and width 3 m?"), "rectangle_area");
    ASSERT_NE(c, std::nullopt);
    EXPECT_EQ(c->target, "l");

    // A plain role admits every role of its kind (here three: not told apart);
    // a named role only its own.
    EXPECT_EQ(reading_of(readings_of("What is the speed for 3 m/s and 4 m/s?"), "speed_gain"), std::nullopt);
    c = reading_of(readings_of("What is the initial speed with a speed gain of 3 m/s and a final speed of 7 m/s?"),
                   "speed_gain");
    ASSERT_NE(c, std::nullopt);
    EXPECT_EQ(c->target, "v0");
    ASSERT_EQ(c->inputs.size(), 2u);
    EXPECT_EQ(c->inputs[0].name, "v1");
    EXPECT_EQ(c->inputs[1].name, "dv");

    // An extra asked word gives a doubt unless it is a list noun.
    c = reading_of(readings_of("What is the total voltage values for I = 2 A and R = 5 ohm?"), "ohms_law");
    ASSERT_NE(c, std::nullopt);
    EXPECT_TRUE(c->complete());
    c = reading_of(readings_of("What is the peak voltage for I = 2 A and R = 5 ohm?"), "ohms_law");
    ASSERT_NE(c, std::nullopt);
    EXPECT_EQ(doubt_texts(c->doubts),
              std::vector<std::string>{"the asked 'peak' is not part of voltage across the resistor"});
}

TEST(AskFormulaReader, ValuesThatFitNoQuantity) {
    // A mass fits no quantity of Ohm's law: no reading of it.
    EXPECT_EQ(reading_of(readings_of("What is the voltage for I = 2 A, R = 5 ohm and 3 kg?"), "ohms_law"), std::nullopt);
    // A number written as an exponent is not a stated value.
    std::optional<Candidate> c = reading_of(readings_of("What is the voltage for I = 2 A and R = 10^3 ohm?"), "ohms_law");
    EXPECT_EQ(c, std::nullopt);  // "10" with no unit fits no quantity; the "3" is not read as a value
    c = reading_of(readings_of("What is the voltage for I = 2 A and R = 1e3 ohm?"), "ohms_law");
    ASSERT_NE(c, std::nullopt);
    ASSERT_EQ(c->inputs.size(), 2u);
    EXPECT_EQ(c->inputs[1].value.as_text(), "1e3 ohm");
    // Two values of one kind with no words that tell them apart: no reading.
    EXPECT_EQ(reading_of(readings_of("What is the area for 3 m and 4 m?"), "rectangle_area"), std::nullopt);
}

TEST(AskFormulaReader, OnlyTheFirstFortyHitsAreRead) {
    auto index = question_index(model().pack);
    std::vector<Token> tokens = tokenize("What is the voltage when I = 2 A and R = 5 ohm?");
    size_t ohm = 0;
    while (index->documents[ohm].key != "ohms_law") ++ohm;
    std::vector<ScoredDocument> hits(39, ScoredDocument{ohm == 0 ? 1u : 0u, 1.0f});
    hits.push_back({ohm, 0.5f});
    RelationReadings rr = place_values(*index, model().pack, tokens, hits);
    ASSERT_EQ(rr.readings.size(), 1u);
    EXPECT_EQ(rr.readings[0].score, 0.5f);
    hits.insert(hits.begin(), ScoredDocument{ohm == 0 ? 1u : 0u, 1.0f});
    EXPECT_TRUE(place_values(*index, model().pack, tokens, hits).readings.empty());
}

}  // namespace
}  // namespace qn
