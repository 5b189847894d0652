// Values the question states that the capability assumes: "Take r0 = 6356.766 km"
// of a geopotential height, "a recovery factor of 1" of a total temperature.
#include <cmath>

#include "ask_reader_internal.h"

namespace qn::reader {

namespace {

// The words that stand between a value and its name: "r0 = 6356766 m", "recovery
// factor of 1", "(recovery factor 1)".
bool between_name_and_value(const Token& t) {
    const std::string_view w = t.raw;
    return w == "=" || w == ":" || w == "(" || t.lower == "of" || t.lower == "is" || t.lower == "as" || t.lower == "be";
}

// The name written before the number at p: the word, as the name of its Greek
// letter; empty where no word stands there.
std::string name_before(const std::vector<Token>& tokens, size_t p) {
    size_t k = p;
    while (k > 0 && between_name_and_value(tokens[k - 1])) --k;
    if (k == 0 || tokens[k - 1].kind != TokenKind::Word) return {};
    return greek_letter_name(tokens[k - 1].lower);
}

struct AssumedValue {
    std::string name;
    double value = 0.0;  // in SI units where a unit is written
    std::optional<Quantity> unit;
};

}  // namespace

// A value by the same name and of the same size as one the capability's assumptions
// state (to the last digit written) is that assumption: no input takes it, and it is no
// value left unplaced. A value of another size is left to the other steps, and unplaced.
void Reader::assumed_values() {
    std::vector<AssumedValue> assumed;
    for (const std::string& a : proc.assumptions) {
        const std::vector<Token>& at = model_text_tokens(a);
        for (size_t k = 0; k < at.size(); ++k) {
            if (at[k].kind != TokenKind::Number) continue;
            AssumedValue v{name_before(at, k), at[k].value, std::nullopt};
            if (v.name.empty()) continue;
            if (std::optional<UnitReading> u = read_unit_after_number(at, at.size(), k)) {
                v.value = v.value * u->quantity.factor + u->quantity.offset;
                v.unit = u->quantity;
            }
            assumed.push_back(std::move(v));
        }
    }
    if (assumed.empty()) return;
    for (size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || used[p]) continue;
        const std::string name = name_before(tokens, p);
        if (name.empty()) continue;
        // (a name that one of the capability's inputs has is that input's)
        size_t named = p;
        while (named > 0 && between_name_and_value(tokens[named - 1])) --named;
        if (input_named(tokens[named - 1])) continue;
        const std::optional<UnitReading> unit = unit_after(p);
        for (const AssumedValue& v : assumed) {
            if (v.name != name) continue;
            double x = tokens[p].value, step = half_last_digit(tokens[p].raw);
            if (v.unit) {
                if (!unit || !(unit->quantity.dim == v.unit->dim)) continue;
                x = x * unit->quantity.factor + unit->quantity.offset;
                step *= unit->quantity.factor;
            } else if (unit && !is_dimensionless(unit->quantity.dim)) {
                continue;
            }
            if (!(std::fabs(x - v.value) <= step + 1e-12 * std::fabs(v.value))) continue;
            for (size_t k = named - 1; k < value_end(p); ++k) used[k] = true;
            break;
        }
    }
}

}  // namespace qn::reader
