/*
 * Turns an explanation template and a run's JSON data into finished text. The template is scanned
 * left to right; after an opening brace the text is tried first as a placeholder, then as a choice
 * between three wordings, and is otherwise kept as it stands. Both parsers report how many
 * characters they used, which is how the scan finds its next position. Values are looked up by
 * name in the data and put into words by a function that calls itself for arrays and objects. One
 * value that cannot be written makes the whole result empty.
 */
#include "explain.h"

#include <cmath>
#include <limits>

#include "num.h"

namespace qn {

namespace {

bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }

// Text that does not parse becomes NaN, which the choice code in fill_template tests for.
double number_value(const Json& j) {
    auto d = parse_decimal_text(j.text());
    return d ? *d : std::numeric_limits<double>::quiet_NaN();
}

// The entry found may be of any JSON kind, so callers check that it is an object before reading
// members from it.
const Json* find_entry(const Json& data, std::string_view member, std::string_view name) {
    const Json* group = data.find(member);
    if (!group || !group->is_object()) return nullptr;
    return group->find(name);
}

// The number of an output, else of an input; NaN when there is none.
double value_of(const Json& data, std::string_view name) {
    // An output hides an input of the same name, even when that output holds no number.
    const Json* entry = find_entry(data, "outputs", name);
    if (!entry) entry = find_entry(data, "inputs", name);
    const Json* value = entry && entry->is_object() ? entry->find("value") : nullptr;
    return value && value->is_number() ? number_value(*value) : std::nan("");
}

}  // namespace

// For "cmp:x:0|a|b|c}" the closing brace is at index 13, the body is "x:0|a|b|c", the name is x,
// the limit 0 and the length 14.
std::optional<Choice> parse_choice(std::string_view rest) {
    constexpr std::string_view head = "cmp:";
    if (rest.substr(0, head.size()) != head) return std::nullopt;
    size_t close = rest.find('}');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = rest.substr(head.size(), close - head.size());
    size_t colon = body.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view name = body.substr(0, colon);
    if (name.empty() || !ident_start(name[0])) return std::nullopt;
    for (char c : name)
        if (!ident_char(c)) return std::nullopt;
    std::string_view tail = body.substr(colon + 1);
    size_t bar = tail.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view limit_text = tail.substr(0, bar);
    Choice c;
    c.name = std::string(name);
    // The limit is tried as a number before it is tried as a name. One that parses but is infinite
    // or NaN rejects the choice instead of being read as a name.
    if (std::optional<double> limit = parse_decimal_text(limit_text)) {
        if (!std::isfinite(*limit)) return std::nullopt;
        c.limit = *limit;
    } else {
        if (limit_text.empty() || !ident_start(limit_text[0])) return std::nullopt;
        for (char ch : limit_text)
            if (!ident_char(ch)) return std::nullopt;
        c.limit_name = std::string(limit_text);
    }
    std::string_view words = tail.substr(bar + 1);
    // The first two texts must end at a bar and the last must hold none, so "a|b" fails at the
    // second text and "a|b|c|d" at the third. Empty texts are accepted.
    for (std::string& alt : c.texts) {
        size_t next = words.find('|');
        if (&alt == &c.texts.back()) {
            if (next != std::string_view::npos) return std::nullopt;
            alt = std::string(words);
        } else {
            if (next == std::string_view::npos) return std::nullopt;
            alt = std::string(words.substr(0, next));
            words.remove_prefix(next + 1);
        }
    }
    c.length = close + 1;
    return c;
}

// A kind of "cmp" is refused here, which lets fill_template hand the same text to parse_choice.
// For "in:x}" the name is x and the length 5.
std::optional<Placeholder> parse_placeholder(std::string_view rest) {
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view kind = rest.substr(0, colon);
    if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") return std::nullopt;
    size_t close = rest.find('}', colon + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = rest.substr(colon + 1, close - colon - 1);
    if (name.empty() || !ident_start(name[0])) return std::nullopt;
    for (char c : name)
        if (!ident_char(c)) return std::nullopt;
    return Placeholder{std::string(kind), std::string(name), close + 1};
}

// With an output v of value 3 and unit "m", "v = {val:v}" becomes "v = 3 m".
std::optional<std::string> fill_template(std::string_view tmpl, const Json& data) {
    std::string out;
    // A gap does not stop the scan; it clears this flag, and the text built so far is dropped at
    // the end.
    bool filled = true;
    size_t i = 0;
    while (i < tmpl.size()) {
        size_t brace = tmpl.find('{', i);
        if (brace == std::string_view::npos) {
            out.append(tmpl.substr(i));
            break;
        }
        out.append(tmpl.substr(i, brace - i));
        auto ph = parse_placeholder(tmpl.substr(brace + 1));
        if (!ph) {
            if (auto choice = parse_choice(tmpl.substr(brace + 1))) {
                // The wording that follows the value: below, at or above the limit.
                i = brace + 1 + choice->length;
                double x = value_of(data, choice->name);
                double limit = choice->limit_name.empty() ? choice->limit : value_of(data, choice->limit_name);
                // NaN compares false both ways, so without this test a missing value would pick
                // the "above" wording.
                if (std::isnan(x) || std::isnan(limit)) {
                    filled = false;
                    continue;
                }
                out += choice->texts[x < limit ? 0 : x == limit ? 1 : 2];
                continue;
            }
            // Only the brace itself is copied, and the scan resumes right behind it. In "{{in:x}"
            // the first brace is therefore plain text and the second still opens a placeholder.
            out += '{';
            i = brace + 1;
            continue;
        }
        // The position moves past the closing brace before any lookup, so each continue below goes
        // on with new text.
        i = brace + 1 + ph->length;
        const Json* entry = nullptr;
        if (ph->kind == "in") {
            entry = find_entry(data, "inputs", ph->name);
        } else if (ph->kind == "out") {
            entry = find_entry(data, "outputs", ph->name);
        } else {
            entry = find_entry(data, "outputs", ph->name);
            if (!entry) entry = find_entry(data, "inputs", ph->name);
        }
        if (!entry || !entry->is_object()) {
            filled = false;
            continue;
        }
        std::string unit;
        if (const Json* u = entry->find("unit")) {
            if (u->is_string()) {
                unit = u->text();
            } else if (!u->is_null()) {
                unit = json_write(*u);
            }
        }
        // A unit of "1" counts as no unit: a value is written without it, and a unit placeholder
        // for it stays unfilled.
        if (unit == "1") unit.clear();
        if (ph->kind == "unit") {
            if (unit.empty()) filled = false;
            out += unit;
            continue;
        }
        const Json* value = entry->find("value");
        std::optional<std::string> text = value ? explain_value_text(*value) : std::nullopt;
        if (!text) {
            filled = false;
            continue;
        }
        out += *text;
        if (!unit.empty()) out += " " + unit;
    }
    if (!filled) return std::nullopt;
    return out;
}

std::optional<std::string> explain_value_text(const Json& value) {
    switch (value.kind()) {
        case JsonKind::Null: return std::nullopt;
        case JsonKind::Bool: return std::string(value.as_bool() ? "yes" : "no");
        case JsonKind::Number: {
            const std::string& t = value.text();
            // Only numbers with a point or exponent are rounded. A long integer such as 123456789
            // keeps all its digits.
            if (t.find_first_of(".eE") != std::string::npos) return format_sig(number_value(value), 6);
            return t == "-0" ? std::string("0") : t;
        }
        case JsonKind::String: return value.text();
        case JsonKind::Array: {
            std::string out = "[";
            bool first = true;
            for (const Json& e : value.items()) {
                auto t = explain_value_text(e);
                // A null at any depth comes back up through the recursion and leaves the whole
                // value without text.
                if (!t) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += *t;
            }
            return out + "]";
        }
        case JsonKind::Object: {
            const auto& ms = value.members();
            const Json* jre = value.find("re");
            const Json* jim = value.find("im");
            // Exactly the two members re and im make a complex number; with a third member the
            // value is written as an ordinary object.
            if (ms.size() == 2 && jre && jim && ms[0].key != ms[1].key) {
                if (!jre->is_number() || !jim->is_number()) return std::nullopt;
                auto re = parse_decimal_text(jre->text());
                auto im = parse_decimal_text(jim->text());
                if (!re || !im) return std::nullopt;
                // The sign is written between the parts and the imaginary part by its absolute
                // value. The signbit test gives a negative zero its minus as well.
                bool minus = *im < 0 || (*im == 0 && std::signbit(*im));
                return format_sig(*re, 6) + (minus ? " - " : " + ") + format_sig(std::fabs(*im), 6) + "i";
            }
            std::string out = "{";
            bool first = true;
            for (const JsonMember& m : ms) {
                auto t = explain_value_text(m.value);
                if (!t) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += m.key + ": " + *t;
            }
            return out + "}";
        }
    }
    return std::nullopt;
}

}  // namespace qn
