// The question reader's phrases, phrase scores, assignment and asked output.
#include <gtest/gtest.h>

#include "ask_reader.h"

namespace {

using qn::tokenize;

// Words are joined by single spaces, and an empty list gives "", so the table below can write a
// question without an asked phrase as an empty string.
std::string joined(const std::vector<std::string>& w) {
    std::string out;
    for (const auto& s : w) out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST(AskReaderPhrases, AskedPhrase) {
    // The last request wins when it has a phrase of its own: "Find the thrust and compute the
    // drag." asks for the drag. A number after the verb is passed over, so "compute 3 drag" also
    // gives "drag".
    struct Case {
        const char* question;
        const char* asked;
    } cases[] = {
        {"Find the thrust and compute the drag.", "drag"},
        {"Density of air at 3000 m?", "density"},
        {"Is the flow choked?", ""},
        {"Given a Mach number of 2, what is the drag?", "drag"},
        {"What is the value of the total pressure", "of the total pressure"},
        {"compute 3 drag", "drag"},
        {"", ""},
        // A request verb with no phrase after it gives way to an earlier one.
        {"What thrust does a rocket give with mdot = 2 kg/s?", "thrust"},
        // Places and articles end the phrase; polite openings come before it.
        {"Downstream Mach number behind a normal shock", "downstream mach number"},
        {"Please could you tell me the stall speed for W = 1 kN?", "stall speed"},
        // A symbol that a value is written against, or written with "*" or "/", is not in it.
        {"Stall speed W = 10 kN", "stall speed"},
        {"What is c* for Tc = 3000 K?", "c"},
        {"True airspeed: CAS = 140 kt", "true airspeed"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(qn::read_asked_phrase(tokenize(c.question))), c.asked) << c.question;

    // Tokens count from 0, so reading from 1 starts at "is", and the head must still come out
    // without "is" or "the". The "of" phrase supplies the qualifier, while "at 3000 m" lands in
    // neither list.
    auto t = tokenize("What is the density of air at 3000 m?");
    qn::NounPhrase np = qn::read_noun_phrase(t, 1, t.size());
    EXPECT_EQ(joined(np.head), "density");
    EXPECT_EQ(joined(np.qualifiers), "air");

    // A hyphenated name stays one word in the head; it is not split into its parts as the context
    // words below are.
    t = tokenize("Prandtl-Meyer angle for M = 2.4");
    np = qn::read_noun_phrase(t, 0, t.size());
    EXPECT_EQ(joined(np.head), "prandtl-meyer angle");
    EXPECT_TRUE(np.qualifiers.empty());  // M is a symbol with its value, not a qualifier
}

TEST(AskReaderPhrases, ContextWords) {
    auto t = tokenize("a mass of 3 kg and a speed of 4 m/s");
    // The value is token 3: "a", "mass", "of", "3". Its context must come from the words belonging
    // to it, with "mass" first at full weight.
    auto ctx = qn::value_context_words(t, 3, 1);
    ASSERT_EQ(ctx.size(), 2u);
    EXPECT_EQ(ctx[0].word, "mass");
    EXPECT_EQ(ctx[0].weight, 1.0f);

    // One hyphenated word yields three entries, the whole first and then its parts, so an input
    // described by only "stream" can still match.
    auto h = qn::value_context_words(tokenize("free-stream 3"), 1, 0);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].word, "free-stream");
    EXPECT_EQ(h[1].word, "free");
    EXPECT_EQ(h[2].word, "stream");

    qn::WordSet set{"mass", "stream"};
    qn::TermWeights weights{{"mass", 0.2f}};
    EXPECT_FLOAT_EQ(qn::phrase_score(ctx, set, weights), 0.5f);  // counted once, weight raised to 0.5
    // With no term weights, the single match "stream" counts 1. "free-stream" and "free" are not
    // in the set and add nothing.
    EXPECT_FLOAT_EQ(qn::phrase_score(h, set, {}), 1.0f);
}

TEST(AskReaderPhrases, AssignByScores) {
    struct Case {
        std::vector<std::vector<float>> scores;
        float factor;
        size_t pairs, values_left, slots_left;
    } cases[] = {
        {{{2.0f, 1.7f}}, 1.25f, 0, 1, 2},
        {{{2.5f, 2.0f}}, 1.25f, 1, 0, 1},
        {{{1.0f, 0.0f}, {1.0f, 0.0f}}, 1.25f, 0, 2, 2},
        {{{0.0f, 0.0f}}, 1.5f, 0, 1, 2},
        {{{3.0f, 0.0f}, {0.0f, 2.0f}}, 1.5f, 2, 0, 0},
        {{}, 1.5f, 0, 0, 0},
    };
    // Rivalry counts down a column too: two values scoring 1.0 for the same slot are both left
    // over. Zero scores never pair, although 0 would satisfy the factor test, and a table without
    // rows reports no slots left.
    for (const Case& c : cases) {
        qn::Assignment a = qn::assign_by_scores(c.scores, c.factor);
        EXPECT_EQ(a.pairs.size(), c.pairs);
        EXPECT_EQ(a.values_left.size(), c.values_left);
        EXPECT_EQ(a.slots_left.size(), c.slots_left);
    }
}

TEST(AskReaderPhrases, WordSets) {
    qn::InputSpec in;
    in.symbol = "T_0";
    in.meaning = "stagnation temperature";
    // The symbol adds its own words to those of the meaning: "T_0" is split at the underscore and
    // lowercased into "t" and "0".
    qn::WordSet w = qn::input_words(in);
    EXPECT_EQ(w, (qn::WordSet{"stagnation", "temperature", "t", "0"}));
    // Filler is dropped: of the five words only "total" can tell this input from another.
    EXPECT_EQ(qn::description_words("total number of data points"), qn::WordSet{"total"});
    // "velocity" and "speed", "max" and "maximum" read as one word.
    EXPECT_EQ(qn::description_words("free-stream velocity"), (qn::WordSet{"free", "stream", "speed"}));
    EXPECT_EQ(qn::description_words("Max deflection"), (qn::WordSet{"maximum", "deflection"}));
    // Labels are split at hyphens and underscores alike, and the result is a list that keeps the
    // order and small words such as "to".
    EXPECT_EQ(qn::label_words("lift-to-drag_ratio"), (std::vector<std::string>{"lift", "to", "drag", "ratio"}));
    // A trailing hyphen leaves an empty last part, so code using these parts must expect empty
    // strings.
    EXPECT_EQ(qn::collect_split_words("x-"), (std::vector<std::string>{"x", ""}));
    // An apostrophe is removed without splitting the word, whereas a hyphen does split it.
    EXPECT_EQ(qn::token_words(tokenize("Don't go anti-clockwise")),
              (std::vector<std::string>{"dont", "go", "anti", "clockwise"}));
}

TEST(AskReaderPhrases, AskedOutput) {
    qn::Procedure p;
    p.name = "Absolute ceiling";
    p.primary = "h_abs";
    p.outputs = {{"h_abs", "length", "absolute ceiling", {}},
                 {"h_abs_ft", "number", "absolute ceiling in feet", {}},
                 {"sigma", "number", "density ratio at the ceiling", {}}};
    // The procedure is captured by reference, so the changes made to its kinds and name further
    // down affect the later calls. "none" stands for no output read.
    auto asked = [&](const char* q) { return qn::read_asked_output(p, tokenize(q)).value_or("none"); };
    // The ceiling in feet is the same quantity in another unit: the primary is asked.
    EXPECT_EQ(asked("What is the absolute ceiling?"), "h_abs");
    EXPECT_EQ(asked("What is the absolute ceiling in feet?"), "h_abs_ft");
    EXPECT_EQ(asked("What is the density ratio?"), "sigma");
    EXPECT_EQ(asked("find x"), "none");
    // Outputs of unknown kind, or plain numbers, that tie stay unread unless
    // the asked words name the capability or the primary output itself.
    p.outputs[0].kind = p.outputs[1].kind = "";
    EXPECT_EQ(asked("What is the absolute ceiling?"), "h_abs");
    // The capability's name no longer matches, so the primary must be found by its own meaning.
    // "absolute ceiling" is that meaning in full; "ceiling" alone occurs in the meanings of three
    // outputs and decides nothing.
    p.name = "Ceilings of a jet";
    EXPECT_EQ(asked("What is the absolute ceiling?"), "h_abs");
    EXPECT_EQ(asked("What is the ceiling?"), "none");

    // Outputs of one kind with other names: only the primary's own name asks for it.
    qn::Procedure r;
    r.name = "Rocket thrust";
    r.primary = "F";
    r.outputs = {{"F", "force", "thrust", {}}, {"F_pressure", "force", "pressure thrust (pe - pa) Ae", {}}};
    EXPECT_EQ(qn::read_asked_output(r, tokenize("What thrust for mdot = 2 kg/s?")).value_or("none"), "F");
    qn::Procedure v;
    v.name = "Speeds of a polar";
    v.primary = "V_md";
    v.outputs = {{"V_md", "speed", "minimum-drag speed", {}}, {"V_mp", "speed", "minimum-power speed", {}}};
    // "speed" fits both outputs and is only part of the primary's meaning, so being primary does
    // not settle the tie. Adding "minimum-power" singles out the other output.
    EXPECT_EQ(qn::read_asked_output(v, tokenize("What is the speed?")).value_or("none"), "none");
    EXPECT_EQ(qn::read_asked_output(v, tokenize("What is the minimum-power speed?")).value_or("none"), "V_mp");

    // Tied speeds of one kind: the primary; tied ratios (plain numbers): none.
    qn::Procedure s;
    s.primary = "V_stall";
    s.outputs = {{"V_stall", "speed", "stall speed (true airspeed)", {}},
                 {"V_stall_kt", "number", "stall speed in knots (TAS)", {}},
                 {"EAS_stall", "speed", "stall speed as equivalent airspeed", {}}};
    // Three meanings contain "stall speed", but here the asked words are the primary's whole
    // meaning up to its bracket, unlike the bare "speed" above.
    EXPECT_EQ(qn::read_asked_output(s, tokenize("Stall speed for W = 10 kN")).value_or("none"), "V_stall");
    qn::Procedure n;
    n.primary = "p2_p1";
    n.outputs = {{"p2_p1", "number", "static pressure ratio p2/p1", {}},
                 {"p02_p01", "number", "stagnation pressure ratio p02/p01", {}}};
    // Both ratios contain "pressure ratio", and guessing the primary could return the wrong one.
    // The word "static" is what separates them in the next question.
    EXPECT_EQ(qn::read_asked_output(n, tokenize("What is the pressure ratio?")).value_or("none"), "none");
    EXPECT_EQ(qn::read_asked_output(n, tokenize("What is the static pressure ratio?")).value_or("none"), "p2_p1");

    qn::Procedure m;
    m.primary = "M_cr";
    m.outputs = {{"M_cr", "", "critical Mach number", {}}, {"Cp_cr", "", "critical (sonic) pressure coefficient at M_cr", {}}};
    // Both meanings contain "critical", but only the first has "Mach". The kinds are empty, so the
    // words alone must decide.
    EXPECT_EQ(qn::read_asked_output(m, tokenize("Critical Mach: Cp0 = -0.43")).value_or("none"), "M_cr");
    // A procedure without outputs gives an empty result, not an error.
    EXPECT_EQ(qn::read_asked_output(qn::Procedure{}, tokenize("What is the drag?")).value_or("none"), "none");

    // The unit a result is asked in, written in words or as symbols: the result in
    // that unit; a result in a fixed unit asked in another is the one it extends.
    qn::Procedure w;
    w.primary = "wing_loading";
    w.outputs = {{"wing_loading", "wing_loading", "wing loading W/S", {}},
                 {"wing_loading_kg_m2", "number", "wing loading as mass per area, kg/m^2", {}},
                 {"wing_loading_psf", "number", "wing loading in lbf/ft^2", {}}};
    auto wing = [&](const char* q) { return qn::read_asked_output(w, tokenize(q)).value_or("none"); };
    // "kg per square metre" has to be read as the kg/m^2 in the output's meaning, so the
    // spelled-out unit and the symbols reach the same result. Without a unit, as in the last
    // question, the plain output is chosen.
    EXPECT_EQ(wing("Wing loading in kg per square metre for W = 500 kN?"), "wing_loading_kg_m2");
    EXPECT_EQ(wing("Wing loading in kg/m^2 for W = 500 kN?"), "wing_loading_kg_m2");
    EXPECT_EQ(wing("Wing loading in lbf per square ft?"), "wing_loading_psf");
    EXPECT_EQ(wing("Wing loading for W = 500 kN?"), "wing_loading");
    qn::Procedure a;
    a.primary = "argp_rate_deg_day";
    a.outputs = {{"argp_rate_deg_day", "number", "perigee rotation rate in degrees per day", {}},
                 {"argp_rate", "angular_frequency", "perigee rotation rate", {}}};
    auto apsides = [&](const char* q) { return qn::read_asked_output(a, tokenize(q)).value_or("none"); };
    EXPECT_EQ(apsides("Perigee rotation rate in degrees per day?"), "argp_rate_deg_day");
    // Here the primary is itself the fixed-unit output. Asking in rad/s rules out degrees per day,
    // so the answer is "argp_rate", the symbol that "argp_rate_deg_day" extends.
    EXPECT_EQ(apsides("Perigee rotation rate in rad/s?"), "argp_rate");
}

TEST(AskReaderReplies, ErrorAnswerAndDebugLine) {
    qn::Json e = qn::error_answer("OUT_OF_SCOPE", "m");
    // The comparison is on the written text, so member order counts, and capability and target
    // must appear as null, with inputs as an empty object.
    EXPECT_EQ(qn::json_write(e), R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"m"})");

    qn::Candidate c;
    c.key = "k";
    c.score = 1.5f;
    c.needs = {"W"};
    c.doubts = {qn::doubt(qn::DoubtKind::GivenTwice, "say \"x\"")};
    c.target = "h";
    std::string line = qn::reading_debug_line(c);
    // The key is padded to 40 columns: one letter and 39 spaces. The doubt is first turned into
    // its sentence and then quoted, which is why the quotes inside it are escaped.
    EXPECT_EQ(line, std::string("k") + std::string(39, ' ') +
                        R"( score   1.500 complete false needs ["W"] unread 0 doubt ["say \"x\" is given twice"] target Some("h"))");
}

TEST(AskReaderReplies, IncompleteReadingMessage) {
    qn::ModelRecord model;  // no capabilities: the name is empty and nothing is run
    qn::Candidate c;
    c.key = "skyv_x";
    c.needs = {"W", "S"};
    c.unread = 1;
    c.target = "h";
    qn::Json r = qn::answer_reading(model, {}, c, "reader", {});
    EXPECT_EQ(r["outcome"].text(), "NEEDS_INPUT");
    // The empty name leaves "This looks like ," with nothing before the comma. The needed symbols
    // and the count of unplaced values share one bracket, separated by a semicolon.
    EXPECT_EQ(r["message"].text(),
              "This looks like , but the question could not be read completely (it needs: W, S; 1 stated value(s) "
              "could not be placed). Check the inputs and solve it from the form.");
    // The asked output is kept at the top level of the reply, while the target inside the request
    // stays null.
    EXPECT_EQ(r["target"].text(), "h");
    EXPECT_TRUE(r["request"]["target"].is_null());
    // A null pointer means the member is left out altogether, which differs from a member holding
    // null.
    EXPECT_EQ(r.find("alternatives"), nullptr);
    EXPECT_EQ(r.find("answer"), nullptr);
}

}  // namespace
