// Constructors of values, error texts, type names, value_to_i64 and truthiness.
#include "py/value.h"

#include <unicode/uchar.h>

#include "py/hooks.h"
#include "py/utf8.h"
#include "pysym.h"

namespace qn {

// Supplies the prefix that PyError::debug_text puts before the message. The switch has no default,
// so compiler warnings can point out an enumerator added without a name.
const char* error_kind_name(ErrorKind k) {
    switch (k) {
        case ErrorKind::Value: return "Value";
        case ErrorKind::ZeroDivision: return "ZeroDivision";
        case ErrorKind::Overflow: return "Overflow";
        case ErrorKind::Type: return "Type";
        case ErrorKind::Key: return "Key";
        case ErrorKind::Index: return "Index";
        case ErrorKind::Unsupported: return "Unsupported";
        case ErrorKind::Other: return "Other";
    }
    return "Other";
}

namespace {

// Characters written as \u{..} in a debug literal: controls, format, unassigned,
// private use, surrogates and every separator but the plain blank.
bool debug_escaped(char32_t c) {
    if (c == U' ') return false;
    int8_t cat = u_charType(static_cast<UChar32>(c));
    switch (cat) {
        case U_CONTROL_CHAR: case U_FORMAT_CHAR: case U_UNASSIGNED: case U_PRIVATE_USE_CHAR:
        case U_SURROGATE: case U_SPACE_SEPARATOR: case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Kinds without a message give the bare name, such as ZeroDivision. The others keep the
// parentheses and quotes even when the message is empty, as in Value("").
std::string PyError::debug_text() const {
    std::string out = error_kind_name(kind);
    if (!has_message()) return out;
    out += "(\"";
    std::string_view s = message;
    size_t i = 0;
    while (i < s.size()) {
        // Remembers the first byte of the character so the default branch can copy its original
        // bytes. A malformed byte decodes to U+FFFD, which is not escaped, so that raw byte is
        // copied unchanged.
        size_t start = i;
        char32_t c = utf8_next(s, i);
        switch (c) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            case U'\0': out += "\\0"; break;
            default:
                if (debug_escaped(c)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.append(s.substr(start, i - start));
                }
        }
    }
    out += "\")";
    return out;
}

const char* kind_type_name(Kind k) {
    switch (k) {
        case Kind::None: return "NoneType";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::BigInt: return "int";
        case Kind::Float: return "float";
        case Kind::Complex: return "complex";
        case Kind::Fraction: return "Fraction";
        case Kind::Str: return "str";
        case Kind::List: return "list";
        case Kind::Tuple: return "tuple";
        case Kind::Dict: return "dict";
        case Kind::Set: return "set";
        case Kind::Function: return "function";
        case Kind::Pattern: return "re.Pattern";
        case Kind::Match: return "re.Match";
        case Kind::Expr: return "Expr";
        case Kind::Poly: return "Poly";
        case Kind::Mpf: return "mpf";
    }
    return "object";
}

PyValue clone_value(const PyValue& v) { return v; }

PyValue tuple_value(std::vector<PyValue> items) {
    auto* o = new TupleObj();
    o->items = std::move(items);
    // adopt takes over the single reference a new object starts with and adds none, so the result
    // is its sole owner. The tag must match the object's type, because the accessors cast without
    // checking.
    return PyValue::adopt(Kind::Tuple, o);
}

// The bytes are copied into the new object, so the view need not outlive the call.
PyValue str_value(std::string_view utf8) { return PyValue::adopt(Kind::Str, new StrObj(std::string(utf8))); }

PyValue list_value(std::vector<PyValue> items) {
    auto* o = new ListObj();
    o->items = std::move(items);
    return PyValue::adopt(Kind::List, o);
}

PyValue dict_value(std::vector<std::pair<PyValue, PyValue>> pairs) {
    auto* o = new DictObj();
    // Pairs are stored in the order given and no key is looked up, so a repeated key would stay in
    // the dict twice.
    o->items = std::move(pairs);
    return PyValue::adopt(Kind::Dict, o);
}

PyValue set_value(std::vector<PyValue> items) {
    auto* o = new SetObj();
    o->items = std::move(items);
    return PyValue::adopt(Kind::Set, o);
}

PyValue float_list_value(std::span<const double> xs) {
    std::vector<PyValue> items;
    items.reserve(xs.size());
    for (double x : xs) items.push_back(PyValue::floating(x));
    return list_value(std::move(items));
}

PyValue function_value(PyCallable* callable) { return PyValue::adopt(Kind::Function, callable); }

// Accepts by tag, not by numeric value: True gives 1, but the float 2.0 is a Type error. A BigInt
// is refused without looking at its size, so a number that fits 64 bits passes only when stored as
// Int.
PyResult<int64_t> value_to_i64(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool: return int64_t{v.as_bool() ? 1 : 0};
        case Kind::Int: return v.as_int();
        case Kind::BigInt: return PyError::unsupported("an integer beyond 64 bits");
        default: return PyError::type("an integer is required");
    }
}

bool value_truthy(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: return false;
        case Kind::Bool: return v.as_bool();
        case Kind::Int: return v.as_int() != 0;
        // The number itself is not examined, which relies on zero being held as Int and not as
        // BigInt.
        case Kind::BigInt: return true;
        case Kind::Float: return v.as_float() != 0.0;  // NaN compares unequal: true
        case Kind::Complex: return v.real() != 0.0 || v.imag() != 0.0;
        case Kind::Fraction: return sgn(v.fraction()) != 0;
        case Kind::Str: return !v.str().empty();
        // Reading the length needs no borrow of its own: it cannot observe a half-done change.
        case Kind::List: return !v.list().items.empty();
        case Kind::Tuple: return !v.tuple().items.empty();
        case Kind::Dict: return !v.dict().items.empty();
        case Kind::Set: return !v.set().items.empty();
        case Kind::Function: case Kind::Pattern: case Kind::Match: return true;
        case Kind::Expr: {
            // An expression is false only when expr_rational yields a number and that number is
            // zero. One that yields no rational counts as true.
            auto r = expr_rational(v);
            return !(r && sgn(*r) == 0);
        }
        // A Poly with symbolic coefficients is zero only when that form is empty too.
        case Kind::Poly: {
            // The pointer may be null, so it is tested before use. With no coefficients and no
            // symbolic form, the Poly is false.
            const std::vector<PyValue>* symbolic = poly_symbolic_form(v);
            return !poly_coefficients(v).empty() || (symbolic && !symbolic->empty());
        }
        case Kind::Mpf: return !mpf_value_is_zero(v);
    }
    return true;
}

}  // namespace qn
