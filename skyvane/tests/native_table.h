// A small harness for tables of cases run through the native dispatch: inputs
// in SI units as the engine hands them over, defaults of absent optional
// inputs filled by the dispatch, and the packer, so a solved row also passes
// the self-check that reruns the compute.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"
#include "skyvane.h"

namespace skyvane::testing {

inline qn::CoercedInput N(double x) { return qn::CoercedInput::number(x); }
inline qn::CoercedInput I(int64_t i) { return qn::CoercedInput::integer(i); }
inline qn::CoercedInput V(std::vector<double> v) { return qn::CoercedInput::vector(std::move(v)); }
inline qn::CoercedInput T(const char* text) { return qn::CoercedInput::text(text); }

using NativeInputs = std::vector<std::pair<const char*, qn::CoercedInput>>;

struct Row {
    const char* name;
    const char* key;
    NativeInputs inputs;
    // Expected outputs in the result's order: a number as one value, a list
    // output element by element. Values compare exactly: both sides are the
    // double nearest to the same 12-digit decimal.
    std::vector<std::pair<const char*, std::vector<double>>> outputs;
    // The procedure's own failure message, when the row must fail.
    const char* message = nullptr;
    // Only the listed outputs are compared, looked up by name.
    bool subset = false;
};

// The row's name stands for it in test listings.
inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Whether output `name` of capability `key` is a list.
using ListOutput = bool (*)(std::string_view key, std::string_view name);

inline qn::NativeOutcome solve(const char* key, const NativeInputs& inputs) {
    qn::InputMap map;
    for (const auto& [symbol, value] : inputs) map.emplace(symbol, value);
    qn::NativeOutcome out;
    native_solve(out, key, map);
    return out;
}

// The numbers of an output: one for a number, one per element for a list;
// NaN for anything that is not a number.
inline std::vector<double> numbers(const qn::Json& j) {
    constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> out;
    if (j.is_array()) {
        for (const qn::Json& e : j.items()) out.push_back(e.number_as_double().value_or(kNotANumber));
    } else {
        out.push_back(j.is_number() ? j.number_as_double().value_or(kNotANumber) : kNotANumber);
    }
    return out;
}

inline void compare(bool is_list, const char* name, const qn::Json& got_json, const std::vector<double>& want) {
    std::vector<double> got = numbers(got_json);
    EXPECT_EQ(got_json.is_array(), is_list) << name;
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << name << "[" << i << "]: got " << qn::json_write(got_json);
        if (want[i] == 0.0) {
            EXPECT_FALSE(std::signbit(got[i])) << name << " must be a positive zero";
        }
    }
}

inline void check_row(const Row& r, ListOutput list_output) {
    SCOPED_TRACE(r.name);
    qn::NativeOutcome out = solve(r.key, r.inputs);
    if (r.message) {
        ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Failed) << "expected the failure: " << r.message;
        EXPECT_EQ(out.message, r.message);
        return;
    }
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved) << out.message;
    EXPECT_EQ(out.residual, 0.0) << "the second run must agree";
    if (r.subset) {
        for (const auto& [name, want] : r.outputs) {
            auto it = std::find_if(out.outputs.begin(), out.outputs.end(), [&name = name](const auto& o) { return o.first == name; });
            ASSERT_NE(it, out.outputs.end()) << name;
            compare(list_output(r.key, name), name, it->second, want);
        }
        return;
    }
    ASSERT_EQ(out.outputs.size(), r.outputs.size());
    for (std::size_t i = 0; i < out.outputs.size(); ++i) {
        const char* name = r.outputs[i].first;
        EXPECT_EQ(out.outputs[i].first, name);
        compare(list_output(r.key, name), name, out.outputs[i].second, r.outputs[i].second);
    }
}

// "<key without its skyv_ prefix>_<row name>", as a test name.
inline std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    std::string n = std::string(info.param.key).substr(5) + "_" + info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

}  // namespace skyvane::testing
