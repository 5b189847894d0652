// A small harness for tables of procedure cases: runs a capability's compute
// through its binding, as the native dispatch does (inputs in SI units, the
// defaults of absent optional inputs already filled in), and compares the
// rounded result dict or the procedure's own failure message.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "procedures/pyw.h"
#include "procedures/registry.h"

namespace skyvane::testing {

inline qn::PyValue F(double x) { return qn::PyValue::floating(x); }
inline qn::PyValue None() { return qn::PyValue::none(); }
inline qn::PyValue S(const char* text) { return Py(text).into_value(); }

inline constexpr double kDeg = 0.017453292519943295;  // radians per degree, as the engine converts
inline constexpr double kKnot = 0.5144444444444445;   // m/s per knot

struct Case {
    const char* name;
    const char* key;
    std::vector<qn::PyValue> args;
    // Expected outputs in the dict's order; a value is compared exactly (both
    // sides are the double nearest to the same 12-digit decimal).
    std::vector<std::pair<const char*, double>> outputs;
    // The procedure's own failure message, when the case must fail.
    const char* message = nullptr;
    // Only the listed outputs are compared, looked up by name.
    bool subset = false;
};

// The row's name stands for it in test listings.
inline void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

// The binding of a key, searched in every topic's bindings.
inline const Binding* find_binding(std::string_view key) {
    for (BindingTopic topic : binding_topics())
        for (const Binding& b : topic())
            if (b.key == key) return &b;
    return nullptr;
}

inline qn::PyResult<qn::PyValue> run_compute(const char* key, std::vector<qn::PyValue> args) {
    const Binding* b = find_binding(key);
    if (!b) return qn::PyError::other(std::string("no binding for ") + key);
    if (b->arity != args.size()) return qn::PyError::other("wrong argument count");
    return b->compute(args);
}

// The (key, value) pairs of a result dict, in order.
inline std::vector<std::pair<std::string, Py>> dict_entries(const qn::PyValue& d) {
    std::vector<std::pair<std::string, Py>> out;
    try {
        for (const Py& item : iterate(Py(d).items())) {
            auto kv = unpack<2>(item);
            out.emplace_back(str(kv[0]), kv[1]);
        }
    } catch (Fail& f) {
        ADD_FAILURE() << "result is not a dict: " << f.error.debug_text();
    }
    return out;
}

inline void check_case(const Case& c) {
    SCOPED_TRACE(c.name);
    std::vector<qn::PyValue> args;
    for (const qn::PyValue& v : c.args) args.push_back(v);
    auto r = run_compute(c.key, std::move(args));
    if (c.message) {
        ASSERT_FALSE(r.ok()) << "expected the failure: " << c.message;
        EXPECT_EQ(r.error().kind, qn::ErrorKind::Value);
        EXPECT_EQ(r.error().message, c.message);
        return;
    }
    ASSERT_TRUE(r.ok()) << r.error().debug_text();
    auto entries = dict_entries(*r);
    if (c.subset) {
        for (const auto& [name, want] : c.outputs) {
            auto it = std::find_if(entries.begin(), entries.end(), [&name = name](const auto& e) { return e.first == name; });
            ASSERT_NE(it, entries.end()) << name;
            EXPECT_EQ(it->second.value().as_float(), want) << name << ": got " << format(it->second, ".17g");
        }
        return;
    }
    ASSERT_EQ(entries.size(), c.outputs.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, value] = entries[i];
        EXPECT_EQ(key, c.outputs[i].first);
        ASSERT_EQ(value.kind(), qn::Kind::Float) << key;
        double got = value.value().as_float();
        double want = c.outputs[i].second;
        EXPECT_EQ(got, want) << key << ": got " << format(value, ".17g");
        if (want == 0.0) { EXPECT_FALSE(std::signbit(got)) << key << " must be a positive zero"; }
    }
}

}  // namespace skyvane::testing
