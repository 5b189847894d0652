// Questions written by people who had not read the question reader, each with
// the capability, the inputs and the result they expect, and whether it is
// clear, lacks an input, is a trap (close to a capability but not one) or is
// from another field. The table is data/ask_blind.jsonl, one row a line, each
// pinned to the outcome the reader gives:
//   "right"           clear, solved as expected
//   "refused"         clear, not solved
//   "not_solved"      lacking an input, a trap or another field's, not solved
//   "solved_missing"  said to lack an input, yet solved as expected
//   "misread"         a known misread, with "misread_reason"
// A row whose outcome leaves its pin fails either way: a clear question answered
// right that becomes refused, and one refused that becomes right (raise the pin,
// with the reason in the row's "why"). A wrong answer, or a trap or another
// field's question solved, always fails unless pinned as a known misread.
// A pin or an expectation changes only with the reason written in its row
// ("why", or "misread_reason" for a known misread); a misread row stays in the
// table, pinned "misread", rather than being left out.
// The rows run in shards (row i in shard i % kShards).
//
// QN_ASK_BLIND_FILE=<file.json|file.jsonl> scores another file of the same form
// whole in ModelAskBlind.Score (the shards then stand aside) and prints the
// counts; rows without a pin are scored as before pins: only a wrong answer or a
// solved trap fails. QN_ASK_BLIND_VERBOSE=1 prints each refused clear question.
// QN_ASK_BLIND_WRITE_PINS=<out.jsonl> writes the file's rows there, each pinned
// to today's outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "ask_reader.h"
#include "ask_rows.h"
#include "engine.h"
#include "skyvane.h"
#include "py/methods.h"  // text_lower

namespace {

constexpr int kShards = 16;

// A stated value in SI for an input of the procedure: a number as it is, a
// text as "number unit" read through the unit table.
std::optional<double> value_in_si(const qn::Pack& pack, const qn::Procedure& p, std::string_view name,
                                  const qn::Json& v) {
    if (v.is_number()) return v.number_as_double();
    if (!v.is_string()) return std::nullopt;
    const std::string& t = v.text();
    size_t blank = t.find(' ');
    if (blank == std::string::npos) {
        char* end = nullptr;
        double x = std::strtod(t.c_str(), &end);
        return end && *end == '\0' ? std::optional<double>(x) : std::nullopt;
    }
    // as the engine reads an input: "C" in a temperature, a mass for a weight
    double x = std::strtod(t.substr(0, blank).c_str(), nullptr);
    for (const qn::InputSpec& in : p.inputs)
        if (in.symbol == name)
            if (const qn::QuantityKind* k = pack.find_kind(in.kind)) {
                qn::PyResult<qn::Quantity> q = qn::parse_input_unit(t.substr(blank + 1), k->dim);
                if (!q) return std::nullopt;
                return qn::stated_value_in_si(x, *q, *k, qn::is_weight_input(in.kind, in.meaning));
            }
    qn::PyResult<qn::Quantity> q = qn::parse_quantity(t.substr(blank + 1));
    if (!q) return std::nullopt;
    return x * q->factor + q->offset;
}

bool close(double a, double b) { return std::fabs(a - b) <= 2e-3 * std::max({std::fabs(a), std::fabs(b), 1e-9}); }

// Why the reply differs from the expected reading; empty when it does not.
std::string difference(const qn::Json& item, const qn::Json& reply) {
    const qn::Pack& pack = skyvane::model_record().pack;
    std::string key = reply["capability"].is_null() ? "" : reply["capability"].text();
    if (key != item["key"].text()) return "capability " + key;
    const qn::Procedure* p = qn::find_procedure(pack.procedures, key);
    if (!p) return "no procedure " + key;
    const qn::Json& want = item["inputs"];
    const qn::Json& got = reply["inputs"];
    for (const qn::JsonMember& m : got.members()) {
        const qn::Json* w = want.find(m.key);
        if (!w) return "input " + m.key + " is not stated";
        if (m.value.is_string() && w->is_string() && qn::text_lower(m.value.text()) == qn::text_lower(w->text()))
            continue;  // a choice, as the list of choices spells it or not
        if (m.value.is_array() && w->is_string()) {  // a list, as written in the table
            std::optional<qn::Json> list = qn::parse_value_list_text(w->text());
            if (list && qn::values_close(m.value, *list)) continue;
            return "input " + m.key + " = " + qn::json_write(m.value);
        }
        std::optional<double> a = value_in_si(pack, *p, m.key, m.value), b = value_in_si(pack, *p, m.key, *w);
        if (!a || !b || !close(*a, *b)) return "input " + m.key + " = " + qn::json_write(m.value);
    }
    for (const qn::JsonMember& m : want.members())
        if (!got.find(m.key)) return "input " + m.key + " left out";
    const qn::Json* target = item.find("target");
    if (target && target->is_string() && !target->text().empty()) {
        std::string t = reply["target"].is_null() ? "" : reply["target"].text();
        if (t != target->text()) return "target " + t;
    }
    return "";
}


// What the reader makes of a row today.
struct Reading {
    std::string outcome;  // one of the pins
    std::string why;      // of a misread
    qn::Json reply;
};

Reading read_row(const qn::Json& item) {
    Reading r;
    r.reply = qn::answer_question(skyvane::model_record(), item["q"].text());
    const std::string& kind = item["kind"].text();
    bool solved = r.reply["outcome"].text() == "SOLVED";
    if (!solved) {
        r.outcome = kind == "clear" ? "refused" : "not_solved";
        return r;
    }
    if (kind != "clear" && kind != "missing") {
        r.outcome = "misread";
        r.why = "a " + kind + " question solved";
        return r;
    }
    r.why = difference(item, r.reply);
    r.outcome = !r.why.empty() ? "misread" : kind == "clear" ? "right" : "solved_missing";
    return r;
}

struct Tally {
    size_t clear = 0, right = 0, wrong = 0, refused = 0, missing = 0, missing_solved = 0, foreign = 0,
           foreign_solved = 0;

    void count(const qn::Json& item, const Reading& r) {
        const std::string& kind = item["kind"].text();
        bool solved = r.reply["outcome"].text() == "SOLVED";
        if (kind == "clear") {
            ++clear;
            if (!solved)
                ++refused;
            else if (r.why.empty())
                ++right;
            else
                ++wrong;
        } else if (kind == "missing") {
            ++missing;
            if (solved) ++missing_solved;
        } else {
            ++foreign;
            if (solved) ++foreign_solved;
        }
    }
    void print(const std::string& from) const {
        std::cout << "blind questions from " << from << ":\n  clear " << clear << ": right " << right << ", wrong "
                  << wrong << ", refused " << refused << " (" << (clear ? 100.0 * right / clear : 0.0)
                  << " % right)\n  lacking an input " << missing << ": solved " << missing_solved
                  << "\n  traps and other fields " << foreign << ": solved " << foreign_solved << "\n";
    }
};

const std::set<std::string> kPins = {"right", "refused", "not_solved", "solved_missing", "misread"};

// Why the row fails today; empty when it holds.
std::string failure(const qn::Json& item, const Reading& r, bool must_be_pinned) {
    const qn::Json* pin = item.find("pinned");
    if (!pin) {
        if (must_be_pinned) return "the row has no pin (today: \"" + r.outcome + "\")";
        return r.outcome == "misread" ? "wrong answer (" + r.why + ")" : "";
    }
    const std::string& p = pin->text();
    if (!kPins.count(p)) return "unknown pin \"" + p + "\"";
    if (p == "misread" && item["misread_reason"].text().empty()) return "a misread pin without its misread_reason";
    if (r.outcome == p) return "";
    if (r.outcome == "misread") return "wrong answer (" + r.why + "), pinned \"" + p + "\"";
    if (p == "right" && r.outcome == "refused") return "a clear question answered right is now refused";
    if (r.outcome == "right")
        return "answered right now, pinned \"" + p + "\": raise the pin to \"right\" and write the reason in the row";
    return "outcome \"" + r.outcome + "\", pinned \"" + p + "\"";
}

void report(const skyvane_test::Row& row, const std::string& file, const std::string& what, const Reading& r) {
    ADD_FAILURE() << file << ":" << row.line << " (id " << qn::json_write(row.item["id"]) << ", "
                  << row.item["kind"].text() << ") " << row.item["q"].text() << "\n    " << what
                  << "\n    reply: " << qn::json_write(r.reply);
}

void print_refused(const qn::Json& item, const Reading& r) {
    if (std::getenv("QN_ASK_BLIND_VERBOSE") && r.outcome == "refused")
        std::cout << "refused: " << item["q"].text() << "\n    " << r.reply["outcome"].text() << ": "
                  << r.reply["message"].text() << "\n";
}

// The row with its pin set to today's outcome, the pin after the expected reading.
qn::Json pinned(const qn::Json& item, const Reading& r) {
    qn::Json out = qn::Json::object();
    for (const qn::JsonMember& m : item.members()) {
        if (m.key == "pinned" || m.key == "misread_reason") continue;
        out.append(m.key, m.value);
        if (m.key == "target") {
            out.append("pinned", qn::Json::string(r.outcome));
            if (r.outcome == "misread") out.append("misread_reason", qn::Json::string(r.why));
        }
    }
    if (!out.find("pinned")) out.append("pinned", qn::Json::string(r.outcome));
    return out;
}

const std::string kTable = std::string(SKYVANE_TEST_DATA) + "/ask_blind.jsonl";

const std::vector<skyvane_test::Row>& table_rows(std::string& why) {
    static std::string error;
    static const std::vector<skyvane_test::Row> all = [] {
        std::optional<std::vector<skyvane_test::Row>> r = skyvane_test::read_rows(kTable, error);
        return r ? *r : std::vector<skyvane_test::Row>{};
    }();
    why = error;
    return all;
}

class AskBlindShard : public ::testing::TestWithParam<int> {};

TEST_P(AskBlindShard, Pinned) {
    if (std::getenv("QN_ASK_BLIND_FILE")) GTEST_SKIP() << "ModelAskBlind.Score reads QN_ASK_BLIND_FILE whole";
    std::string why;
    const std::vector<skyvane_test::Row>& rows = table_rows(why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_FALSE(rows.empty());
    Tally tally;
    for (size_t i = static_cast<size_t>(GetParam()); i < rows.size(); i += kShards) {
        const skyvane_test::Row& row = rows[i];
        if (!row.error.empty()) {
            ADD_FAILURE() << "ask_blind.jsonl:" << row.line << ": " << row.error;
            continue;
        }
        Reading r = read_row(row.item);
        tally.count(row.item, r);
        print_refused(row.item, r);
        std::string what = failure(row.item, r, true);
        if (!what.empty()) report(row, "ask_blind.jsonl", what, r);
    }
    tally.print("ask_blind.jsonl, shard " + std::to_string(GetParam()) + " of " + std::to_string(kShards));
}

INSTANTIATE_TEST_SUITE_P(AskBlind, AskBlindShard, ::testing::Range(0, kShards));

TEST(ModelAskBlind, Score) {
    const char* path = std::getenv("QN_ASK_BLIND_FILE");
    if (!path) GTEST_SKIP() << "set QN_ASK_BLIND_FILE to score a file of questions whole";
    std::string why;
    std::optional<std::vector<skyvane_test::Row>> rows = skyvane_test::read_rows(path, why);
    ASSERT_TRUE(rows.has_value()) << why;
    const char* pins_out = std::getenv("QN_ASK_BLIND_WRITE_PINS");
    std::ofstream out;
    if (pins_out) {
        out.open(pins_out, std::ios::binary);
        ASSERT_TRUE(out) << "cannot write " << pins_out;
    }
    Tally tally;
    for (const skyvane_test::Row& row : *rows) {
        if (!row.error.empty()) {
            ADD_FAILURE() << path << ":" << row.line << ": " << row.error;
            continue;
        }
        Reading r = read_row(row.item);
        tally.count(row.item, r);
        print_refused(row.item, r);
        if (pins_out) out << qn::json_write(pinned(row.item, r)) << "\n";
        std::string what = failure(row.item, r, false);
        if (!what.empty()) report(row, path, what, r);
    }
    tally.print(path);
}

}  // namespace
