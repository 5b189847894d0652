/*
 * Checks the passage between JSON and input values in both directions. Text is parsed and turned
 * into an InputValue whose kind depends on how the number was written, and values built directly
 * are turned back into JSON and written out. The cases centre on the edges: the limits of 64-bit
 * integers, negative zero, and numbers too large or too small for a double.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "coerce.h"
#include "qn_engine.h"

using qn::InputValue;
using qn::Json;

namespace {
InputValue from_text(std::string_view text) {
    auto r = qn::json_parse(text);
    EXPECT_TRUE(r.ok()) << text;
    // A failed parse is recorded above and replaced by a default Json, so the remaining cases
    // still run.
    return qn::json_to_input(r.ok() ? *r : Json());
}
}  // namespace

TEST(InputValue, NumbersBecomeIntOrFloat) {
    struct Case {
        const char* json;
        InputValue::Kind kind;
        // Only the field that matches kind is compared; the other is a filler.
        int64_t i;
        double d;
    };
    // A fraction or an exponent makes a Float even when the value is whole. Without one the number
    // is an Int while it fits: one past INT64_MAX becomes a Float. As an Int, -0 loses its sign;
    // -0.0 keeps it.
    const Case cases[] = {
        {"7", InputValue::Kind::Int, 7, 0},
        {"-0", InputValue::Kind::Int, 0, 0},
        {"9223372036854775807", InputValue::Kind::Int, INT64_MAX, 0},
        {"-9223372036854775808", InputValue::Kind::Int, INT64_MIN, 0},
        {"7.0", InputValue::Kind::Float, 0, 7.0},
        {"7e0", InputValue::Kind::Float, 0, 7.0},
        {"-0.0", InputValue::Kind::Float, 0, -0.0},
        {"9223372036854775808", InputValue::Kind::Float, 0, 9.223372036854776e18},
        {"0e-400", InputValue::Kind::Float, 0, 0.0},
    };
    for (const Case& c : cases) {
        InputValue v = from_text(c.json);
        ASSERT_EQ(v.kind(), c.kind) << c.json;
        if (v.is_int()) {
            EXPECT_EQ(v.as_int(), c.i) << c.json;
        } else {
            EXPECT_EQ(v.as_float(), c.d) << c.json;
            // Since -0.0 == 0.0, the comparison above cannot see a lost sign.
            EXPECT_EQ(std::signbit(v.as_float()), std::signbit(c.d)) << c.json;
        }
    }
    // A number beyond the doubles stays the JSON number as written, so that its
    // refusal can say "too large" and quote it.
    InputValue huge = from_text("1e400");
    ASSERT_TRUE(huge.is_json());
    EXPECT_EQ(huge.as_json().text(), "1e400");
    EXPECT_EQ(qn::input_value_text(huge), "1e400");
    EXPECT_EQ(qn::input_value_text(from_text("-1e400")), "-1e400");
    // So does one that is not zero but rounds to zero: its refusal says "too small".
    EXPECT_EQ(qn::input_value_text(from_text("1e-400")), "1e-400");
    EXPECT_TRUE(from_text("-2.5e-400").is_json());
}

TEST(InputValue, OtherKinds) {
    InputValue s = from_text(R"("3 m/s")");
    ASSERT_TRUE(s.is_text());
    EXPECT_EQ(s.as_text(), "3 m/s");
    EXPECT_TRUE(from_text("[1, 2]").is_array());
    EXPECT_EQ(qn::json_write(from_text("[1, 2]").as_json()), "[1,2]");
    EXPECT_TRUE(from_text("true").is_bool());
    EXPECT_TRUE(from_text("null").is_null());
    EXPECT_TRUE(from_text(R"({"a": 1.50})").is_object());
}

TEST(InputValue, ToJson) {
    struct Case {
        InputValue v;
        const char* json;
    };
    // Whole floats keep a decimal point or an exponent so that they read back as Float. JSON has
    // no infinity, so HUGE_VAL becomes null. A number held as text keeps its final zero.
    const Case cases[] = {
        {InputValue::floating(0.1), "0.1"},
        {InputValue::floating(1e16), "1e+16"},
        {InputValue::floating(123456789012345.0), "123456789012345.0"},
        {InputValue::floating(-0.0), "-0.0"},
        {InputValue::floating(HUGE_VAL), "null"},
        {InputValue::integer(-5), "-5"},
        {InputValue::integer(INT64_MIN), "-9223372036854775808"},
        {InputValue::text("a\"b"), "\"a\\\"b\""},
        {InputValue::json(Json::array({Json::number_text("1.50")})), "[1.50]"},
    };
    for (const Case& c : cases) EXPECT_EQ(qn::json_write(qn::input_to_json(c.v)), c.json);
}
