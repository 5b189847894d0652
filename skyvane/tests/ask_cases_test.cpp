// Questions written the way pilots, students and engineers ask them, read by
// the question reader over the model's own pack. The cases are in
// data/ask_cases.jsonl, one JSON object a line:
//   "q"        the question
//   "outcome"  the reply's outcome (a solved reply carries a solved answer, any
//              other none or the solver's own refusal); "key", "inputs", "target": the reading, "" for none
//   "class"    the kind of reading the row guards; "also" other kinds it guards;
//   "note"     why the row reads as it does
// and checks of other forms:
//   "never_solved": true            not solved, and no answer
//   "outcome_not": [..]             none of these outcomes
//   "message_has"/"message_lacks"   words the reply's message has / lacks
//   "key_not", "target_not"         never this capability / asked result
//   "solved_key", "solved_target", "solved_target_not", "solved_inputs"
//                                   the same, when the reply is solved
//   "input": {name: value}          these inputs as read (other inputs free)
//   "inputs_lack": [..]             texts the read inputs never have
//   "value": x                      the asked result's value, to 1 part in 10^4
// An expectation changes only with the reason written in the row's "note".
// The rows run in shards (row i in shard i % kShards).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "ask_reader.h"
#include "ask_rows.h"
#include "skyvane.h"

namespace {

constexpr int kShards = 4;

const std::vector<skyvane_test::Row>& rows() { return skyvane_test::case_rows(); }

std::string number_text(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", x);
    return b;
}

std::string text_or_empty(const qn::Json& v) { return v.is_null() ? std::string() : v.text(); }

const std::set<std::string> kFields = {
    "q",           "outcome",      "key",           "inputs",        "target",     "class",
    "also",        "note",         "never_solved",  "outcome_not",   "message_has", "message_lacks",
    "key_not",     "target_not",   "solved_key",    "solved_target", "solved_target_not",
    "solved_inputs", "input",      "inputs_lack",   "value"};

// What differs between the reply and the row's checks, one line each; empty when nothing does.
std::string differences(const qn::Json& row, const qn::Json& r) {
    std::string out;
    auto differ = [&](const std::string& s) { out += "    " + s + "\n"; };
    const std::string outcome = r["outcome"].text();
    const bool solved = outcome == "SOLVED";
    const std::string key = text_or_empty(r["capability"]), target = text_or_empty(r["target"]);
    const std::string inputs = qn::json_write(r["inputs"]);
    const std::string& message = r["message"].text();
    for (const qn::JsonMember& m : row.members()) {
        const std::string& f = m.key;
        const qn::Json& v = m.value;
        if (!kFields.count(f)) {
            differ("the row has an unknown check \"" + f + "\"");
        } else if (f == "outcome") {
            if (outcome != v.text()) differ("outcome " + outcome + ", not " + v.text());
            if (solved && r["answer"]["outcome"].text() != "SOLVED")
                differ("the answer's outcome is " + r["answer"]["outcome"].text());
            // an unsolved reply carries no answer, or the solver's own refusal
            if (!solved && r.find("answer") && r["answer"]["outcome"].text() != outcome)
                differ("an unsolved reply carries an answer of outcome " + r["answer"]["outcome"].text());
        } else if (f == "key") {
            if (key != v.text()) differ("capability '" + key + "', not '" + v.text() + "'");
        } else if (f == "inputs") {
            if (inputs != qn::json_write(v)) differ("inputs " + inputs + ", not " + qn::json_write(v));
        } else if (f == "target") {
            if (target != v.text()) differ("asked result '" + target + "', not '" + v.text() + "'");
            // a solved answer leads with the asked result it gives, a list of values as well as one
            bool given = false;
            for (const qn::Json& rv : r["answer"]["values"].items()) given = given || rv[0].text() == v.text();
            if (solved && given && text_or_empty(r["answer"]["solved_for"]) != v.text())
                differ("the answer leads with '" + text_or_empty(r["answer"]["solved_for"]) + "', not the asked '" +
                       v.text() + "'");
        } else if (f == "never_solved") {
            if (solved) differ("solved, though it must never be");
            if (r.find("answer")) differ("the reply carries an answer");
        } else if (f == "outcome_not") {
            for (const qn::Json& o : v.items())
                if (outcome == o.text()) differ("outcome " + outcome);
        } else if (f == "message_has") {
            for (const qn::Json& w : v.items())
                if (message.find(w.text()) == std::string::npos) differ("the message lacks '" + w.text() + "'");
        } else if (f == "message_lacks") {
            for (const qn::Json& w : v.items())
                if (message.find(w.text()) != std::string::npos) differ("the message has '" + w.text() + "'");
        } else if (f == "key_not") {
            if (key == v.text()) differ("read as capability " + key);
        } else if (f == "target_not") {
            if (target == v.text()) differ("asked result " + target);
        } else if (f == "solved_key") {
            if (solved && key != v.text()) differ("solved as capability " + key + ", not " + v.text());
        } else if (f == "solved_target") {
            if (solved && target != v.text()) differ("solved for " + target + ", not " + v.text());
        } else if (f == "solved_target_not") {
            if (solved && target == v.text()) differ("solved for " + target);
        } else if (f == "solved_inputs") {
            if (solved && inputs != qn::json_write(v)) differ("solved with inputs " + inputs);
        } else if (f == "input") {
            for (const qn::JsonMember& i : v.members()) {
                const qn::Json* got = r["inputs"].find(i.key);
                if (!got || qn::json_write(*got) != qn::json_write(i.value))
                    differ("input " + i.key + " = " + (got ? qn::json_write(*got) : "(none)") + ", not " +
                           qn::json_write(i.value));
            }
        } else if (f == "inputs_lack") {
            for (const qn::Json& w : v.items())
                if (inputs.find(w.text()) != std::string::npos) differ("inputs have " + w.text());
        } else if (f == "value") {
            std::optional<double> x;
            for (const qn::Json& rv : r["answer"]["values"].items())
                if (rv[0].text() == target) x = rv[1].number_as_double();
            double want = *v.number_as_double();
            if (!x)
                differ("no value of the asked result");
            else if (!(std::fabs(*x - want) <= std::fabs(want) * 1e-4))
                differ("value " + number_text(*x) + ", not " + qn::json_write(v));
        }
    }
    return out;
}

class AskCasesShard : public ::testing::TestWithParam<int> {};

TEST_P(AskCasesShard, Rows) {
    const std::vector<skyvane_test::Row>& all = rows();
    size_t checked = 0;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kShards) {
        const skyvane_test::Row& row = all[i];
        if (!row.error.empty()) {
            ADD_FAILURE() << "ask_cases.jsonl:" << row.line << ": " << row.error;
            continue;
        }
        const std::string& q = row.item["q"].text();
        std::string what = q.empty() ? "    the row has no question\n" : "";
        if (row.item["class"].text().empty()) what += "    the row names no class\n";
        qn::Json reply = qn::answer_question(skyvane::model_record(), q);
        what += differences(row.item, reply);
        if (!what.empty())
            ADD_FAILURE() << "ask_cases.jsonl:" << row.line << " [" << row.item["class"].text() << "] " << q << "\n"
                          << what << "    reply: " << qn::json_write(reply);
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

INSTANTIATE_TEST_SUITE_P(AskCases, AskCasesShard, ::testing::Range(0, kShards));

}  // namespace
