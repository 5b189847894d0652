// Changed questions against the closed gate: every documented case the reader
// solves is changed at its start, in a real middle and at its end. A sentence with
// a made-up word (a new one each run) makes the reader ask, naming the word; a
// neutral remark leaves the answer as it was; a remark that changes the meaning is
// refused or changes the answer. Each runs over a shard of the cases.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ask_reader.h"
#include "ask_rows.h"
#include "skyvane.h"
#include "py/methods.h"  // text_lower

namespace {

// A word no list holds: consonant-vowel syllables, new each run.
std::string made_up_word(std::mt19937& rng) {
    static const std::string kC = "bdfgklmnprstvz", kV = "aeiou";
    std::string w;
    for (int s = 0; s < 4; ++s) {
        w += kC[rng() % kC.size()];
        w += kV[rng() % kV.size()];
    }
    return w;
}

// Where a sentence goes in the middle of the question: after its first sentence
// (a stop before a capital, not an abbreviation's "sq. ft."), else after its first
// comma outside brackets ("[7000, 0, 0]" is one value); npos where neither is.
size_t real_middle(const std::string& q) {
    for (size_t k = 0; k + 2 < q.size(); ++k)
        if ((q[k] == '.' || q[k] == '?' || q[k] == '!') && q[k + 1] == ' ' && std::isupper(static_cast<unsigned char>(q[k + 2])))
            return k;
    int depth = 0;
    for (size_t k = 0; k + 1 < q.size(); ++k) {
        depth += q[k] == '[' || q[k] == '(' ? 1 : q[k] == ']' || q[k] == ')' ? -1 : 0;
        if (depth == 0 && q[k] == ',' && q[k + 1] == ' ') return k;
    }
    return std::string::npos;
}

// The question with a sentence put at its start, in a real middle, or at its end.
std::vector<std::string> placed_three_ways(const std::string& q, const std::string& sentence) {
    std::vector<std::string> out{sentence + " " + q};
    const size_t cut = real_middle(q);
    if (cut != std::string::npos) out.push_back(q.substr(0, cut + 1) + " " + sentence + " " + q.substr(cut + 2));
    out.push_back(q + " " + sentence);
    return out;
}

std::string answer_text(const qn::Json& reply) {
    const qn::Json* a = reply.find("answer");
    return reply["outcome"].text() + (a && a->find("value") ? qn::json_write((*a)["value"]) : std::string());
}

constexpr size_t kShards = 8;

class AskGateShard : public ::testing::TestWithParam<int> {
protected:
    // This shard's solved cases.
    std::vector<std::string> cases() const;
};

const std::vector<std::string>& solved_cases() {
    static const std::vector<std::string> kSolved = [] {
        std::vector<std::string> out;
        for (const skyvane_test::Row& row : skyvane_test::case_rows()) {
            if (!row.error.empty() || !row.item.find("outcome") || row.item["outcome"].text() != "SOLVED") continue;
            qn::Json reply = qn::answer_question(skyvane::model_record(), row.item["q"].text());
            if (reply["outcome"].text() == "SOLVED") out.push_back(row.item["q"].text());
        }
        return out;
    }();
    return kSolved;
}

std::vector<std::string> AskGateShard::cases() const {
    std::vector<std::string> out;
    for (size_t i = static_cast<size_t>(GetParam()); i < solved_cases().size(); i += kShards) out.push_back(solved_cases()[i]);
    return out;
}

TEST_P(AskGateShard, AMadeUpWordMakesItAskNamingTheWord) {
    std::mt19937 rng(std::random_device{}());
    ASSERT_FALSE(solved_cases().empty());
    for (const std::string& q : cases()) {
        const std::string w = made_up_word(rng);
        for (const std::string& sentence : {"The " + w + " is fitted.", "(" + w + ")"})
            for (const std::string& changed : placed_three_ways(q, sentence)) {
                qn::Json reply = qn::answer_question(skyvane::model_record(), changed);
                EXPECT_NE(reply["outcome"].text(), "SOLVED") << changed;
                // (where it read the question as a capability's, it names the word)
                if (!reply["capability"].is_null())
                    EXPECT_NE(reply["message"].text().find(w), std::string::npos) << changed << "\n  " << reply["message"].text();
            }
    }
}

// Remarks as people write them that change no result.
constexpr const char* kNeutralRemarks[] = {
    "Thanks!", "Please.", "Thank you.", "Cheers.", "Hi.", "This is for my homework.", "I am a student pilot.",
    "It is from my textbook.", "Show your working please.", "This is for my exam.", "Sorry if this is basic.",
    "Please show the steps.", "Thanks in advance!", "Hello there.", "Just curious.", "Help please.",
    "It is an exam question.", "I am studying for my exam.", "Quick question.", "Thanks a lot.", "Good morning!",
    "Any help appreciated.", "Many thanks in advance.", "This is for my ground school class.",
    "I'm revising for my checkride.", "Can you show the working?", "It's a textbook problem.", "Hi everyone.",
    "Just checking my homework answer.", "Thanks so much!", "Sorry for the long question.", "I'm a first year student.",
    "Cheers in advance.", "Appreciate it.", "Step by step please.", "This came up in class today.",
    "My instructor set this problem.", "Hope that makes sense.", "Thanks, this helps a lot.", "Hello, hope you are well."};

TEST_P(AskGateShard, ANeutralRemarkLeavesTheAnswer) {
    for (const std::string& q : cases()) {
        const std::string before = answer_text(qn::answer_question(skyvane::model_record(), q));
        for (const char* remark : kNeutralRemarks)
            for (const std::string& changed : placed_three_ways(q, remark)) {
                qn::Json reply = qn::answer_question(skyvane::model_record(), changed);
                if (reply["outcome"].text() != "SOLVED") continue;  // (asking back is never wrong)
                EXPECT_EQ(answer_text(reply), before) << changed;
            }
    }
}

// Remarks as people write them that change what is asked: another body or gas, a
// state, a change, a negation, a scope. Each bears on the capabilities whose name,
// inputs, results or assumptions hold one of its words; there it is refused, or the
// answer changes. It does not bear where the question or the capability already says
// it: a remark that restates the question ("It is the service ceiling." of a service
// ceiling asked), one the capability implies ("The orbit is retrograde." of a
// sun-synchronous orbit), or one about a value the question states ("It's helium."
// beside a stated ratio of specific heats, "The runway is wet." beside a stated
// friction coefficient).
struct MeaningRemark {
    const char* text;
    std::vector<std::string> bears_on;          // words of the capabilities it bears on
    std::vector<std::string> unless_capability; // words of the capabilities that already imply it
    std::vector<std::string> unless_question;   // words of a question that already says it
    std::vector<std::string> unless_given;      // inputs (symbol or kind) whose stated value it is about
    size_t scope = 0;                           // the count a remark of scope names ("two of them")
    size_t unless_stages = 0;                   // the stages whose last one it names ("after the second burn")
    bool unless_negative = false;               // a sign the answer has already
};

// The words of a question that already count or fail engines.
const std::vector<std::string> kEngineFailureWords = {"failed", "fails",  "out",  "running", "operating", "inoperative",
                                                      "working", "feathered", "shut", "live", "dead",  "inop",
                                                      "oei",    "lit",     "on three", "on two", "on one"};

const std::vector<MeaningRemark>& meaning_remarks() {
    static const std::vector<MeaningRemark> kRemarks = {
        {"This is on Mars.", {"gravity", "orbit", "altitude", "atmosphere", "density"}},
        {"It is the Moon.", {"gravity", "orbit", "altitude"}},
        {"It's helium.", {"gamma", "specific heats", "mach", "shock", "flow"}, {}, {}, {"gamma"}},
        {"The gas is carbon dioxide.", {"gamma", "specific heats", "mach", "shock", "flow"}, {}, {}, {"gamma"}},
        {"We are underwater.", {"density", "altitude", "airspeed"}},
        {"The wing is iced up.", {"lift", "drag", "wing"}},
        {"The runway is wet.", {"friction", "runway", "ground roll"}, {}, {}, {"mu"}},
        {"The gear is down.", {"drag", "cd0"}},
        {"The flaps are fully extended.", {"lift coefficient", "drag", "cd0"}},
        {"The weight is doubled.", {"weight"}},
        {"It is heavier now.", {"weight", "mass"}},
        {"The engine has failed.", {"thrust", "power"}, {}, kEngineFailureWords},
        {"One engine is out.", {"thrust", "power"}, {}, kEngineFailureWords},
        {"The reversers are stowed.", {"reverse"}},
        {"Ignore the first value.", {}},
        {"The values are wrong.", {}},
        {"Winglets are fitted.", {"aspect ratio", "oswald", "induced"}},
        {"There is a strong headwind.", {"ground", "range", "runway"}},
        {"It is a hot day.", {"standard atmosphere", "standard temperature"}, {"pressure altitude from"}, {}, {"temperature"}},
        {"For both satellites.", {"satellite", "orbit"}},
        {"For two of them.", {"thrust", "power", "mass flow"}, {}, {"two", "twin", "pair", "both", "twin-engine", "twin-jet"}, {}, 2},
        {"In total for the three engines.", {"thrust", "power", "mass flow"}, {}, {"three", "3", "trijet", "three-engine", "total", "the engines"}, {}, 3},
        {"It is the service ceiling.", {"ceiling"}, {}, {"service"}},
        {"That is the gauge pressure.", {"pressure"}},
        {"Half the fuel is gone.", {"weight", "mass", "fuel"}},
        {"The thrust is 20% lower.", {"thrust"}},
        {"Not at sea level.", {"altitude", "sea"}},
        {"The answer should be negative.", {}, {}, {}, {}, 0, 0, true},
        {"It flies upside down.", {"lift", "angle of attack"}},
        {"The temperature is the ram-air temperature.", {"temperature"}, {"ram", "total temperature"}},
        {"Relative to the rotating Earth.", {"speed", "velocity", "orbit"}},
        {"It is a vertical speed.", {"airspeed"}, {"vertical"}},
        {"The diameter, not the radius.", {"radius"}},
        {"At twice the speed.", {"speed", "airspeed", "mach"}},
        {"Nose down.", {"attack", "pitch"}},
        {"After the second burn.", {"burn", "transfer", "delta-v"}, {}, {"two-stage"}, {}, 0, 2},
        {"With the payload removed.", {"payload", "mass"}},
        {"At the top of the climb.", {"climb"}, {}, {}, {"length"}},
        {"In a tunnel of water.", {"mach", "flow", "density"}},
        {"The orbit is retrograde.", {"inclination", "orbit"}, {"sun-synchronous"}}};
    return kRemarks;
}

// The capability's own text (name, inputs, results, assumptions), lower-cased.
std::string capability_text(const std::string& key) {
    const qn::Procedure* p = qn::find_procedure(skyvane::model_record().pack.procedures, key);
    if (!p) return "";
    std::string text = p->name;
    for (const qn::InputSpec& in : p->inputs) text += " " + in.meaning + " " + in.symbol;
    for (const qn::OutputSpec& o : p->outputs) text += " " + o.meaning;
    for (const std::string& a : p->assumptions) text += " " + a;
    return qn::text_lower(text);
}

// The question's words, lower-cased, each with blanks around it.
std::string spaced_words(const std::string& q) {
    std::string out = " ";
    for (char c : q) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? static_cast<char>(std::tolower(c)) : ' ';
    return out + " ";
}

// Whether a remark bears on the question as the reader first answered it (its
// capability, its stated inputs and its answer).
bool bears(const MeaningRemark& remark, const std::string& q, const qn::Json& first) {
    const std::string key = first["capability"].text(), own = capability_text(key), words = spaced_words(q);
    bool on = remark.bears_on.empty();
    for (const std::string& w : remark.bears_on) on = on || own.find(w) != std::string::npos;
    for (const std::string& w : remark.unless_capability) on = on && own.find(w) == std::string::npos;
    for (const std::string& w : remark.unless_question) on = on && words.find(" " + w + " ") == std::string::npos;
    const qn::Procedure* p = qn::find_procedure(skyvane::model_record().pack.procedures, key);
    if (p && !remark.unless_given.empty())
        for (const qn::InputSpec& in : p->inputs)
            for (const std::string& g : remark.unless_given)
                if ((in.symbol == g || in.kind == g) && first["inputs"].find(in.symbol)) on = false;
    // (a scope multiplies a result that several of one thing add up, or an aircraft's thrust
    // or power; not a propeller's or a nozzle's efficiency, the same for each of them)
    if (on && remark.scope && p) {
        const qn::OutputSpec* asked = nullptr;
        for (const qn::OutputSpec& o : p->outputs)
            if (o.symbol == first["target"].text()) asked = &o;
        auto adds = [](const std::string& kind, const std::string& meaning) {
            return kind == "power" || kind == "mass_flow_rate" ||
                   (kind == "force" && qn::text_lower(meaning).find("thrust") != std::string::npos);
        };
        bool of_one = false, inputs_add = false;
        for (const char* thing : {"propeller", "rotor", "nozzle", "engine", "exhaust", "chamber"})
            of_one = of_one || qn::text_lower(p->name).find(thing) != std::string::npos;
        for (const qn::InputSpec& in : p->inputs) inputs_add = inputs_add || adds(in.kind, in.meaning);
        on = (asked && adds(asked->kind, asked->meaning)) || (inputs_add && !of_one);
    }
    // (the last of as many stages as the question lists: "after the second burn" of two)
    if (on && remark.unless_stages)
        for (const qn::JsonMember& m : first["inputs"].members())
            if (m.value.is_array() && m.value.items().size() == remark.unless_stages) on = false;
    if (remark.unless_negative) {
        const qn::Json* a = first.find("answer");
        const qn::Json* v = a ? a->find("value") : nullptr;
        if (v && v->is_number() && v->number_as_double().value_or(0.0) < 0) on = false;
    }
    return on;
}

TEST_P(AskGateShard, ARemarkThatChangesTheMeaningIsRefusedOrChangesTheAnswer) {
    for (const std::string& q : cases()) {
        qn::Json first = qn::answer_question(skyvane::model_record(), q);
        const std::string before = answer_text(first);
        for (const MeaningRemark& remark : meaning_remarks()) {
            if (!bears(remark, q, first)) continue;
            for (const std::string& changed : placed_three_ways(q, remark.text)) {
                // (a scope right after a thrust or a power is that value's: "15 kN of thrust, in
                // total for the three engines" states the total)
                const size_t at = changed.find(remark.text);
                if (remark.scope && at != 0 && at + std::string(remark.text).size() < changed.size()) {
                    std::string before_it = spaced_words(changed.substr(0, at));
                    before_it.erase(before_it.find_last_not_of(' ') + 1);
                    bool of_value = false;
                    for (const char* w : {" kn", " n", " lbf", " hp", " kw", " w", " thrust", " power"})
                        of_value = of_value || (before_it.size() >= std::strlen(w) &&
                                                before_it.compare(before_it.size() - std::strlen(w), std::strlen(w), w) == 0);
                    if (of_value) continue;
                }
                qn::Json reply = qn::answer_question(skyvane::model_record(), changed);
                EXPECT_TRUE(reply["outcome"].text() != "SOLVED" || answer_text(reply) != before)
                    << changed << "\n  bears on " << first["capability"].text();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AskGate, AskGateShard, ::testing::Range(0, static_cast<int>(kShards)));

}  // namespace
