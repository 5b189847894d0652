// The numeric health checks of a formula relation's solution: which stored
// solution to trust, its polish against the formula, sign requirements, the
// residual check, several values, values beyond the doubles and cancellation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr.h"
#include "pack.h"

namespace qn {

struct SolveOutcome {
    enum class Kind : uint8_t {
        Solved, GivenOutOfRange, Inadmissible, NoRealValue, SeveralValues, OutOfRange, Unreliable, ImpossibleMagnitude
    };
    Kind kind = Kind::NoRealValue;
    std::string name{};            // the symbol concerned
    double value = 0.0;            // Solved: the value; GivenOutOfRange: the given value
    double bound = 0.0;            // Solved: absolute error bound (may be +inf)
    std::vector<double> values{};  // Inadmissible: rejected values; SeveralValues: the admissible ones
    double exponent = 0.0;         // OutOfRange, ImpossibleMagnitude: decimal exponent
    double sign = 1.0;             // ImpossibleMagnitude
};

SolveOutcome solve_relation(const Relation& rel, const std::string& target, const Bindings& bindings);
// (residual, bound) of the relation's residual terms at the bindings; none when a term fails.
std::optional<std::pair<double, double>> relation_residual(const Relation& rel, const Bindings& bindings);
// The words for a failed solve; display: symbol -> the text the value was stated as.
std::string no_solution_message(const std::vector<RelationSymbol>& symbols, const Pack& pack, const SolveOutcome& o,
                                const std::vector<std::pair<std::string, std::string>>& display);
// The outcome code of a failed solve.
std::string_view solve_outcome_code(SolveOutcome::Kind k);
// format_sig with 4 digits, then " " and the unit when there is one.
std::string value_with_unit(double value, std::string_view unit);
// A given name, a kind ("kind/role", or a kind written with blanks in any case),
// a label phrase or a meaning resolved to one symbol's name.
std::optional<std::string> resolve_quantity_name(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                                 std::string_view text);

}  // namespace qn
