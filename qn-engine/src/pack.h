// The solver pack: the declarative description of one model (its procedures,
// formula relations, quantity kinds, labels, terms and documented questions)
// and its loader. A Pack is built once per process, then read by any number of
// threads without locks; the model record pairs it with the model's native entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expr.h"
#include "json.h"
#include "py/value.h"
#include "units.h"

namespace qn {

// A quantity kind: its SI unit text and dimension.
struct QuantityKind {
    std::string name;  // "acceleration", "temperature_difference"
    std::string unit;  // SI unit as written: "m/s^2"
    Dimension dim;
    bool difference = false;  // a temperature difference: "°C" adds no offset
    bool by_weight = false;   // may be stated by weight: "0.6 1/h" for a fuel consumption
};

// A phrase of the question reader: its quantity kind and role.
struct Label {
    std::string kind;
    std::string role;
};

// An input bound: its value and its text as messages show it ("6", "0.5").
struct NumberBound {
    double value = 0.0;
    std::string text;
};

struct InputSpec {
    std::string symbol;
    std::string kind;     // quantity kind name, or "number"
    std::string meaning;
    bool required = true;
    std::string type;     // "number" (also when empty), "integer", "choice", "boolean", "text", "vector", "matrix", "edges"
    std::vector<std::string> choices;
    std::optional<NumberBound> min, max;
    std::optional<uint64_t> min_length, max_length;
};

struct OutputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::optional<ExprNode> expr;  // computes the output of a procedure without native code
};

struct Condition {
    std::string text;  // in words
    ExprNode diff;     // compared with zero
    std::string op;    // ">", "<", ">=", "<=", "!="
};

struct Equation {
    ExprNode lhs, rhs;
};

struct Procedure {
    std::string key, name, method, primary;
    std::vector<InputSpec> inputs;
    std::vector<OutputSpec> outputs;
    std::vector<Condition> conditions;
    std::vector<Equation> equations;
    std::vector<std::string> assumptions;
    std::string structured_example;
    std::string topic;
    std::vector<std::string> keywords, templates, questions;
    bool native = false;
};

struct SymbolDefault {
    std::string unit;
    std::vector<std::string> unless;
    std::optional<std::string> assumption;
    double value = 0.0;
};

struct RelationSymbol {
    std::string name;
    std::string kind;
    std::string role;  // "plain" when empty in the pack
    std::string sign;  // "any" when empty in the pack
    std::string desc;
    std::optional<SymbolDefault> default_value;
};

struct RelationForm {
    std::vector<ExprNode> variants;
    std::vector<ExprNode> terms;
    std::vector<ExprNode> bounded_terms;
    ExprNode form;
    std::optional<ExprNode> alt;
};

// A formula capability, solved by the engine itself.
struct Relation {
    std::string key, name, equation, lhs;
    std::vector<RelationSymbol> symbols;  // in the pack's "order"
    std::vector<std::string> assumptions, requires_, excludes;  // "requires" is a keyword
    std::vector<ExprNode> residual_terms, residual_bounded;
    std::string family;
    std::vector<std::string> examples;
    std::unordered_map<std::string, std::vector<RelationForm>> forms;  // by the symbol they solve for
    bool dimensions_consistent = false;

    const RelationSymbol* find_symbol(std::string_view n) const {
        for (const RelationSymbol& s : symbols)
            if (s.name == n) return &s;
        return nullptr;
    }
};

struct Pack {
    std::string model, distribution, version;
    std::vector<Relation> relations;
    std::vector<Procedure> procedures;
    std::vector<Json> forms;  // documented questions, as JSON
    Json terms;               // the question reader's terms, as JSON (null when absent)
    std::unordered_map<std::string, QuantityKind> kinds;
    std::unordered_map<std::string, Label> labels;

    const QuantityKind* find_kind(std::string_view name) const {
        auto it = kinds.find(std::string(name));
        return it == kinds.end() ? nullptr : &it->second;
    }
};

// Builds a Pack from the pack's JSON text; the failure's message is the loader's
// ("no kinds", "bad dimension of {}", "no relations", ..., or the JSON reader's).
PyResult<Pack> load_pack(std::string_view text);

// The first procedure whose key equals key byte for byte, or nullptr.
const Procedure* find_procedure(const std::vector<Procedure>& procedures, std::string_view key);
// The same for relations.
const Relation* find_relation(const std::vector<Relation>& relations, std::string_view key);

}  // namespace qn
