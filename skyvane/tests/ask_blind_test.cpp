// Questions written by people who had not read the question reader, each with
// the capability, the inputs and the result they expect, and whether it is
// clear, lacks an input, is a trap (close to a capability but not one) or is
// from another field. The reader may refuse a clear question, but it must never
// answer one wrongly, and never answer a trap or another field's question.
//
// QN_ASK_BLIND_FILE=<file.json> reads another file of the same form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ask_reader.h"
#include "engine.h"
#include "lib.h"
#include "py/methods.h"  // text_lower

namespace {

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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

TEST(ModelAskBlind, NeverAWrongAnswer) {
    const char* other = std::getenv("QN_ASK_BLIND_FILE");
    std::string path = other ? other : std::string(SKYVANE_TEST_DATA) + "/ask_blind.json";
    std::optional<std::string> text = read_text(path);
    ASSERT_TRUE(text.has_value()) << "cannot read " << path;
    qn::PyResult<qn::Json> items = qn::json_parse(*text);
    ASSERT_TRUE(items && items->is_array()) << path << " is not a JSON list";

    size_t clear = 0, right = 0, wrong = 0, refused = 0, foreign = 0, foreign_solved = 0, missing = 0,
           missing_solved = 0;
    for (const qn::Json& item : items->items()) {
        const std::string& q = item["q"].text();
        const std::string& kind = item["kind"].text();
        qn::Json reply = qn::answer_question(skyvane::model_record(), q);
        bool solved = reply["outcome"].text() == "SOLVED";
        std::string why = solved ? difference(item, reply) : "";
        if (kind == "clear") {
            ++clear;
            if (!solved) {
                ++refused;
                if (std::getenv("QN_ASK_BLIND_VERBOSE"))
                    std::cout << "refused: " << q << "\n    " << reply["outcome"].text() << ": "
                              << reply["message"].text() << "\n";
            } else if (why.empty()) {
                ++right;
            } else {
                ++wrong;
                ADD_FAILURE() << "wrong answer (" << why << "): " << q << "\n" << qn::json_write(reply);
            }
        } else if (kind == "missing") {
            ++missing;
            if (solved) {
                ++missing_solved;
                std::cout << "solved although an input is said to be missing (" << (why.empty() ? "as expected" : why)
                          << "): " << q << "\n";
                if (!why.empty()) ADD_FAILURE() << "wrong answer (" << why << "): " << q;
            }
        } else {
            ++foreign;
            if (solved) {
                ++foreign_solved;
                ADD_FAILURE() << kind << " question solved: " << q << "\n" << qn::json_write(reply);
            }
        }
    }
    std::cout << "blind questions from " << path << ":\n  clear " << clear << ": right " << right << ", wrong "
              << wrong << ", refused " << refused << " (" << (clear ? 100.0 * right / clear : 0.0)
              << " % right)\n  lacking an input " << missing << ": solved " << missing_solved
              << "\n  traps and other fields " << foreign << ": solved " << foreign_solved << "\n";
}

}  // namespace
