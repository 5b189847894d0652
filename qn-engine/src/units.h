// Units of measure: reading unit texts ("km/h", "J/(mol*K)", "°C") into their
// dimension, factor to SI and offset, and splitting an entered quantity
// ("3.5 km", "20°C", a bare number) into its number and unit text.
// Everything here is a pure function.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "qn_engine.h"
#include "py/value.h"

namespace qn {

// An exponent: a reduced fraction with a positive denominator (zero is 0/1).
struct Rational64 {
    int64_t num = 0;
    int64_t den = 1;
    bool operator==(const Rational64&) const = default;
};

// Exponents of kg, m, s, A, K, mol, cd, rad, in this order. Being always reduced,
// two dimensions are equal exactly when their exponent pairs are.
struct Dimension {
    std::array<Rational64, 8> exp{};
    bool operator==(const Dimension&) const = default;
    // Whole-number exponents in the order above; texts beyond 8 are not allowed.
    static Dimension whole(std::array<int64_t, 8> e);
};

enum DimensionIndex : size_t { kDimKg, kDimM, kDimS, kDimA, kDimK, kDimMol, kDimCd, kDimRad };

// One row of the unit symbol table.
struct UnitEntry {
    std::array<int64_t, 8> exp{};
    double factor = 1.0;   // SI value of one of the unit
    bool prefixable = false;
};

// What a unit text reads as: a value v in the unit is v * factor + offset in SI.
struct Quantity {
    Dimension dim;
    double factor = 1.0;
    double offset = 0.0;  // 273.15 for degrees Celsius, 459.67 * 5/9 for degrees Fahrenheit, 0 otherwise
};

// The fixed, case-sensitive symbol table ("m", "kg", "Pa", "mmHg", "kt", ...).
std::optional<UnitEntry> unit_symbol(std::string_view symbol);

// Replacement text of one character of a unit text: "²" -> "^2", "³" -> "^3",
// "·" and "⋅" -> "*", "−" -> "-"; any other character unchanged.
std::string normalize_unit_text(char32_t c);

// Why a unit text reads as no unit.
enum class UnitFault {
    EmptyOrOversized,       // "empty or oversized unit"
    NotAUnit,               // "not a unit: {text}"
    UnknownWord,            // "'{word}' is not a unit", with the nearest known spelling when there is one
    Ambiguous,              // "'{word}' is ambiguous: write {instead} for nautical miles"
    UnbalancedParenthesis,  // "unbalanced parenthesis"
    OffsetCombined,         // "an offset unit cannot be combined with another unit"
    OffsetRaised,           // "an offset unit cannot be raised to a power"
};

// A refused unit text: the fault and what its message names. The message is
// rendered from these alone, so callers decide by the fault, never by the text.
struct UnitError {
    UnitFault fault = UnitFault::NotAUnit;
    std::string text;        // NotAUnit: the whole unit text; UnknownWord, Ambiguous: the word
    std::string instead;     // UnknownWord: the nearest known spelling (may be empty); Ambiguous: the unit to write
    bool case_only = false;  // UnknownWord: `instead` differs from the word only in case

    // "'kn' is not a unit: did you mean kt?" and the other messages above.
    std::string message() const;
    // The message names the word written (an unknown or an ambiguous one).
    bool names_the_word() const { return fault == UnitFault::UnknownWord || fault == UnitFault::Ambiguous; }
    // The message offers the unit to write in its place: the writer meant a unit.
    bool offers_a_unit() const {
        return fault == UnitFault::Ambiguous || (fault == UnitFault::UnknownWord && !instead.empty());
    }
};

// A unit text read: its quantity, or why it is none.
class [[nodiscard]] UnitResult {
public:
    UnitResult(Quantity q) : v_(std::in_place_index<0>, q) {}
    UnitResult(UnitError e) : v_(std::in_place_index<1>, std::move(e)) {}
    explicit operator bool() const { return v_.index() == 0; }
    const Quantity& operator*() const { return std::get<0>(v_); }
    const Quantity* operator->() const { return &std::get<0>(v_); }
    const UnitError& error() const& { return std::get<1>(v_); }
    UnitError&& error() && { return std::get<1>(std::move(v_)); }
    // The same result with the refusal as a ValueError of its message.
    PyResult<Quantity> py() const;

private:
    std::variant<Quantity, UnitError> v_;
};

// A whole unit text (no number). Besides the symbols it reads the spellings
// people type: "knots", "feet", "fpm", "lbs", "mbar", "degrees", "inches",
// "m2", "sq ft", "square metres", "degrees C". A refusal says why (UnitError):
// the unknown word is offered the nearest known spelling (" (units are
// case-sensitive)" when only the case differs), and "nm" is refused as
// ambiguous.
UnitResult read_unit_text(std::string_view unit_text);
// The same, with the refusal as a ValueError of its message.
PyResult<Quantity> parse_quantity(std::string_view unit_text);

// The unit of an input whose kind has the expected dimension: as read_unit_text,
// but a bare "C" or "F" of a temperature means degrees Celsius or Fahrenheit, and
// the hint for an unknown unit offers spellings of the expected dimension only.
UnitResult read_input_unit_text(std::string_view unit_text, const Dimension& expected);
PyResult<Quantity> parse_input_unit(std::string_view unit_text, const Dimension& expected);
// For a unit of another dimension than the expected one, the one spelling of the
// expected dimension that the unit begins ("in" in a pressure: inHg; "mm":
// mmHg); none when no spelling or several do.
std::optional<std::string> unit_of_dimension_beginning(std::string_view unit_text, const Dimension& expected);

// The two levels of the unit grammar, over the tokens of a normalised unit text;
// both advance pos. `text` is the caller's unit text, used in messages only.
PyResult<Quantity> parse_unit_product(const std::vector<std::string>& tokens, size_t& pos, std::string_view text);
PyResult<Quantity> parse_unit(const std::vector<std::string>& tokens, size_t& pos, std::string_view text);

// "2", "-1", "1/2", " -3 / 2 ", "0.5", "-1.25" -> reduced fractions; none otherwise.
std::optional<Rational64> parse_exponent(std::string_view text);

// Every exponent multiplied by p; none when a result does not fit 64 bits.
std::optional<Dimension> raise_dimension(const Dimension& d, Rational64 p);

// An entered quantity: a JSON integer or double in the default unit, or a text
// "<number> [unit]" ("3.5 km", "20°C", ".5 m", "1e3 m", "−40 °C" with the minus
// sign U+2212); none for anything else.
// The returned unit text is the default when none is written.
std::optional<std::pair<double, std::string>> read_input_quantity(const InputValue& v, std::string_view default_unit);

}  // namespace qn
