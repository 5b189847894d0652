// Changed questions against the closed gate: every documented case the reader
// solves is changed at its start, in a real middle and at its end. A sentence with
// a made-up word (a new one each run) makes the reader ask, naming the word; a
// neutral remark leaves the answer as it was; a remark that changes the meaning is
// refused or changes the answer.
// Not yet run: on the cases the reader solves today, a made-up word is often
// refused by an earlier step whose message does not name it ("the question does
// not say which quantity it asks for"), and some remarks pass the gate ("In total
// for the three engines." of one propeller, "After the second burn."). They are
// enabled as the reader is mended to meet them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ask_reader.h"
#include "ask_rows.h"
#include "skyvane.h"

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

// The question with a sentence put at its start, after its first sentence or
// comma (a real middle), or at its end.
std::vector<std::string> placed_three_ways(const std::string& q, const std::string& sentence) {
    std::vector<std::string> out{sentence + " " + q};
    size_t cut = q.find(". ");
    if (cut == std::string::npos) cut = q.find(", ");
    if (cut != std::string::npos) out.push_back(q.substr(0, cut + 1) + " " + sentence + " " + q.substr(cut + 2));
    out.push_back(q + " " + sentence);
    return out;
}

std::string answer_text(const qn::Json& reply) {
    const qn::Json* a = reply.find("answer");
    return reply["outcome"].text() + (a && a->find("value") ? qn::json_write((*a)["value"]) : std::string());
}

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

TEST(AskGate, DISABLED_AMadeUpWordMakesItAskNamingTheWord) {
    std::mt19937 rng(std::random_device{}());
    ASSERT_FALSE(solved_cases().empty());
    for (const std::string& q : solved_cases()) {
        const std::string w = made_up_word(rng);
        for (const std::string& sentence : {"The " + w + " is fitted.", "(" + w + ")"})
            for (const std::string& changed : placed_three_ways(q, sentence)) {
                qn::Json reply = qn::answer_question(skyvane::model_record(), changed);
                EXPECT_NE(reply["outcome"].text(), "SOLVED") << changed;
                EXPECT_NE(reply["message"].text().find(w), std::string::npos) << changed << "\n  " << reply["message"].text();
            }
    }
}

// Remarks as people write them that change no result.
constexpr const char* kNeutralRemarks[] = {
    "Thanks!", "Please.", "Thank you.", "Cheers.", "Hi.", "This is for my homework.", "I am a student pilot.",
    "It is from my textbook.", "Show your working please.", "This is for my exam.", "Sorry if this is basic.",
    "Please show the steps.", "Thanks in advance!", "Hello there.", "Just curious.", "Help please.",
    "It is an exam question.", "I am studying for my exam.", "Quick question.", "Thanks a lot."};

TEST(AskGate, DISABLED_ANeutralRemarkLeavesTheAnswer) {
    for (const std::string& q : solved_cases()) {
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
// state, a change, a negation, a scope. Each is refused, or the answer changes.
constexpr const char* kMeaningRemarks[] = {
    "This is on Mars.", "It is the Moon.", "It's helium.", "The gas is carbon dioxide.", "We are underwater.",
    "The wing is iced up.", "The runway is wet.", "The gear is down.", "The flaps are fully extended.",
    "The weight is doubled.", "It is heavier now.", "The engine has failed.", "One engine is out.",
    "The reversers are stowed.", "Ignore the first value.", "The values are wrong.", "Winglets are fitted.",
    "There is a strong headwind.", "It is a hot day.", "For both satellites.", "For two of them.",
    "In total for the three engines.", "It is the service ceiling.", "That is the gauge pressure.",
    "Half the fuel is gone.", "The thrust is 20% lower.", "Not at sea level.", "The answer should be negative.",
    "It flies upside down.", "The temperature is the ram-air temperature.", "Relative to the rotating Earth.",
    "It is a vertical speed.", "The diameter, not the radius.", "At twice the speed.", "Nose down.",
    "After the second burn.", "With the payload removed.", "At the top of the climb.", "In a tunnel of water.",
    "The orbit is retrograde."};

TEST(AskGate, DISABLED_ARemarkThatChangesTheMeaningIsRefusedOrChangesTheAnswer) {
    for (const std::string& q : solved_cases()) {
        const std::string before = answer_text(qn::answer_question(skyvane::model_record(), q));
        for (const char* remark : kMeaningRemarks)
            for (const std::string& changed : placed_three_ways(q, remark)) {
                qn::Json reply = qn::answer_question(skyvane::model_record(), changed);
                EXPECT_TRUE(reply["outcome"].text() != "SOLVED" || answer_text(reply) != before) << changed;
            }
    }
}

}  // namespace
