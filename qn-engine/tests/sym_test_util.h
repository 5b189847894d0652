// Helpers of the symbolic-layer tests: read a typed expression, show a result.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/py.h"
#include "pysym.h"
#include "sym.h"

namespace qn::symtest {

inline std::string shown(const PyResult<PyValue>& r) {
    if (!r.ok()) return std::string(error_kind_name(r.error().kind)) + ":" + r.error().message;
    return value_repr(*r);
}

// S(text): the value the symbolic function S gives for a str.
inline PyResult<PyValue> S(std::string_view text) {
    PyValue arg = str_value(text);
    return sympy_call("S", std::span<const PyValue>(&arg, 1));
}

// The expression of a text that must read.
inline Ex E(std::string_view text) {
    auto r = S(text);
    EXPECT_TRUE(r.ok()) << text << ": " << shown(r);
    return r.ok() ? *r : ex_int(0);
}

inline PyResult<PyValue> call(std::string_view fn, std::vector<PyValue> args) {
    return sympy_call(fn, args);
}

}  // namespace qn::symtest
