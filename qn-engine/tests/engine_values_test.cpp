// Checked inputs into runtime values, runtime values into JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json.h"
#include "py/engine_values.h"
#include "py/py.h"

namespace qn {
namespace {

// Compares by Python-style text, so the kind of a value shows along with its size: an integer
// reads 3 while a float reads 2.0.
std::string repr_of(const CoercedInput& in) { return value_repr(inputs_to_values(in)); }
std::string json_of(const PyValue& v) { return json_write(value_to_json(v)); }

TEST(EngineValues, InputsToValues) {
    EXPECT_EQ(repr_of(CoercedInput::number(2.0)), "2.0");
    EXPECT_EQ(repr_of(CoercedInput::integer(3)), "3");
    EXPECT_EQ(repr_of(CoercedInput::text("weak")), "'weak'");
    EXPECT_EQ(repr_of(CoercedInput::boolean(true)), "True");
    // Vector and matrix entries come out as floats even when written as whole numbers, unlike a
    // single integer input.
    EXPECT_EQ(repr_of(CoercedInput::vector({1, 2})), "[1.0, 2.0]");
    EXPECT_EQ(repr_of(CoercedInput::vector({})), "[]");
    EXPECT_EQ(repr_of(CoercedInput::matrix({{1, 2}, {3, 4}})), "[[1.0, 2.0], [3.0, 4.0]]");
    // An edge without a weight becomes a pair, and one with a weight a triple.
    EXPECT_EQ(repr_of(CoercedInput::edges({{"a", "b", std::nullopt}, {"b", "c", std::nullopt}})),
              "[('a', 'b'), ('b', 'c')]");
    EXPECT_EQ(repr_of(CoercedInput::edges({{"a", "b", 1.0}, {"b", "c", 2.0}})), "[('a', 'b', 1.0), ('b', 'c', 2.0)]");
}

TEST(EngineValues, ValueToJson) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(json_of(PyValue::floating(-0.0)), "0.0");
    // JSON has no way to write NaN or infinity, so both become null.
    EXPECT_EQ(json_of(PyValue::floating(NAN)), "null");
    EXPECT_EQ(json_of(PyValue::floating(inf)), "null");
    EXPECT_EQ(json_of(PyValue::floating(1e16)), "1e+16");
    EXPECT_EQ(json_of(PyValue::integer(-5)), "-5");
    // 2^70 does not fit in 64 bits, yet each digit must survive.
    EXPECT_EQ(json_of(int_from_bigint(mpz_class(1) << 70)), "1180591620717411303424");
    EXPECT_EQ(json_of(int_from_bigint(mpz_class(1) << 20000)), "null");  // past 4300 digits
    EXPECT_EQ(json_of(PyValue::complex(1, -2)), R"({"re":1.0,"im":-2.0})");
    EXPECT_EQ(json_of(fraction_value(mpq_class(1, 3))), "0.3333333333333333");
    EXPECT_EQ(json_of(tuple_value({PyValue::integer(1), list_value({PyValue::integer(2), PyValue()})})), "[1,[2,null]]");
    EXPECT_EQ(json_of(dict_value({{str_value("a"), PyValue::floating(NAN)}})), R"({"a":null})");
    // Both keys turn into the text "1". The later entry wins, leaving one member instead of a
    // duplicate.
    EXPECT_EQ(json_of(dict_value({{PyValue::integer(1), str_value("a")}, {str_value("1"), str_value("b")}})),
              R"({"1":"b"})");
    // Keys that are not strings are written by their text. The raw string needs its own delimiter
    // j because the tuple key puts `)"` inside the JSON, which would end a plain raw string early.
    EXPECT_EQ(json_of(dict_value({{PyValue::floating(2.5), PyValue::boolean(true)},
                                  {tuple_value({PyValue::integer(1), PyValue::integer(2)}), PyValue()}})),
              R"j({"2.5":true,"(1, 2)":null})j");
    EXPECT_EQ(json_of(set_value({PyValue::integer(3), str_value("x")})), R"([3,"x"])");
}

}  // namespace
}  // namespace qn
