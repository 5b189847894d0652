// Test helper: runs one operation of the iteration, builtin and method tables
// by name, and writes its outcome as "= <repr>" or "! <Kind> <message>".
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"

namespace qn::testlit {

inline PyResult<PyValue> run_op(const std::string& op, const PyValue& recv, const std::vector<PyValue>& args) {
    if (op == "getitem") return value_getitem(recv, args.at(0));
    if (op == "contains") {
        QN_TRY(bool b, value_contains(recv, args.at(0)));
        return PyValue::boolean(b);
    }
    if (op == "len") return builtin_len(recv);
    if (op == "float") return float_from_str(recv);
    if (op == "abs") return builtin_abs(recv);
    if (op == "reversed") return builtin_reversed(recv);
    if (op == "enumerate") return builtin_enumerate(recv);
    if (op == "dict") return dict_from_pairs(recv);
    if (op == "sum") return builtin_sum(args.at(0), args.size() > 1 ? &args[1] : nullptr);
    if (op == "zip") return builtin_zip(args);
    if (op == "min" || op == "max") return builtin_min_max(args, op == "max");
    if (op.rfind("method:", 0) == 0) return call_method(recv, op.substr(7), args);
    ADD_FAILURE() << "unknown op " << op;
    return PyError::other("unknown op");
}

// With all_messages false only Value and Key errors show their text (the
// texts that the runtime shares with Python); otherwise every message shows.
inline std::string outcome_text(const PyResult<PyValue>& r, bool all_messages) {
    if (r) return "= " + value_repr(*r);
    const PyError& e = r.error();
    std::string out = std::string("! ") + error_kind_name(e.kind);
    bool show = all_messages || e.kind == ErrorKind::Value || e.kind == ErrorKind::Key;
    if (show && !e.message.empty()) out += " " + e.message;
    return out;
}

}  // namespace qn::testlit
