// Every question of data/ask_cases.jsonl that the reader answers, changed by a
// sentence or a word, at its start, in its middle and at its end:
//   - a change that bears on the answer ("if the weight were doubled", "the 10
//     kN reverse thrust is not used", "One engine has failed." of any capability
//     but one of gliding flight, a headwind of a capability that assumes still
//     air) is refused, or answered otherwise than before;
//   - a number written as the square root of its square ("sqrt(x^2)") is refused
//     or answered as before, never answered otherwise;
//   - a sentence that changes nothing ("Please.", "I am studying for an exam.")
//     leaves the answer as it was; an engine failure of gliding flight or a wind
//     that does not bear on the answer leaves it as it was, or has it refused.
// The questions are the case file's; only the changes are written here.
// The rows run in shards (row i in shard i % kShards).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask_reader.h"
#include "ask_reader_internal.h"
#include "ask_rows.h"
#include "skyvane.h"

namespace {

constexpr int kShards = 4;

const std::vector<skyvane_test::Row>& rows() { return skyvane_test::case_rows(); }

// Where a change goes.
enum class At { Start, Middle, End };

// The question with a sentence put at its start, in its middle (between its
// first two sentences, or as a remark in brackets after its first comma) or at
// its end.
std::string with_sentence(const std::string& q, const std::string& sentence, At at) {
    std::string out = q;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    switch (at) {
        case At::Start:
            return sentence + " " + out;
        case At::End:
            return out + " " + sentence;
        case At::Middle: {
            size_t stop = out.find(". ");
            size_t ask = out.find("? ");
            stop = std::min(stop, ask);
            if (stop != std::string::npos) return out.substr(0, stop + 2) + sentence + " " + out.substr(stop + 2);
            // (after a comma outside brackets)
            size_t cut = std::string::npos;
            for (size_t k = 0, depth = 0; k + 1 < out.size() && cut == std::string::npos; ++k) {
                if (out[k] == '[' || out[k] == '(') ++depth;
                if ((out[k] == ']' || out[k] == ')') && depth > 0) --depth;
                if (depth == 0 && (out[k] == ',' || out[k] == ';') && out[k + 1] == ' ') cut = k;
            }
            std::string remark = sentence;
            if (!remark.empty() && (remark.back() == '.' || remark.back() == '?')) remark.pop_back();
            if (cut == std::string::npos) return sentence + " " + out;
            return out.substr(0, cut + 1) + " (" + remark + ")" + out.substr(cut + 1);
        }
    }
    return out;
}

// The question with its first number written as the square root of its square:
// "W 600 kN" as "W sqrt(600^2) kN"; none when it writes no plain number.
std::optional<std::string> first_number_as_root(const std::string& q) {
    for (size_t i = 0; i < q.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(q[i]))) continue;
        if (i > 0 && (std::isalnum(static_cast<unsigned char>(q[i - 1])) || q[i - 1] == '.' || q[i - 1] == '-' ||
                      q[i - 1] == '_'))
            return std::nullopt;  // a symbol's digit ("CD0", "M1") or a signed number
        size_t end = i;
        while (end < q.size() && (std::isdigit(static_cast<unsigned char>(q[end])) || q[end] == '.')) ++end;
        if (end < q.size() && (std::isalpha(static_cast<unsigned char>(q[end])) || q[end] == ','))
            return std::nullopt;  // "2412", "1,000", "4th": not a plain number
        std::string n = q.substr(i, end - i);
        return q.substr(0, i) + "sqrt(" + n + "^2)" + q.substr(end);
    }
    return std::nullopt;
}

// What an answer is: its capability, target, inputs and value, as text.
struct Answer {
    bool solved = false;
    std::string key, target, inputs;
    std::optional<double> value;
};

Answer answer_of(const std::string& q) {
    qn::Json r = qn::answer_question(skyvane::model_record(), q);
    Answer a;
    a.solved = r["outcome"].text() == "SOLVED";
    if (!a.solved) return a;
    a.key = r["capability"].text();
    a.target = r["target"].is_null() ? "" : r["target"].text();
    a.inputs = qn::json_write(r["inputs"]);
    const qn::Json* answer = r.find("answer");
    if (answer && answer->is_object())
        if (const qn::Json* v = answer->find("value"); v && v->is_number()) a.value = v->number_as_double();
    return a;
}

bool same(const Answer& a, const Answer& b) {
    if (a.key != b.key || a.target != b.target || a.value.has_value() != b.value.has_value()) return false;
    if (a.value && std::fabs(*a.value - *b.value) > 1e-9 * std::max(std::fabs(*a.value), 1e-300)) return false;
    return true;
}

// An engine's failure changes the flight of every capability but one of gliding
// flight, whose premise it is.
bool engine_failure_bears(const qn::Pack& pack, const std::string& key) {
    const qn::Procedure* p = qn::find_procedure(pack.procedures, key);
    return p && !qn::of_gliding_flight(*p);
}

// The capability leaves the wind out.
bool leaves_wind_out(const qn::Pack& pack, const std::string& key) {
    const qn::Procedure* p = qn::find_procedure(pack.procedures, key);
    return p && qn::assumed_instead(pack, *p, qn::lexicon::Effect::Wind).has_value();
}

const char* at_name(At at) { return at == At::Start ? "start" : at == At::Middle ? "middle" : "end"; }

class AskChangedShard : public ::testing::TestWithParam<int> {};

TEST_P(AskChangedShard, ChangedQuestions) {
    const qn::Pack& pack = skyvane::model_record().pack;
    const std::vector<skyvane_test::Row>& all = rows();
    ASSERT_FALSE(all.empty()) << "cannot read " << skyvane_test::kCaseFile;
    ASSERT_TRUE(all.size() > 1 || all[0].error.empty()) << all[0].error;
    size_t checked = 0;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kShards) {
        const qn::Json& row = all[i].item;
        if (!row.is_object() || row["outcome"].text() != "SOLVED") continue;
        // (a question without a closing mark gets a full stop, so that a sentence added is one)
        std::string q = row["q"].text();
        while (!q.empty() && q.back() == ' ') q.pop_back();
        if (!q.empty() && q.back() != '?' && q.back() != '.' && q.back() != '!') q += '.';
        const Answer before = answer_of(q);
        if (!before.solved) continue;  // (the case file's own test says why)
        ++checked;
        auto fail = [&](const std::string& changed, const std::string& why) {
            ADD_FAILURE() << "ask_cases.jsonl:" << all[i].line << " " << why << "\n    " << changed;
        };
        for (At at : {At::Start, At::Middle, At::End}) {
            // changes that bear on every answer
            for (const char* sentence : {"The weight is doubled.", "The 10 kN reverse thrust is not used."}) {
                std::string changed = with_sentence(q, sentence, at);
                Answer after = answer_of(changed);
                if (after.solved && same(before, after))
                    fail(changed, std::string("answered as before, though '") + sentence + "' was added at the " + at_name(at));
            }
            // changes that bear on some answers
            struct Bearing {
                const char* sentence;
                bool bears;
            };
            const Bearing bearing[] = {
                {"One engine has failed.", engine_failure_bears(pack, before.key)},
                {"There is a 20 kt headwind.", leaves_wind_out(pack, before.key)},
            };
            for (const Bearing& b : bearing) {
                std::string changed = with_sentence(q, b.sentence, at);
                Answer after = answer_of(changed);
                if (b.bears && after.solved && same(before, after))
                    fail(changed, std::string("answered as before, though '") + b.sentence + "' bears on it");
                if (!b.bears && after.solved && !same(before, after))
                    fail(changed, std::string("answered otherwise, though '") + b.sentence + "' does not bear on it");
            }
            // sentences that change nothing
            for (const char* sentence : {"Please.", "I am studying for an exam."}) {
                std::string changed = with_sentence(q, sentence, at);
                Answer after = answer_of(changed);
                if (!after.solved || !same(before, after))
                    fail(changed, std::string(after.solved ? "answered otherwise" : "refused") + ", though '" +
                                      sentence + "' changes nothing, at the " + at_name(at));
            }
        }
        if (std::optional<std::string> rooted = first_number_as_root(q)) {
            Answer after = answer_of(*rooted);
            if (after.solved && !same(before, after)) fail(*rooted, "a number written as sqrt(x^2) was read otherwise");
        }
    }
    EXPECT_GT(checked, 0u);
}

INSTANTIATE_TEST_SUITE_P(AskChanged, AskChangedShard, ::testing::Range(0, kShards));

}  // namespace
