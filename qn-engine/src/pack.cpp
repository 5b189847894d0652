/*
 * Turns the pack's JSON text into a Pack and looks up its procedures and relations by key.
 * load_pack parses the text once and walks the tree section by section, handing each kind,
 * relation and procedure to its own reader; an error from one of them ends the whole load. Kinds
 * and relations must be there, while procedures, labels and forms may be missing. Small field
 * helpers under the readers turn absent or mistyped members into defaults, so the errors come from
 * missing structure, bad exponents, bad defaults and expressions that cannot be read.
 */
#include "pack.h"

#include <charconv>
#include <cmath>

#include "num.h"
#include "py/py.h"

namespace qn {

namespace {

// ---- reading rules: a missing member reads as null, and mistyped values as defaults

std::string text_field(const Json& obj, std::string_view key) {
    const Json& v = obj[key];
    return v.is_string() ? v.text() : std::string();
}

// Keeps an empty string apart from a missing one, which text_field cannot do: "" gives a value,
// while null or a number gives nullopt.
std::optional<std::string> optional_text(const Json& obj, std::string_view key) {
    const Json& v = obj[key];
    if (v.is_string()) return v.text();
    return std::nullopt;
}

// Elements that are not strings are dropped and later ones move down, so ["a", 3, "b"] gives two
// entries with "b" at index 1.
std::vector<std::string> text_list(const Json& obj, std::string_view key) {
    std::vector<std::string> out;
    const Json& v = obj[key];
    if (!v.is_array()) return out;
    for (const Json& e : v.items())
        if (e.is_string()) out.push_back(e.text());
    return out;
}

// dflt stands in for a missing member and for a mistyped one alike; the number 1 or the string
// "true" does not count as true.
bool flag(const Json& obj, std::string_view key, bool dflt) {
    const Json& v = obj[key];
    return v.is_bool() ? v.as_bool() : dflt;
}

std::optional<NumberBound> number_bound(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    // The integer reading comes first so that a bound of 6 is shown as "6"; only numbers it
    // refuses go through the double and float_repr.
    if (auto i = v.number_as_int64()) return NumberBound{static_cast<double>(*i), std::to_string(*i)};
    auto d = v.number_as_double();
    // A number without a finite double value leaves the input unbounded on this side instead of
    // failing the load.
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return NumberBound{*d, float_repr(*d)};
}

// Reads the number's own text instead of going through a double, which would round large values.
// "12" gives 12; "1.5" and "1e3" give nullopt because from_chars stops at the point or the letter.
std::optional<uint64_t> length_bound(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    std::string_view t = v.text();
    // from_chars takes no plus sign, so one is removed here; a second sign is refused by the next
    // test.
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty() || t[0] == '-' || t[0] == '+') return std::nullopt;
    uint64_t u = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), u);
    // The error code catches a value above the uint64_t range, and the pointer test catches
    // characters left over after the digits.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return u;
}

// ---- kinds

PyResult<QuantityKind> read_kind(const std::string& name, const Json& obj) {
    QuantityKind k;
    k.name = name;
    std::vector<std::string> dim = text_list(obj, "dim");
    // At most eight exponents are read. A shorter list leaves the remaining ones at the values
    // Dimension starts with, and entries past the eighth are ignored without being parsed.
    for (size_t i = 0; i < dim.size() && i < 8; ++i) {
        auto e = parse_exponent(dim[i]);
        if (!e) return PyError::value("bad dimension of " + name);
        k.dim.exp[i] = *e;
    }
    k.unit = text_field(obj, "unit");
    k.difference = flag(obj, "difference", false);
    k.by_weight = flag(obj, "by_weight", false);
    return k;
}

// ---- relations

PyResult<SymbolDefault> read_default(const Json& d, const std::string& relation_key) {
    SymbolDefault out;
    const Json& v = d["value"];
    if (v.is_number()) {
        auto x = v.number_as_double();
        out.value = x && std::isfinite(*x) ? *x : 0.0;
    } else if (v.is_string()) {
        // The decimal reader also takes "inf" and "nan", so a default given as a string may be
        // non-finite, unlike one given as a number. A refused text fails the load with that
        // reader's message.
        auto x = parse_decimal_text(v.text());
        if (!x) return PyError::value(float_parse_error(v.text()));
        out.value = *x;
    } else {
        return PyError::value(relation_key + ": bad default");
    }
    out.unit = text_field(d, "unit");
    out.assumption = optional_text(d, "assumption");
    out.unless = text_list(d, "unless");
    return out;
}

// alt and variants are read only when they have the expected JSON type. The other three members go
// to their expression readers whatever they hold, so those readers decide about a missing one.
PyResult<RelationForm> read_form(const Json& obj) {
    RelationForm f;
    if (const Json& alt = obj["alt"]; alt.is_object()) {
        QN_TRY(ExprNode a, read_expr_node(alt));
        f.alt = std::move(a);
    }
    if (const Json& var = obj["variants"]; var.is_array()) {
        QN_TRY(auto vs, read_term_list(var));
        f.variants = std::move(vs);
    }
    QN_TRY(ExprNode form, read_expr_node(obj["form"]));
    f.form = std::move(form);
    QN_TRY(auto terms, read_term_list(obj["terms"]));
    f.terms = std::move(terms);
    QN_TRY(auto bounded, read_term_list(obj["bounded_terms"]));
    f.bounded_terms = std::move(bounded);
    return f;
}

PyResult<Relation> read_relation(const Json& obj) {
    Relation r;
    const Json& symbols = obj["symbols"];
    if (!symbols.is_object()) return PyError::value("no symbols");
    const std::string key = text_field(obj, "key");
    // "order" decides which symbols the relation gets and in what sequence. An entry of "symbols"
    // that is not listed here is left out, and a listed name without an entry fails the load.
    for (const std::string& name : text_list(obj, "order")) {
        const Json* s = symbols.find(name);
        if (!s) return PyError::value(key + ": no symbol " + name);
        RelationSymbol sym;
        sym.name = name;
        if (const Json& d = (*s)["default"]; d.is_object()) {
            QN_TRY(SymbolDefault def, read_default(d, key));
            sym.default_value = std::move(def);
        }
        sym.role = text_field(*s, "role");
        // A mistyped role also reads as empty and so becomes "plain"; sign is treated the same way
        // with "any".
        if (sym.role.empty()) sym.role = "plain";
        sym.sign = text_field(*s, "sign");
        if (sym.sign.empty()) sym.sign = "any";
        sym.kind = text_field(*s, "kind");
        sym.desc = text_field(*s, "desc");
        r.symbols.push_back(std::move(sym));
    }
    const Json& forms = obj["forms"];
    if (!forms.is_object()) return PyError::value("no forms");
    for (const JsonMember& m : forms.members()) {
        if (!m.value.is_array()) return PyError::value("bad forms");
        std::vector<RelationForm> list;
        for (const Json& e : m.value.items()) {
            QN_TRY(RelationForm f, read_form(e));
            list.push_back(std::move(f));
        }
        // The list is stored only once all its forms have been read; if a symbol occurs twice
        // among the members, the later list replaces the earlier.
        r.forms[m.key] = std::move(list);
    }
    r.key = key;
    r.name = text_field(obj, "name");
    r.equation = text_field(obj, "equation");
    r.lhs = text_field(obj, "lhs");
    r.assumptions = text_list(obj, "assumptions");
    r.requires_ = text_list(obj, "requires");
    r.excludes = text_list(obj, "excludes");
    r.dimensions_consistent = flag(obj, "dimensions_consistent", false);
    QN_TRY(auto rt, read_term_list(obj["residual_terms"]));
    r.residual_terms = std::move(rt);
    QN_TRY(auto rb, read_term_list(obj["residual_bounded"]));
    r.residual_bounded = std::move(rb);
    r.family = text_field(obj, "family");
    r.examples = text_list(obj, "examples");
    return r;
}

// ---- procedures

PyResult<Procedure> read_procedure(const Json& obj) {
    Procedure p;
    if (const Json& inputs = obj["inputs"]; inputs.is_array()) {
        for (const Json& e : inputs.items()) {
            InputSpec in;
            in.symbol = text_field(e, "symbol");
            in.kind = text_field(e, "kind");
            in.meaning = text_field(e, "meaning");
            // An input is required unless the pack says false, in contrast to the other flags
            // here, which default to false.
            in.required = flag(e, "required", true);
            in.type = text_field(e, "type");
            in.choices = text_list(e, "choices");
            in.min = number_bound(e["min"]);
            in.max = number_bound(e["max"]);
            in.min_length = length_bound(e["min_length"]);
            in.max_length = length_bound(e["max_length"]);
            p.inputs.push_back(std::move(in));
        }
    }
    if (const Json& outputs = obj["outputs"]; outputs.is_array()) {
        for (const Json& e : outputs.items()) {
            OutputSpec out;
            if (const Json& x = e["expr"]; !x.is_null()) {
                QN_TRY(ExprNode n, read_expr_node(x));
                out.expr = std::move(n);
            }
            out.symbol = text_field(e, "symbol");
            out.kind = text_field(e, "kind");
            out.meaning = text_field(e, "meaning");
            p.outputs.push_back(std::move(out));
        }
    }
    if (const Json& conditions = obj["conditions"]; conditions.is_array()) {
        for (const Json& e : conditions.items()) {
            Condition c;
            c.text = text_field(e, "text");
            QN_TRY(ExprNode diff, read_expr_node(e["diff"]));
            c.diff = std::move(diff);
            // The operator is stored as written; an unknown or empty one does not fail the load.
            c.op = text_field(e, "op");
            p.conditions.push_back(std::move(c));
        }
    }
    if (const Json& equations = obj["equations"]; equations.is_array()) {
        for (const Json& e : equations.items()) {
            QN_TRY(ExprNode lhs, read_expr_node(e["lhs"]));
            QN_TRY(ExprNode rhs, read_expr_node(e["rhs"]));
            p.equations.push_back(Equation{std::move(lhs), std::move(rhs)});
        }
    }
    p.key = text_field(obj, "key");
    p.name = text_field(obj, "name");
    p.method = text_field(obj, "method");
    p.primary = text_field(obj, "primary");
    p.assumptions = text_list(obj, "assumptions");
    p.structured_example = text_field(obj, "structured_example");
    p.native = flag(obj, "native", false);
    p.topic = text_field(obj, "topic");
    p.keywords = text_list(obj, "keywords");
    p.templates = text_list(obj, "templates");
    p.questions = text_list(obj, "questions");
    return p;
}

}  // namespace

PyResult<Pack> load_pack(std::string_view text) {
    QN_TRY(Json root, json_parse(text));
    Pack pack;

    const Json& kinds = root["kinds"];
    if (!kinds.is_object()) return PyError::value("no kinds");
    for (const JsonMember& m : kinds.members()) {
        QN_TRY(QuantityKind k, read_kind(m.key, m.value));
        // Assignment through the map means that the last of several kinds with one name wins.
        pack.kinds[m.key] = std::move(k);
    }

    const Json& relations = root["relations"];
    if (!relations.is_array()) return PyError::value("no relations");
    for (const Json& e : relations.items()) {
        QN_TRY(Relation r, read_relation(e));
        pack.relations.push_back(std::move(r));
    }

    if (const Json& procedures = root["procedures"]; procedures.is_array()) {
        pack.procedures.reserve(procedures.items().size());
        for (const Json& e : procedures.items()) {
            QN_TRY(Procedure p, read_procedure(e));
            pack.procedures.push_back(std::move(p));
        }
    }

    if (const Json& labels = root["labels"]; labels.is_object()) {
        for (const JsonMember& m : labels.members()) {
            // A label must be a pair of kind and role. Any other shape is skipped, where a
            // malformed relation would end the load.
            if (!m.value.is_array() || m.value.size() != 2) continue;
            const Json& k = m.value[size_t{0}];
            const Json& r = m.value[size_t{1}];
            pack.labels[m.key] = Label{k.is_string() ? k.text() : std::string(), r.is_string() ? r.text() : std::string()};
        }
    }

    pack.model = text_field(root, "model");
    pack.distribution = text_field(root, "distribution");
    pack.version = text_field(root, "version");
    pack.terms = root["terms"];
    if (const Json& forms = root["forms"]; forms.is_array()) pack.forms = forms.items();
    return pack;
}

// A linear search whose result points into the vector, so it is valid only while the vector lives
// and is not changed. Loading does not refuse duplicate keys; the first one is found.
const Procedure* find_procedure(const std::vector<Procedure>& procedures, std::string_view key) {
    for (const Procedure& p : procedures)
        if (p.key == key) return &p;
    return nullptr;
}

const Relation* find_relation(const std::vector<Relation>& relations, std::string_view key) {
    for (const Relation& r : relations)
        if (r.key == key) return &r;
    return nullptr;
}

}  // namespace qn
