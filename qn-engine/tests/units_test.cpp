/*
 * Pins down how unit text is read into a dimension, a factor to SI and an offset, and how a unit
 * that cannot be read is refused. The tests call the parser directly or through two small helpers,
 * one for text that must be accepted and one for text that must be refused. Most tests walk a
 * local table of cases and pass the offending text to the assertion, so a failure names its row.
 * The later tests move outward from the grammar to exponents, numbers with units, everyday
 * spellings, suggestions and fault codes. Refusal messages are mostly compared in full, so
 * rewording one in the engine means changing the tables here too. The tests share no mutable state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine.h"
#include "units.h"

using qn::Dimension;
using qn::InputValue;
using qn::Quantity;
using qn::Rational64;

namespace {

struct Row {
    const char* symbol;
    std::array<int64_t, 8> exp;
    // SI value of one unit, so a reading in this unit is multiplied by it: 1 h gives 3600 s. Mass
    // counts in kilograms, which is why "g" has 0.001 and "kg" has 1.
    double factor;
    bool prefixable;
};

// The closed symbol table: every symbol with its exponents (kg m s A K mol cd rad),
// factor to SI and whether it takes a prefix.
const Row kRows[] = {
        {"%", {0,0,0,0,0,0,0,0}, 0.01, false},
        {"A", {0,0,0,1,0,0,0,0}, 1, true},
        {"C", {0,0,1,1,0,0,0,0}, 1, true},
        {"F", {-1,-2,4,2,0,0,0,0}, 1, true},
        {"H", {1,2,-2,-2,0,0,0,0}, 1, true},
        {"J", {1,2,-2,0,0,0,0,0}, 1, true},
        {"K", {0,0,0,0,1,0,0,0}, 1, true},
        {"L", {0,3,0,0,0,0,0,0}, 0.001, true},
        {"N", {1,1,-2,0,0,0,0,0}, 1, true},
        {"S", {-1,-2,3,2,0,0,0,0}, 1, true},
        {"T", {1,0,-2,-1,0,0,0,0}, 1, true},
        {"V", {1,2,-3,-1,0,0,0,0}, 1, true},
        {"W", {1,2,-3,0,0,0,0,0}, 1, true},
        {"g", {1,0,0,0,0,0,0,0}, 0.001, true},
        {"h", {0,0,1,0,0,0,0,0}, 3600, false},
        {"m", {0,1,0,0,0,0,0,0}, 1, true},
        {"s", {0,0,1,0,0,0,0,0}, 1, true},
        {"t", {1,0,0,0,0,0,0,0}, 1000, false},
        {"kg", {1,0,0,0,0,0,0,0}, 1, false},
        {"cd", {0,0,0,0,0,0,1,0}, 1, false},
        {"hr", {0,0,1,0,0,0,0,0}, 3600, false},
        {"Pa", {1,-1,-2,0,0,0,0,0}, 1, true},
        {"Hz", {0,0,-1,0,0,0,0,0}, 1, true},
        {"\u03A9", {1,2,-3,-2,0,0,0,0}, 1, true},
        {"Wb", {1,2,-2,-1,0,0,0,0}, 1, true},
        {"eV", {1,2,-2,0,0,0,0,0}, 1.602176634e-19, true},
        {"Wh", {1,2,-2,0,0,0,0,0}, 3600, true},
        {"Nm", {1,2,-2,0,0,0,0,0}, 1, false},
        {"ft", {0,1,0,0,0,0,0,0}, 0.3048, false},
        {"mi", {0,1,0,0,0,0,0,0}, 1609.344, false},
        {"yd", {0,1,0,0,0,0,0,0}, 0.9144, false},
        {"hp", {1,2,-3,0,0,0,0,0}, 745.6998715822702, false},
        {"yr", {0,0,1,0,0,0,0,0}, 31557600, false},
        {"VA", {1,2,-3,0,0,0,0,0}, 1, true},
        {"mol", {0,0,0,0,0,1,0,0}, 1, true},
        {"rad", {0,0,0,0,0,0,0,1}, 1, true},
        {"min", {0,0,1,0,0,0,0,0}, 60, false},
        {"day", {0,0,1,0,0,0,0,0}, 86400, false},
        {"atm", {1,-1,-2,0,0,0,0,0}, 101325, false},
        {"bar", {1,-1,-2,0,0,0,0,0}, 100000, true},
        {"ohm", {1,2,-3,-2,0,0,0,0}, 1, true},
        {"mph", {0,1,-1,0,0,0,0,0}, 0.44704, false},
        {"cal", {1,2,-2,0,0,0,0,0}, 4.184, true},
        {"Cal", {1,2,-2,0,0,0,0,0}, 4184, false},
        {"rpm", {0,0,-1,0,0,0,0,1}, 0.10471975511965977, false},
        {"var", {1,2,-3,0,0,0,0,0}, 1, true},
        {"VAr", {1,2,-3,0,0,0,0,0}, 1, true},
        {"mho", {-1,-2,3,2,0,0,0,0}, 1, false},
        {"mmHg", {1,-1,-2,0,0,0,0,0}, 133.322387415, false},
        {"kt", {0,1,-1,0,0,0,0,0}, 1852.0 / 3600.0, false},
        {"nmi", {0,1,0,0,0,0,0,0}, 1852, false},
        {"lbf", {1,1,-2,0,0,0,0,0}, 4.4482216152605, false},
        {"lb", {1,0,0,0,0,0,0,0}, 0.45359237, false},
        {"hPa", {1,-1,-2,0,0,0,0,0}, 100, false},
        {"inHg", {1,-1,-2,0,0,0,0,0}, 3386.389, false},
        {"psi", {1,-1,-2,0,0,0,0,0}, 6894.757293168361, false},
        {"psia", {1,-1,-2,0,0,0,0,0}, 6894.757293168361, false},
        {"psf", {1,-1,-2,0,0,0,0,0}, 4.4482216152605 / (0.3048 * 0.3048), false},
        {"slug", {1,0,0,0,0,0,0,0}, 4.4482216152605 / 0.3048, false},
        {"slugs", {1,0,0,0,0,0,0,0}, 4.4482216152605 / 0.3048, false},
        {"lbm", {1,0,0,0,0,0,0,0}, 0.45359237, false},
        {"shp", {1,2,-3,0,0,0,0,0}, 745.6998715822702, false},
        {"fps", {0,1,-1,0,0,0,0,0}, 0.3048, false},
        {"kph", {0,1,-1,0,0,0,0,0}, 1000.0 / 3600.0, false},
};

// A refusal is recorded without ending the test, and a default Quantity is returned so that the
// caller's loop goes on to its next case. The ternary in the message keeps error() from being read
// on a result that succeeded.
Quantity parse_ok(std::string_view text) {
    auto r = qn::parse_quantity(text);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? *r : Quantity{};
}

// Counterpart of parse_ok: returns the refusal's message for the caller to compare. Text that was
// wrongly accepted fails here and yields an empty string, so a comparison with a real message then
// fails as well.
std::string parse_error(std::string_view text) {
    auto r = qn::parse_quantity(text);
    EXPECT_FALSE(r.ok()) << "accepted: " << text;
    return r.ok() ? std::string() : r.error().message;
}

// Builds a dimension from whole exponents in the order of the symbol table. Fractional ones cannot
// be written this way, so tests of roots compare single Rational64 entries instead.
Dimension dim(std::array<int64_t, 8> e) { return Dimension::whole(e); }

}  // namespace

// Each row is checked twice, first by direct lookup and then through the full parser, so the table
// and the grammar cannot drift apart unnoticed.
TEST(Units, SymbolTableRowByRow) {
    for (const Row& row : kRows) {
        auto e = qn::unit_symbol(row.symbol);
        // Must be fatal, because the next lines dereference the optional.
        ASSERT_TRUE(e.has_value()) << row.symbol;
        EXPECT_EQ(e->exp, row.exp) << row.symbol;
        // Exact comparison, not a tolerance: a derived factor such as 1852.0 / 3600.0 has to come
        // out as the same double in the engine.
        EXPECT_EQ(e->factor, row.factor) << row.symbol;
        EXPECT_EQ(e->prefixable, row.prefixable) << row.symbol;
        // The symbol alone reads as itself, and a "k" prefix works exactly when allowed
        // (unless "k" + symbol is itself a symbol, as "kg" is).
        Quantity q = parse_ok(row.symbol);
        EXPECT_EQ(q.dim, dim(row.exp)) << row.symbol;
        EXPECT_EQ(q.factor, row.factor) << row.symbol;
        EXPECT_EQ(q.offset, 0.0);
        std::string kilo = std::string("k") + row.symbol;
        // Needed for "g" and "t": "kg" is the kilogram's own row, and "kt" is the knot, not a
        // thousand tonnes. Without the skip, "t", which takes no prefix, would fail because "kt"
        // parses.
        if (qn::unit_symbol(kilo)) continue;
        // Calls the parser directly since either outcome can be right here; the row's prefixable
        // flag decides which one is demanded.
        auto kq = qn::parse_quantity(kilo);
        if (row.prefixable) {
            ASSERT_TRUE(kq.ok()) << kilo;
            // The factors multiply: "kWh" gives 1000 * 3600 = 3600000, and "kL" gives 1000 * 0.001
            // = 1.
            EXPECT_EQ(kq->factor, 1000.0 * row.factor) << kilo;
        } else if (std::string(row.symbol) != "%") {
            ASSERT_FALSE(kq.ok()) << kilo;
            // rfind with position 0 is a "starts with" test. Only the beginning is fixed, because
            // a suggestion may follow it and would differ from symbol to symbol.
            EXPECT_EQ(kq.error().message.rfind("'" + kilo + "' is not a unit", 0), 0u) << kilo;
        }
    }
    for (const char* unknown : {"KM", "Km", "grad", "turn", "\xC2\xB5", "M", "sec", "KT", "degF", "Ohm", ""})
        EXPECT_FALSE(qn::unit_symbol(unknown).has_value()) << unknown;
}

// Covers what the plain table leaves out: angle units given by sign or name, temperatures with an
// offset, and prefixes joined to symbols.
TEST(Units, SpecialSymbolsAndPrefixes) {
    // Pi / 180, the radians in one degree. The parsed factor must equal this double exactly.
    const double deg = 0.017453292519943295;
    Quantity d = parse_ok("\xC2\xB0");
    EXPECT_EQ(d.dim, dim({0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(d.factor, deg);
    EXPECT_EQ(parse_ok("deg").factor, deg);
    // One revolution is 2 * pi radians.
    EXPECT_EQ(parse_ok("rev").factor, 6.283185307179586);
    // The literal is split after the degree sign because a hex escape takes as many hex digits as
    // follow, and C is one: "\xB0C" would be read as a single escape. The same split recurs below
    // before F and before digits.
    for (const char* c : {"\xC2\xB0" "C", "degC"}) {
        Quantity q = parse_ok(c);
        EXPECT_EQ(q.dim, dim({0, 0, 0, 0, 1, 0, 0, 0}));
        EXPECT_EQ(q.factor, 1.0);
        // The offset is added after scaling, SI = value * factor + offset, so 20 degrees C is 20 *
        // 1 + 273.15 = 293.15 K.
        EXPECT_EQ(q.offset, 273.15);
    }
    // Degrees Fahrenheit: K = (F + 459.67) * 5/9, and 5/9 K for a difference.
    for (const char* f : {"\xC2\xB0" "F", "degF"}) {
        // Three known points fix both factor and offset: 59 F is 518.67 * 5/9 = 288.15 K, -40 F is
        // 419.67 * 5/9 = 233.15 K, and -459.67 F is absolute zero. The last uses an absolute
        // tolerance, since a comparison in units of last place is far too strict next to zero.
        Quantity q = parse_ok(f);
        EXPECT_EQ(q.dim, dim({0, 0, 0, 0, 1, 0, 0, 0})) << f;
        EXPECT_DOUBLE_EQ(q.factor, 5.0 / 9.0) << f;
        EXPECT_DOUBLE_EQ(59 * q.factor + q.offset, 288.15) << f;
        EXPECT_DOUBLE_EQ(-40 * q.factor + q.offset, 233.15) << f;
        EXPECT_NEAR(-459.67 * q.factor + q.offset, 0.0, 1e-12) << f;
    }
    Quantity rpm = parse_ok("rpm");
    // The radian counts as a dimension of its own, so rpm is rad/s and does not equal the
    // dimension of Hz, which has the same -1 for seconds but 0 for radians.
    EXPECT_EQ(rpm.dim, dim({0, 0, -1, 0, 0, 0, 0, 1}));

    struct Prefixed {
        const char* text;
        double factor;
        std::array<int64_t, 8> exp;
    };
    // Micro is accepted in three spellings: the letter u, the micro sign U+00B5 and the Greek mu
    // U+03BC, which look alike but are different bytes. Prefixes scale the SI factor and not the
    // symbol's face value, so "mg" is 0.001 * 0.001 = 1e-6 kg.
    const Prefixed cases[] = {
        {"GPa", 1e9, {1, -1, -2, 0, 0, 0, 0, 0}},  {"MJ", 1e6, {1, 2, -2, 0, 0, 0, 0, 0}},
        {"km", 1000, {0, 1, 0, 0, 0, 0, 0, 0}},    {"cm", 0.01, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"mm", 0.001, {0, 1, 0, 0, 0, 0, 0, 0}},   {"um", 1e-6, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"\xC2\xB5m", 1e-6, {0, 1, 0, 0, 0, 0, 0, 0}}, {"\xCE\xBCm", 1e-6, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"ns", 1e-9, {0, 0, 1, 0, 0, 0, 0, 0}},    {"pF", 1e-12, {-1, -2, 4, 2, 0, 0, 0, 0}},
        {"fm", 1e-15, {0, 1, 0, 0, 0, 0, 0, 0}},   {"kWh", 3600000, {1, 2, -2, 0, 0, 0, 0, 0}},
        {"kcal", 4184, {1, 2, -2, 0, 0, 0, 0, 0}}, {"mA", 0.001, {0, 0, 0, 1, 0, 0, 0, 0}},
        {"kPa", 1000, {1, -1, -2, 0, 0, 0, 0, 0}}, {"k\xCE\xA9", 1000, {1, 2, -3, -2, 0, 0, 0, 0}},
        {"mg", 1e-6, {1, 0, 0, 0, 0, 0, 0, 0}},    {"mL", 1e-6, {0, 3, 0, 0, 0, 0, 0, 0}},
        // Whole symbols are never read as prefixed ones.
        {"min", 60, {0, 0, 1, 0, 0, 0, 0, 0}},     {"mi", 1609.344, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"cd", 1, {0, 0, 0, 0, 0, 0, 1, 0}},       {"Nm", 1, {1, 2, -2, 0, 0, 0, 0, 0}},
        {"mmHg", 133.322387415, {1, -1, -2, 0, 0, 0, 0, 0}},
    };
    for (const Prefixed& c : cases) {
        Quantity q = parse_ok(c.text);
        EXPECT_EQ(q.dim, dim(c.exp)) << c.text;
        // Allows a few units in the last place, as a product of prefix and factor may round
        // differently from the literal in the table.
        EXPECT_DOUBLE_EQ(q.factor, c.factor) << c.text;
    }
    // The refusals cover different rules: a symbol that takes no prefix ("kft", "kmin"), two
    // prefixes in a row ("kkm"), a prefix with nothing after it (the lone micro sign), the wrong
    // case ("KM"), and letters not taken as prefixes even before the metre ("dm", "Tm").
    for (const char* unknown : {"kft", "KM", "Km", "grad", "turn", "\xC2\xB5", "dm", "Tm", "kkm", "kmin", "kdeg",
                                "k\xC2\xB0" "C", "kkt", "klbf", "MhPa", "hkPa", "knmi", "kpsi", "kdegF"})
        EXPECT_EQ(parse_error(unknown).rfind(std::string("'") + unknown + "' is not a unit", 0), 0u) << unknown;
}

// Checks operators, grouping and powers. Each text must give the dimension and the factor
// together, because a slip in precedence could leave one of them right.
TEST(Units, Grammar) {
    struct Case {
        const char* text;
        std::array<int64_t, 8> exp;
        double factor;
    };
    // Division groups from the left, so "m/s/s" is m s^-2, while a bracket puts all of its content
    // below the line. In "lb/(lbf*h)" the mass cancels: kg / (kg m s^-2 * s) leaves s/m, hence -1
    // for metres and +1 for seconds. Powers may be written ^, ** or as superscripts, products as
    // *, a middle dot or a dot operator, and the minus as U+2212. A leading 1 is accepted as a
    // numerator.
    const Case cases[] = {
        {"km/h", {0, 1, -1, 0, 0, 0, 0, 0}, 1000.0 / 3600.0},
        {"m/s/s", {0, 1, -2, 0, 0, 0, 0, 0}, 1},
        {"m/s^2", {0, 1, -2, 0, 0, 0, 0, 0}, 1},
        {"(m/s)^2", {0, 2, -2, 0, 0, 0, 0, 0}, 1},
        {"kg*m/s^2", {1, 1, -2, 0, 0, 0, 0, 0}, 1},
        {"kg\xC2\xB7m/s\xC2\xB2", {1, 1, -2, 0, 0, 0, 0, 0}, 1},
        {"kg\xE2\x8B\x85m/s**2", {1, 1, -2, 0, 0, 0, 0, 0}, 1},
        {"m\xC2\xB2", {0, 2, 0, 0, 0, 0, 0, 0}, 1},
        {"m**2", {0, 2, 0, 0, 0, 0, 0, 0}, 1},
        {"m\xC2\xB3", {0, 3, 0, 0, 0, 0, 0, 0}, 1},
        {"s^\xE2\x88\x92" "1", {0, 0, -1, 0, 0, 0, 0, 0}, 1},
        {"J/(mol*K)", {1, 2, -2, 0, -1, -1, 0, 0}, 1},
        {"1/K", {0, 0, 0, 0, -1, 0, 0, 0}, 1},
        {"1/s", {0, 0, -1, 0, 0, 0, 0, 0}, 1},
        {"1", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01},
        {"  m / s  ", {0, 1, -1, 0, 0, 0, 0, 0}, 1},
        {"km^2", {0, 2, 0, 0, 0, 0, 0, 0}, 1e6},
        {"kg*m^2/s", {1, 2, -1, 0, 0, 0, 0, 0}, 1},
        {"ft/min", {0, 1, -1, 0, 0, 0, 0, 0}, 0.3048 / 60},
        {"lb/(lbf*h)", {0, -1, 1, 0, 0, 0, 0, 0}, 0.45359237 / (4.4482216152605 * 3600)},
        {"lb/(hp*h)", {0, -2, 2, 0, 0, 0, 0, 0}, 0.45359237 / (745.6998715822702 * 3600)},
        {"kt*h", {0, 1, 0, 0, 0, 0, 0, 0}, 1852},
        {"nmi/h", {0, 1, -1, 0, 0, 0, 0, 0}, 1852.0 / 3600.0},
        {"lbf/ft^2", {1, -1, -2, 0, 0, 0, 0, 0}, 4.4482216152605 / (0.3048 * 0.3048)},
        {"lb/ft\xC2\xB3", {1, -3, 0, 0, 0, 0, 0, 0}, 0.45359237 / (0.3048 * 0.3048 * 0.3048)},
        {"m^-2", {0, -2, 0, 0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        Quantity q = parse_ok(c.text);
        EXPECT_EQ(q.dim, dim(c.exp)) << c.text;
        EXPECT_DOUBLE_EQ(q.factor, c.factor) << c.text;
        EXPECT_EQ(q.offset, 0.0) << c.text;
    }
    EXPECT_EQ(parse_ok("kWh").factor, 3600000.0);
    // The superscript and the caret must give equal dimensions, since callers compare dimensions
    // and not text.
    EXPECT_EQ(parse_ok("m\xC2\xB2").dim, parse_ok("m^2").dim);

    // Fractional powers.
    for (const char* half : {"m^(1/2)", "m^0.5", "m^( 1 / 2 )"}) {
        Quantity q = parse_ok(half);
        // Exponents are exact fractions, so 0.5 and 1/2 meet in the same value with no rounding.
        // Blanks are accepted inside the brackets of an exponent, but not straight after the
        // caret, as the error table shows.
        EXPECT_EQ(q.dim.exp[qn::kDimM], (Rational64{1, 2})) << half;
        EXPECT_EQ(q.factor, 1.0);
    }
    Quantity q = parse_ok("km^( -3 / 2 )");
    EXPECT_EQ(q.dim.exp[qn::kDimM], (Rational64{-3, 2}));
    // The power applies to the prefix as well: "km" has factor 1000, so the result is 1000^-1.5,
    // about 3.16e-5.
    EXPECT_DOUBLE_EQ(q.factor, std::pow(1000.0, -1.5));
    // Nested powers multiply and are reduced: 1/2 * 2/4 = 2/8 = 1/4.
    EXPECT_EQ(parse_ok("(m^(1/2))^(2/4)").dim.exp[qn::kDimM], (Rational64{1, 4}));
    EXPECT_EQ(parse_ok("m^1.25").dim.exp[qn::kDimM], (Rational64{5, 4}));
    // Dividing subtracts exponents, 2/4 - 1/2 = 0, and this zero must equal the whole-number zero
    // of a dimensionless unit. Unreduced fractions would break that equality.
    EXPECT_EQ(parse_ok("m^(2/4)/m^(1/2)").dim, dim({0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Units, Errors) {
    struct Case {
        const char* text;
        // Null marks text that must be accepted, kept here beside the refusals it resembles.
        const char* message;
    };
    // Syntax errors quote the whole text, while an unknown word is quoted alone, as 'knut' is in
    // "m/knut". The one number accepted as a unit is a plain 1, so "2/s" and "1.5" are refused. An
    // exponent in brackets must be a fraction or whole number: "m^(0.5)" fails although "m^0.5" is
    // read. Powers do not chain, whether by carets or by superscripts.
    const Case cases[] = {
        {"", "empty or oversized unit"},
        {"   ", "empty or oversized unit"},
        {"m^(0.5)", "not a unit: m^(0.5)"},
        {"m^ 2", "not a unit: m^ 2"},
        {"m^", "not a unit: m^"},
        {"m^x", "not a unit: m^x"},
        {"N m", "not a unit: N m"},
        {"10 m", "not a unit: 10 m"},
        {"1s", "not a unit: 1s"},
        {"2/s", "not a unit: 2/s"},
        {"1.5", "not a unit: 1.5"},
        {"1_", "not a unit: 1_"},
        {"m)", "not a unit: m)"},
        {"*m", "not a unit: *m"},
        {"m/", "not a unit: m/"},
        {"^2", "not a unit: ^2"},
        {"m^2^3", "not a unit: m^2^3"},
        {"m-s", "not a unit: m-s"},
        {"m.s", "not a unit: m.s"},
        {"m\xC2\xB2\xC2\xB2", "not a unit: m\xC2\xB2\xC2\xB2"},
        {"()", "not a unit: ()"},
        {"(m/s", "unbalanced parenthesis"},
        {"((m)", "unbalanced parenthesis"},
        {"\xC2\xB0" "C/s", "an offset unit cannot be combined with another unit"},
        {"m*degC", "an offset unit cannot be combined with another unit"},
        {"\xC2\xB0" "C^2", "an offset unit cannot be raised to a power"},
        {"(\xC2\xB0" "C)", nullptr},
        {"m/knut", "'knut' is not a unit: did you mean knot?"},
        {"\xC2\xB0" "F*s", "an offset unit cannot be combined with another unit"},
        {"kt/degF", "an offset unit cannot be combined with another unit"},
        {"degF^2", "an offset unit cannot be raised to a power"},
    };
    for (const Case& c : cases) {
        if (!c.message) {
            // Brackets around a lone temperature unit neither combine it nor raise it, so its
            // offset still has a clear meaning and the text is accepted.
            EXPECT_TRUE(qn::parse_quantity(c.text).ok()) << c.text;
            continue;
        }
        EXPECT_EQ(parse_error(c.text), c.message) << c.text;
    }
    // The length bound counts characters (60 here, 90 bytes), after trimming.
    std::string sixty = "k\xCE\xA9";
    // Each pass adds two characters but three bytes: 2 + 29 * 2 = 60 characters, 3 + 29 * 3 = 90
    // bytes. A bound on bytes would be met at a different length.
    for (int k = 0; k < 29; ++k) sixty += "*\xCE\xA9";
    EXPECT_TRUE(qn::parse_quantity(sixty).ok());
    // Blanks at the ends are dropped before counting; with them the text would be 63 characters
    // long and refused.
    EXPECT_TRUE(qn::parse_quantity("  " + sixty + "\t").ok());
    std::string sixty_one = "k\xCE\xA9 ";  // one inner blank more
    for (int k = 0; k < 29; ++k) sixty_one += "*\xCE\xA9";
    // A blank beside an operator is legal, as in "m / s", so length is what refuses this text.
    EXPECT_EQ(parse_error(sixty_one), "empty or oversized unit");
}

// A unit of another dimension that begins the one spelling of the expected one
// is offered that spelling ("30 in" for a pressure: inHg); a prefix, a unit
// that several spellings begin, or none, is offered nothing.
TEST(Units, UnitOfTheKindThatAUnitBegins) {
    // The expected dimensions come from the parser itself, which keeps this test independent of
    // the order of exponents.
    const Dimension pressure = qn::parse_quantity("Pa")->dim, speed = qn::parse_quantity("m/s")->dim,
                    length = qn::parse_quantity("m")->dim, time = qn::parse_quantity("s")->dim;
    // Blanks around the unit are ignored, as " mm " shows. Empty input must give no offer,
    // although an empty string begins every spelling.
    const struct {
        const char* unit;
        Dimension expected;
        const char* offer;  // empty: none
    } cases[] = {
        {"in", pressure, "inHg"}, {" mm ", pressure, "mmHg"}, {"m", pressure, ""},  // not mPa: a prefix
        {"ft", pressure, ""},     {"m", speed, ""},          {"km", speed, ""},
        {"m", time, ""},  // not min: the rest of a word
        {"s", length, ""},        {"", pressure, ""},
    };
    for (const auto& c : cases) {
        std::optional<std::string> offer = qn::unit_of_dimension_beginning(c.unit, c.expected);
        // No offer and an empty offer both compare equal to "" here, so the table needs no
        // separate marker for "none".
        EXPECT_EQ(offer.value_or(""), c.offer) << "'" << c.unit << "'";
    }
    qn::QuantityKind kind{"pressure", "Pa", pressure};
    // The offer is a separate sentence at the end; the "ft" case below has the same message
    // without it.
    EXPECT_EQ(qn::wrong_unit_result("p", "pressure", kind, "in").message,
              "p is a pressure: its unit must be like Pa, not 'in'. Did you mean inHg?");
    EXPECT_EQ(qn::wrong_unit_result("p", "pressure", kind, "ft").message,
              "p is a pressure: its unit must be like Pa, not 'ft'.");
}

// Tests the exponent reader on its own text, then the raising of a dimension, then the parser's
// answer when a power does not fit.
TEST(Units, Exponents) {
    struct Case {
        const char* text;
        // Empty means the text must be refused; accepted values are listed in lowest terms with
        // the sign on the numerator.
        std::optional<Rational64> value;
    };
    // Decimals become fractions over a power of ten and are then reduced: 1.25 is 125/100 = 5/4.
    // Eighteen decimals fit, because 10^18 is below the 64-bit limit of about 9.22 * 10^18;
    // nineteen would need 10^19 and are refused. INT64_MIN is accepted although its magnitude is
    // one more than INT64_MAX, so the sign has to be considered when the limit is checked.
    // Exponent notation is not read.
    const Case cases[] = {
        {"2", Rational64{2, 1}},       {"-1", Rational64{-1, 1}},     {"+3", Rational64{3, 1}},
        {" 4 ", Rational64{4, 1}},     {"1/2", Rational64{1, 2}},     {" -3 / 2 ", Rational64{-3, 2}},
        {"2/4", Rational64{1, 2}},     {"1/-2", Rational64{-1, 2}},   {"0/5", Rational64{0, 1}},
        {"0.5", Rational64{1, 2}},     {"-1.25", Rational64{-5, 4}},  {".5", Rational64{1, 2}},
        {"3.", Rational64{3, 1}},      {"-0.0", Rational64{0, 1}},
        {"0.123456789012345678", Rational64{61728394506172839, 500000000000000000}},
        {"0.1234567890123456789", std::nullopt},
        {"1/0", std::nullopt},         {"/2", std::nullopt},          {"1/", std::nullopt},
        {"-/2", std::nullopt},         {"x", std::nullopt},           {"", std::nullopt},
        {"-", std::nullopt},           {".", std::nullopt},           {"1.2.3", std::nullopt},
        {"1e3", std::nullopt},         {"9223372036854775807", Rational64{INT64_MAX, 1}},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775808", Rational64{INT64_MIN, 1}},
    };
    // Compares the optionals whole, so a wrong value, a missing one and an unexpected one all fail
    // the same way.
    for (const Case& c : cases) EXPECT_EQ(qn::parse_exponent(c.text), c.value) << c.text;

    Dimension d = dim({0, 1, -2, 0, 0, 0, 0, 0});
    // Each exponent is multiplied by 3/2: metres 1 becomes 3/2, seconds -2 become -3, and an
    // untouched base stays 0/1.
    auto r = qn::raise_dimension(d, Rational64{3, 2});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exp[qn::kDimM], (Rational64{3, 2}));
    EXPECT_EQ(r->exp[qn::kDimS], (Rational64{-3, 1}));
    EXPECT_EQ(r->exp[qn::kDimKg], (Rational64{0, 1}));
    // Exponents that no longer fit 64 bits are refused, not wrapped.
    EXPECT_FALSE(qn::raise_dimension(dim({0, 4000000000, 0, 0, 0, 0, 0, 0}), Rational64{4000000000, 1}).has_value());
    // Refused for the chained caret, whatever the size of the numbers.
    EXPECT_EQ(parse_error("m^4000000000^1"), "not a unit: m^4000000000^1");
    // The product, 4e9 * 4e9 = 1.6e19, exceeds 64 bits. The parser reports that overflow as an
    // ordinary "not a unit" with the full text.
    EXPECT_EQ(parse_error("(m^4000000000)^4000000000"), "not a unit: (m^4000000000)^4000000000");
}

// Splitting a value into number and unit is a step before unit parsing. The unit text is returned
// unchecked, so "3 m/s extra" still yields a pair, and judging the unit is left to the parser.
TEST(Units, ReadInputQuantity) {
    struct Case {
        InputValue v;
        // Empty means that no number could be read at the start, or that the input is neither text
        // nor a number.
        std::optional<std::pair<double, std::string>> want;
    };
    using P = std::pair<double, std::string>;
    // An "e" without digits after it stays with the unit: "2e m" gives 2 and "e m". Thousands
    // groups need one to three digits first, then exactly three each, with the same separator
    // throughout: "1,00 m" stops at 1, "1234,567 m" at 1234, and "1,000 000" at 1000. Spaces of
    // several Unicode kinds are trimmed, and one sign is allowed, either ASCII or U+2212. "inf"
    // counts as a number, but not when it merely begins a word such as "info".
    const Case cases[] = {
        {InputValue::text("3.5 km"), P{3.5, "km"}},
        {InputValue::text("20\xC2\xB0" "C"), P{20, "\xC2\xB0" "C"}},
        {InputValue::text("5"), P{5, "m/s"}},
        {InputValue::text(".5 m"), P{0.5, "m"}},
        {InputValue::text("1e3 m"), P{1000, "m"}},
        {InputValue::text("2e m"), P{2, "e m"}},
        {InputValue::text("  -4.2e-1 kPa "), P{-0.42, "kPa"}},
        {InputValue::text("+7."), P{7, "m/s"}},
        {InputValue::text("\xC2\xA0" "3\xE2\x80\x83m\xE3\x80\x80"), P{3, "m"}},
        {InputValue::text("1E+2kg"), P{100, "kg"}},
        {InputValue::text("3 m/s extra"), P{3, "m/s extra"}},
        {InputValue::text("1_000 m"), P{1, "_000 m"}},  // the number ends where the decimal reader stops
        {InputValue::integer(7), P{7, "m/s"}},
        {InputValue::floating(2.5), P{2.5, "m/s"}},
        {InputValue::text("\xE2\x88\x92" "40 \xC2\xB0" "C"), P{-40, "\xC2\xB0" "C"}},  // U+2212 reads as "-"
        {InputValue::text(" \xE2\x88\x92" ".5e1kt"), P{-5, "kt"}},
        {InputValue::text("\xE2\x88\x92"), std::nullopt},
        {InputValue::text("\xE2\x88\x92" "-1 m"), std::nullopt},
        {InputValue::text("-\xE2\x88\x92" "1 m"), std::nullopt},
        {InputValue::text("abc"), std::nullopt},
        {InputValue::text(""), std::nullopt},
        {InputValue::text("   "), std::nullopt},
        {InputValue::text("+"), std::nullopt},
        {InputValue::text("."), std::nullopt},
        {InputValue::text("-.e5"), std::nullopt},
        {InputValue::text("inf m"), P{HUGE_VAL, "m"}},
        {InputValue::text("-Infinity"), P{-HUGE_VAL, "m/s"}},
        {InputValue::text("info"), std::nullopt},
        {InputValue::text("1,000 kg"), P{1000, "kg"}},
        {InputValue::text("10 000 m"), P{10000, "m"}},
        {InputValue::text("1,234,567.5"), P{1234567.5, "m/s"}},
        {InputValue::text("-12\xE2\x80\xAF" "345 ft"), P{-12345, "ft"}},
        {InputValue::text("1,00 m"), P{1, ",00 m"}},
        {InputValue::text("1234,567 m"), P{1234, ",567 m"}},
        {InputValue::text("1,000 000"), P{1000, "000"}},
        {InputValue::json(qn::Json::boolean(true)), std::nullopt},
        {InputValue::json(qn::Json()), std::nullopt},
        {InputValue::json(qn::Json::array()), std::nullopt},
    };
    for (const Case& c : cases) {
        // The second argument is the unit assumed when none is given, so the bare "5" comes back
        // with "m/s".
        auto got = qn::read_input_quantity(c.v, "m/s");
        // Fatal on a mismatch, because the values below are read from both optionals.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << qn::json_write(qn::input_to_json(c.v));
        if (got) {
            EXPECT_EQ(got->first, c.want->first) << qn::json_write(qn::input_to_json(c.v));
            EXPECT_EQ(got->second, c.want->second);
        }
    }
    // A number too large for a double becomes infinity and is not refused, so callers must be
    // ready for a non-finite value.
    auto huge = qn::read_input_quantity(InputValue::text("1e999 m"), "m");
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->first, HUGE_VAL);
}

// The spellings pilots and engineers type, each with the unit it reads as.
TEST(Units, SpellingsPeopleType) {
    struct Case {
        const char* text;
        const char* same_as;
    };
    // Aliases may also appear inside a larger unit ("lbs/sq ft") and may have several words. A 2
    // or 3 right after a symbol is a power, so "ft2" is "ft^2". The millibar maps to hPa, as both
    // are 100 Pa.
    const Case cases[] = {
        {"knot", "kt"},        {"knots", "kt"},          {"kts", "kt"},
        {"foot", "ft"},        {"feet", "ft"},           {"fpm", "ft/min"},
        {"lbs", "lb"},         {"mbar", "hPa"},          {"mb", "hPa"},
        {"degree", "deg"},     {"degrees", "deg"},
        {"inch", "in"},        {"inches", "in"},         {"metre", "m"},
        {"metres", "m"},       {"meter", "m"},           {"meters", "m"},
        {"second", "s"},       {"seconds", "s"},         {"kilogram", "kg"},
        {"kilograms", "kg"},   {"m2", "m^2"},            {"ft2", "ft^2"},
        {"km2", "km^2"},       {"m3", "m^3"},            {"m/s2", "m/s^2"},
        {"sq m", "m^2"},       {"sq ft", "ft^2"},        {"square metres", "m^2"},
        {"square meters", "m^2"}, {"square feet", "ft^2"}, {"square foot", "ft^2"},
        {"degrees C", "\xC2\xB0" "C"}, {"degree F", "\xC2\xB0" "F"}, {"deg C", "degC"},
        {"kts/s", "kt/s"},     {"lbs/sq ft", "lb/ft^2"},
        {"minute", "min"},
        {"minutes", "min"},    {"mins", "min"},          {"hour", "h"},
        {"hours", "h"},        {"hrs", "h"},             {"days", "day"},
        {"tonne", "t"},        {"tonnes", "t"},          {"lb/hours", "lb/h"},
        {"nautical miles", "nmi"}, {"nautical mile", "nmi"}, {"statute miles", "mi"},
        {"pounds force", "lbf"}, {"pound force/square foot", "lbf/ft^2"}, {"cubic feet", "ft^3"},
        {"cubic metre", "m^3"}, {"slugs/(cubic foot)", "slug/ft^3"}, {"fps", "ft/s"}, {"kph", "km/h"},
        {"shp", "hp"},         {"lbm/hr", "lb/h"},
    };
    for (const Case& c : cases) {
        Quantity got = parse_ok(c.text);
        // The reference spelling goes through the same parser, so this table proves agreement
        // between spellings and not the values themselves. The fixed numbers after the loop anchor
        // some of those.
        Quantity want = parse_ok(c.same_as);
        EXPECT_EQ(got.dim, want.dim) << c.text;
        EXPECT_DOUBLE_EQ(got.factor, want.factor) << c.text;
        EXPECT_EQ(got.offset, want.offset) << c.text;
    }
    EXPECT_DOUBLE_EQ(parse_ok("in").factor, 0.0254);
    // One foot per minute is 0.3048 / 60 = 0.00508 m/s.
    EXPECT_DOUBLE_EQ(parse_ok("fpm").factor, 0.00508);
    // A slug is one lbf s^2/ft, so 4.4482216152605 / 0.3048 = 14.5939 kg.
    EXPECT_NEAR(parse_ok("slug").factor, 14.593903, 1e-6);
    // a word that only begins a unit of two words is none alone
    for (const char* alone : {"nautical", "statute", "cubic", "nautical feet", "pounds force force"})
        parse_error(alone);

    // A bare C or F is a temperature only where a temperature is expected; elsewhere
    // they stay the coulomb and the farad.
    const Dimension kelvin = dim({0, 0, 0, 0, 1, 0, 0, 0});
    // The expected dimension steers the reading of a bare letter, and blanks around it are dropped
    // first.
    auto c = qn::parse_input_unit(" C ", kelvin);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->offset, 273.15);
    auto f = qn::parse_input_unit("F", kelvin);
    ASSERT_TRUE(f.ok());
    EXPECT_DOUBLE_EQ(59 * f->factor + f->offset, 288.15);
    EXPECT_EQ(parse_ok("C").dim, dim({0, 0, 1, 1, 0, 0, 0, 0}));
    // With a length expected the text still parses, as a coulomb. The expected dimension settles
    // the reading but is not enforced here, so the caller has to compare dimensions.
    EXPECT_EQ(qn::parse_input_unit("C", dim({0, 1, 0, 0, 0, 0, 0, 0}))->dim, dim({0, 0, 1, 1, 0, 0, 0, 0}));
    // The power digit must end the word and stand alone, so neither "m2x" nor "m22" is taken as a
    // power of the metre.
    EXPECT_EQ(parse_error("m2x"), "not a unit: m2x");
    EXPECT_EQ(parse_error("m22"), "not a unit: m22");
}

// Refusals that name the token: "nm" as ambiguous, an unknown one with the nearest
// known spelling (of the expected dimension when there is one).
TEST(Units, UnknownUnitsNameTheNearestSpelling) {
    struct Case {
        const char* text;
        // When empty, the text goes to parse_quantity, which knows no expected dimension;
        // otherwise to parse_input_unit.
        std::optional<std::array<int64_t, 8>> expected;
        const char* message;
    };
    const std::array<int64_t, 8> speed{0, 1, -1, 0, 0, 0, 0, 0};
    const std::array<int64_t, 8> length{0, 1, 0, 0, 0, 0, 0, 0};
    const std::array<int64_t, 8> power{1, 2, -3, 0, 0, 0, 0, 0};
    // A word that differs from the offered spelling in case alone gets the remark about case. Just
    // the faulty word is quoted, so "m/KT" names 'KT'. The offer keeps close to what was typed:
    // "KTS" leads to "kts" and not to "kt". A word near nothing known ends the message without an
    // offer.
    const Case cases[] = {
        {"nm", std::nullopt, "'nm' is ambiguous: write nmi for nautical miles"},
        {"nm", length, "'nm' is ambiguous: write nmi for nautical miles"},
        {"nm/h", std::nullopt, "'nm' is ambiguous: write nmi for nautical miles"},
        {"KT", std::nullopt, "'KT' is not a unit (units are case-sensitive): did you mean kt?"},
        {"KT", speed, "'KT' is not a unit (units are case-sensitive): did you mean kt?"},
        {"KTS", speed, "'KTS' is not a unit (units are case-sensitive): did you mean kts?"},
        {"KM", length, "'KM' is not a unit (units are case-sensitive): did you mean km?"},
        {"HPA", std::nullopt, "'HPA' is not a unit (units are case-sensitive): did you mean hPa?"},
        {"kn", speed, "'kn' is not a unit: did you mean kt?"},
        {"knts", speed, "'knts' is not a unit: did you mean knots?"},
        {"fet", length, "'fet' is not a unit: did you mean ft?"},
        {"meterz", length, "'meterz' is not a unit: did you mean meter?"},
        {"xyzzy", std::nullopt, "'xyzzy' is not a unit"},
        {"q", length, "'q' is not a unit"},
        {"m/KT", std::nullopt, "'KT' is not a unit (units are case-sensitive): did you mean kt?"},
        // The ambiguous "nm" in another case is offered the nautical mile, not a neighbour.
        {"NM", length, "'NM' is not a unit: did you mean nmi?"},
        {"NM", std::nullopt, "'NM' is not a unit: did you mean nmi?"},
        {"NM/h", std::nullopt, "'NM' is not a unit: did you mean nmi?"},
        // A two-letter token that shares only the prefix of a prefixed symbol gets no guess.
        {"PS", power, "'PS' is not a unit"},
        {"pz", power, "'pz' is not a unit"},
        {"KW", power, "'KW' is not a unit (units are case-sensitive): did you mean kW?"},
        {"kw", power, "'kw' is not a unit (units are case-sensitive): did you mean kW?"},
        {"hq", power, "'hq' is not a unit: did you mean hp?"},
    };
    for (const Case& c : cases) {
        // Both entry points must give the same kind of message, so one loop serves both.
        auto r = c.expected ? qn::parse_input_unit(c.text, dim(*c.expected)) : qn::parse_quantity(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().message, c.message) << c.text;
    }
    // Nautical miles and newton metres are still read.
    EXPECT_EQ(parse_ok("nmi").factor, 1852.0);
    // "Nm" and "nm" differ by one capital: the first is a torque or energy unit, the second is
    // refused as ambiguous. Matching without regard to case would merge them.
    EXPECT_EQ(parse_ok("Nm").dim, dim({1, 2, -2, 0, 0, 0, 0, 0}));
}

// A refusal says why as data: callers that read a unit a writer nearly meant
// (an unknown word with a spelling offered, or the ambiguous "nm") decide by it.
TEST(Units, RefusalsSayWhyAsData) {
    using qn::UnitFault;
    struct Case {
        const char* text;
        UnitFault fault;
        // True when the refusal is about one particular word; faults of grammar, length or offset
        // concern the whole text and have none.
        bool names_the_word;
        bool offers_a_unit;
    };
    // Offering a unit implies naming the word in these rows, but not the reverse: "zzzz" is named
    // with nothing to offer. "nm" and "NM" both carry an offer but have different faults, so a
    // caller can tell an ambiguous word from an unknown one.
    const Case cases[] = {
        {"", UnitFault::EmptyOrOversized, false, false},
        {"m^x", UnitFault::NotAUnit, false, false},
        {"(m/s", UnitFault::UnbalancedParenthesis, false, false},
        {"m*degC", UnitFault::OffsetCombined, false, false},
        {"degF^2", UnitFault::OffsetRaised, false, false},
        {"nm", UnitFault::Ambiguous, true, true},
        {"NM", UnitFault::UnknownWord, true, true},
        {"knts", UnitFault::UnknownWord, true, true},
        {"KT", UnitFault::UnknownWord, true, true},
        // a word near no unit; its own letters ("ambiguous", "?") decide nothing
        {"zzzz", UnitFault::UnknownWord, true, false},
        {"ambiguous", UnitFault::UnknownWord, true, false},
    };
    for (const Case& c : cases) {
        // read_unit_text returns the structured fault, whereas parse_quantity carries the finished
        // message.
        qn::UnitResult r = qn::read_unit_text(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().fault, c.fault) << c.text;
        EXPECT_EQ(r.error().names_the_word(), c.names_the_word) << c.text;
        EXPECT_EQ(r.error().offers_a_unit(), c.offers_a_unit) << c.text;
        // The wording built from the fault must match the parser's message exactly, so users see
        // the same text whichever call a caller makes.
        EXPECT_EQ(r.error().message(), qn::parse_quantity(c.text).error().message) << c.text;
    }
}
