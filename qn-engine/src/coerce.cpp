/*
 * Turns one given value into the checked form its declared type asks for, or into a refusal that
 * names the input. coerce_input picks one coerce_ function by decl.type. The vector, matrix and
 * edges readers first break a text or a JSON list into items, then read numbers through
 * coerce_number; only list texts with units take a path of their own, entries_with_units. Numbers
 * the doubles cannot hold are told by unrepresentable_number_message, and entry counts by
 * check_count. Nothing is kept between calls: each function works from its arguments alone.
 */
#include "coerce.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "num.h"
#include "py/iter.h"
#include "py/iter_utf8.h"
#include "py/methods.h"
#include "py/py.h"
#include "pyre.h"
#include "units.h"

namespace qn {

namespace {

// Three bytes in UTF-8, so it has to be replaced as a string; a test on single chars would never
// find it.
constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

// Copies the stretches between matches and puts `to` in place of each match; replaced text is not
// searched again. `from` must not be empty: find would then match at i each time and the loop
// would not advance.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    size_t i = 0;
    while (true) {
        size_t j = s.find(from, i);
        if (j == std::string_view::npos) break;
        out.append(s.substr(i, j - i));
        out.append(to);
        i = j + from.size();
    }
    out.append(s.substr(i));
    return out;
}

// Works on bytes, so `chars` must be ASCII. The bytes of a longer UTF-8 character are all 0x80 or
// above and so pass through whole.
std::string remove_chars(std::string_view s, std::string_view chars) {
    std::string out;
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out += c;
    return out;
}

std::string lower_trimmed(std::string_view s) { return text_lower(utf8::trim_white_space(s)); }

// Every code point of a text as a one-character text.
std::vector<InputValue> characters(std::string_view s) {
    std::vector<InputValue> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        // Called for its effect on i, which it moves past one code point; the slice from start to
        // i is then that character's bytes.
        utf8_next(s, i);
        out.push_back(InputValue::text(std::string(s.substr(start, i - start))));
    }
    return out;
}

std::string items_repr(const std::vector<InputValue>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += input_value_repr(items[i]);
    }
    return out + "]";
}

// The "entries" bounds shared by text, vector and edges.
std::optional<std::string> check_count(const InputSpec& decl, uint64_t n) {
    // Both bounds are inclusive and either may be unset: with a minimum of 2 and a maximum of 3,
    // counts 2 and 3 pass while 1 and 4 give a message.
    if (decl.min_length && n < *decl.min_length)
        return decl.symbol + ": needs at least " + std::to_string(*decl.min_length) + " entries, got " +
               std::to_string(n);
    if (decl.max_length && n > *decl.max_length)
        return decl.symbol + ": allows at most " + std::to_string(*decl.max_length) + " entries, got " +
               std::to_string(n);
    return std::nullopt;
}

// Declared ahead because coerce_integer needs it, while its definition stands further down beside
// the other range messages.
std::string whole_too_large_message(std::string_view name, std::string_view written);

// Reads "+12", "-1_000", "1,000" after the caller's clean-up: sign then ASCII digits.
std::optional<int64_t> read_i64(std::string_view s) {
    // std::from_chars takes a leading "-" but not a leading "+", so the plus has to go first.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') return std::nullopt;
    size_t digits_from = s[0] == '-' ? 1 : 0;
    if (digits_from == s.size()) return std::nullopt;
    for (size_t i = digits_from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    int64_t v = 0;
    // Digits beyond 64 bits, such as 9223372036854775808, give an error code here and so none.
    // That is the same answer as for text that is no number, which is why coerce_integer asks
    // read_decimal_digits afterwards.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Whether the text is an optional sign and ASCII digits only.
bool read_decimal_digits(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

Coerced coerce_text(const InputSpec& decl, const InputValue& value) {
    if (!value.is_text()) return Coerced::fail(decl.symbol + ": expected text, got " + input_value_repr(value));
    // The length is what utf8::count gives, not the number of bytes. The text is counted and
    // passed on as given, outer blanks included.
    if (auto m = check_count(decl, utf8::count(value.as_text()))) return Coerced::fail(*m);
    return Coerced::ok(CoercedInput::text(value.as_text()));
}

Coerced coerce_choice(const InputSpec& decl, const InputValue& value) {
    // The match ignores case and the blanks around the given value, and the integer 3 matches a
    // choice "3" because it is compared as text. What is returned is the declared spelling, so
    // later code can compare it exactly.
    std::string given = lower_trimmed(input_value_text(value));
    for (const std::string& c : decl.choices)
        if (text_lower(c) == given) return Coerced::ok(CoercedInput::text(c));
    std::string list;
    for (size_t i = 0; i < decl.choices.size(); ++i) {
        if (i) list += ", ";
        list += decl.choices[i];
    }
    return Coerced::fail(decl.symbol + ": one of " + list + "; got " + input_value_repr(value));
}

Coerced coerce_boolean(const InputSpec& decl, const InputValue& value) {
    if (value.is_bool()) return Coerced::ok(CoercedInput::boolean(value.as_json().as_bool()));
    // The integers 1 and 0 arrive here as the texts "1" and "0" and are accepted; any other
    // integer is refused.
    std::string t = lower_trimmed(input_value_text(value));
    if (t == "1" || t == "yes" || t == "true") return Coerced::ok(CoercedInput::boolean(true));
    if (t == "0" || t == "no" || t == "false") return Coerced::ok(CoercedInput::boolean(false));
    return Coerced::fail(decl.symbol + ": expected true or false, got " + input_value_repr(value));
}

// Has three routes: an integer is taken as it is, a text of plain digits is read straight into 64
// bits, and everything else goes through a double. The digit route keeps 9007199254740993 exact,
// where a double would lose the last digit.
Coerced coerce_integer(const InputSpec& decl, const InputValue& value) {
    auto not_exact = [&] {
        return Coerced::fail(decl.symbol + ": expected a whole number written exactly, got " + input_value_repr(value));
    };
    if (value.is_bool()) return Coerced::fail(decl.symbol + ": expected a whole number, got " + input_value_repr(value));
    int64_t n = 0;
    if (value.is_int()) {
        n = value.as_int();
    } else if (value.is_text() && looks_like_integer_text(value.as_text())) {
        // A text "−1,000" becomes "-1,000" here, then "-1000" once the separators are removed, and
        // is read as -1000.
        std::string t = replace_all(utf8::trim_white_space(value.as_text()), kMinusSign, "-");
        const std::string digits = remove_chars(t, ",_");
        auto r = read_i64(digits);
        // Digits that do not fit: a whole number all the same, too large to hold.
        if (!r && read_decimal_digits(digits)) return Coerced::fail(whole_too_large_message(decl.symbol, value.as_text()));
        if (!r) return not_exact();
        n = *r;
    } else {
        auto d = coerce_number(value, decl.symbol);
        if (!d) return Coerced::fail(d.error().message);
        // From 2^53 = 9007199254740992 upwards doubles no longer hold every whole number, so a
        // larger value may differ from what was written. "1e3" passes as 1000, while 2.5 fails the
        // trunc test.
        if (*d != std::trunc(*d) || std::fabs(*d) > 9007199254740992.0) return not_exact();
        n = static_cast<int64_t>(*d);
    }
    // Only the comparison with the bounds uses the double, which may round a large n. The value
    // returned is n itself.
    double x = static_cast<double>(n);
    if (decl.min && decl.min->value > x)
        return Coerced::fail(decl.symbol + ": must be at least " + decl.min->text + ", got " + format_sig(x, 6));
    if (decl.max && x > decl.max->value)
        return Coerced::fail(decl.symbol + ": must be at most " + decl.max->text + ", got " + format_sig(x, 6));
    return Coerced::ok(CoercedInput::integer(n));
}

std::vector<InputValue> texts_of(const std::vector<std::string>& items) {
    std::vector<InputValue> out;
    out.reserve(items.size());
    for (const std::string& s : items) out.push_back(InputValue::text(s));
    return out;
}

// The unit word a list's meaning names ("position vector in km", "in seconds");
// none when it names none.
std::optional<std::string> unit_word_of_meaning(std::string_view meaning) {
    // The search goes on from at + 1, not from the end of the match, so the blank that closes one
    // " in " can open the next. A word that parse_quantity refuses moves the search on to the next
    // match.
    for (size_t at = meaning.find(" in "); at != std::string_view::npos; at = meaning.find(" in ", at + 1)) {
        std::string_view rest = meaning.substr(at + 4);
        // The word ends at the first blank, comma, semicolon or closing bracket, or at the end of
        // the text: "radius in km, from the centre" gives "km".
        std::string_view word = rest.substr(0, rest.find_first_of(" ,;)"));
        if (word.empty()) continue;
        if (parse_quantity(word)) return std::string(word);
    }
    return std::nullopt;
}

// The unit a list's meaning names, read.
std::optional<Quantity> unit_of_meaning(std::string_view meaning) {
    std::optional<std::string> word = unit_word_of_meaning(meaning);
    if (!word) return std::nullopt;
    auto q = parse_quantity(*word);
    if (!q) return std::nullopt;
    return *q;
}

// The entries of a list text with units ("[0, 8000, 0] km", "7000 km, 0 km, 0 km"),
// each converted to the unit the list's meaning names. None when no entry carries
// a unit or the meaning names none (the plain reading applies); a message when
// the units cannot be read.
std::optional<PyResult<std::vector<double>>> entries_with_units(const InputSpec& decl, std::string_view text) {
    // Each entry: its number, then the words of its unit if any ("7000 km", "7000km").
    std::vector<std::string> entries;
    // "[a, b, c] km": the list in brackets, then the unit of all its entries.
    std::string_view t = utf8::trim_white_space(text);
    std::vector<std::string> pieces;
    // The text is already trimmed, so whatever follows the first "]" is not blank. "[0, 8000, 0]
    // km" gives the pieces "0", "8000", "0" and "km". Without this cut split_list_text would leave
    // the brackets stuck to the numbers, as it drops them only when they enclose the whole text.
    if (size_t close = t.find(']'); t.starts_with("[") && close != std::string_view::npos && close + 1 < t.size()) {
        pieces = split_list_text(t.substr(0, close + 1));
        pieces.emplace_back(utf8::trim_white_space(t.substr(close + 1)));
    } else {
        pieces = split_list_text(t);
    }
    for (std::string& piece : pieces) {
        // split_list_text also cuts at blanks, which parts a number from its unit. A piece that
        // reads as a number opens an entry and any other piece joins the one before: "7000", "km",
        // "0", "km" become "7000 km" and "0 km". The first piece opens an entry whatever it is.
        bool number = read_input_quantity(InputValue::text(piece), "") || parse_decimal_text(piece);
        if (number || entries.empty()) {
            entries.push_back(std::move(piece));
        } else {
            entries.back() += " " + piece;
        }
    }
    std::vector<std::pair<double, std::string>> read;
    size_t with_unit = 0;
    for (const std::string& e : entries) {
        auto r = read_input_quantity(InputValue::text(e), "");
        // An unreadable entry is held as NaN with no unit, not dropped, so that read[k] and
        // entries[k] stay the same entry. The NaN is refused in the last loop.
        read.emplace_back(r ? *r : std::pair<double, std::string>(NAN, ""));
        with_unit += read.back().second.empty() ? 0 : 1;
    }
    std::optional<Quantity> base = unit_of_meaning(decl.meaning);
    // None sends coerce_vector on to its plain reading of the same text.
    if (with_unit == 0 || !base) return std::nullopt;
    // Words that are no unit and near none ("7000 x 0") are read as entries, and refused as such.
    for (const auto& r : read) {
        if (r.second.empty()) continue;
        UnitResult q = read_unit_text(r.second);
        if (!q && !q.error().offers_a_unit()) return std::nullopt;
    }
    const std::string sym = decl.symbol;
    // One unit after the list applies to every entry.
    if (with_unit == 1 && !read.back().second.empty()) {
        for (auto& r : read) r.second = read.back().second;
    } else if (with_unit != read.size()) {
        // Reached by a list such as "7000 km, 0, 0", where the one unit is not on the last entry,
        // or by one where some but not all entries have a unit.
        return PyResult<std::vector<double>>(
            PyError::value(sym + ": give one unit after the list, or a unit after every entry"));
    }
    if (auto m = check_count(decl, read.size())) return PyResult<std::vector<double>>(PyError::value(*m));
    std::vector<double> xs;
    for (size_t k = 0; k < read.size(); ++k) {
        const auto& [number, unit] = read[k];
        const std::string& written = entries[k];
        auto fail = [&](std::string message) { return PyResult<std::vector<double>>(PyError::value(sym + message)); };
        if (std::isnan(number)) return fail(": " + str_repr(written) + " is not a number");
        auto q = parse_input_unit(unit, base->dim);
        if (!q) return fail(": " + q.error().message);
        if (!(q->dim == base->dim))
            return fail(": its entries need a unit like the one its meaning names, not '" + unit + "'");
        // Goes to the common scale of the dimension and from there to the list's own unit. With
        // metres at factor 1, kilometres at 1000 and no offsets, "500 m" in a list in km gives
        // (500 * 1 + 0 - 0) / 1000 = 0.5.
        double x = (number * q->factor + q->offset - base->offset) / base->factor;
        // Tested twice: first the number as read, then the converted one, since the scaling can
        // itself overflow or bring a number down to zero.
        if (auto m = unrepresentable_number_message(sym, written, number))
            return PyResult<std::vector<double>>(PyError::value(*m));
        if (auto m = unrepresentable_number_message(sym, written, x))
            return PyResult<std::vector<double>>(PyError::value(*m));
        xs.push_back(x);
    }
    return PyResult<std::vector<double>>(std::move(xs));
}

Coerced coerce_vector(const InputSpec& decl, const InputValue& value) {
    std::vector<InputValue> entries;
    if (value.is_text()) {
        // There are two levels to tell apart: an empty optional means the text has no units to
        // apply, while a filled one holds either the converted numbers or an error to report.
        if (auto united = entries_with_units(decl, value.as_text())) {
            if (!*united) return Coerced::fail(united->error().message);
            if (auto m = check_count(decl, (*united)->size())) return Coerced::fail(*m);
            return Coerced::ok(CoercedInput::vector(std::move(**united)));
        }
        entries = texts_of(split_list_text(value.as_text()));
    } else {
        auto items = input_list_items(value);
        if (!items) return Coerced::wrong_kind();
        entries = std::move(*items);
    }
    // Too many entries are refused before any is read.
    if (decl.max_length && entries.size() > *decl.max_length) return Coerced::fail(*check_count(decl, entries.size()));
    std::vector<double> xs;
    xs.reserve(entries.size());
    for (const InputValue& e : entries) {
        auto d = coerce_number(e, decl.symbol);
        if (!d) return Coerced::fail(d.error().message);
        xs.push_back(*d);
    }
    // The maximum was tested above, so this finds a list that is too short. An entry that is no
    // number is reported before a shortage.
    if (auto m = check_count(decl, xs.size())) return Coerced::fail(*m);
    return Coerced::ok(CoercedInput::vector(std::move(xs)));
}

// Row texts of a matrix written as text.
std::vector<std::string> matrix_row_texts(std::string_view text) {
    std::string_view t = utf8::trim_white_space(text);
    std::vector<std::string> rows;
    // Blank rows are dropped, so the closing ";" of "1 2; 3 4;" adds no third row.
    auto keep = [&](std::string_view row) {
        if (!utf8::trim_white_space(row).empty()) rows.emplace_back(row);
    };
    // For "[[1, 2], [3, 4]]" the outer brackets are stripped to leave "1, 2], [3, 4", and the cut
    // at "], [" gives the rows "1, 2" and "3, 4". Text that does not begin with "[[" is cut at
    // semicolons instead.
    if (t.substr(0, 2) == "[[") {
        while (!t.empty() && t.front() == '[') t.remove_prefix(1);
        while (!t.empty() && t.back() == ']') t.remove_suffix(1);
        // Cut at "]" + white space + at most one "," + white space + "[".
        auto skip_space = [&](size_t i) {
            while (i < t.size()) {
                // j runs ahead by one whole code point and i follows only if that was white space,
                // so blanks of several bytes are skipped whole and i never stops inside a
                // character.
                size_t j = i;
                if (!utf8::is_white_space(utf8_next(t, j))) break;
                i = j;
            }
            return i;
        };
        size_t start = 0;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == ']') {
                size_t j = skip_space(i + 1);
                if (j < t.size() && t[j] == ',') j = skip_space(j + 1);
                if (j < t.size() && t[j] == '[') {
                    keep(t.substr(start, i - start));
                    start = i = j + 1;
                    continue;
                }
            }
            ++i;
        }
        keep(t.substr(start));
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= t.size(); ++i) {
            // The end of the text closes the last row just as ";" does. It is tested first so that
            // t[i] is not read past the end.
            if (i == t.size() || t[i] == ';') {
                keep(t.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    return rows;
}

// A list of lists (matrix rows, edges) given as a JSON list: a text item stands
// for the list of its characters ("12" is 1, 2), any other item must be a list.
// None when the value or an item is not a list.
std::optional<std::vector<std::vector<InputValue>>> nested_list_items(const InputValue& value) {
    auto items = input_list_items(value);
    if (!items) return std::nullopt;
    std::vector<std::vector<InputValue>> out;
    out.reserve(items->size());
    for (const InputValue& item : *items) {
        if (item.is_text()) {
            out.push_back(characters(item.as_text()));
            continue;
        }
        auto inner = input_list_items(item);
        // One item that is not a list refuses the whole value, and the callers report it as the
        // wrong kind.
        if (!inner) return std::nullopt;
        out.push_back(std::move(*inner));
    }
    return out;
}

Coerced coerce_matrix(const InputSpec& decl, const InputValue& value) {
    std::vector<std::vector<InputValue>> rows;
    if (value.is_text()) {
        for (const std::string& r : matrix_row_texts(value.as_text())) rows.push_back(texts_of(split_list_text(r)));
    } else {
        auto nested = nested_list_items(value);
        if (!nested) return Coerced::wrong_kind();
        rows = std::move(*nested);
    }
    std::vector<std::vector<double>> m;
    m.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<double> r;
        r.reserve(row.size());
        for (const InputValue& e : row) {
            auto d = coerce_number(e, decl.symbol);
            if (!d) return Coerced::fail(d.error().message);
            r.push_back(*d);
        }
        m.push_back(std::move(r));
    }
    // At least one row with one entry is needed, so an empty text or [[]] is refused. With no rows
    // m[0] is not touched and the loop below does not run.
    bool rectangular = !m.empty() && !m[0].empty();
    for (const auto& r : m)
        if (r.size() != m.front().size()) rectangular = false;
    if (!rectangular) return Coerced::fail(decl.symbol + ": expected a rectangular matrix (rows of equal length)");
    return Coerced::ok(CoercedInput::matrix(std::move(m)));
}

// A comma parts edges, not the two names of an edge: "A-B 4, B-C 5" is two edges.
constexpr std::string_view kEdgeSplit = R"([;,]\s*)";
// Two names joined by a hyphen or an en dash, then a weight if one follows after white space. The
// names themselves can hold neither blanks nor those dashes.
constexpr std::string_view kEdgeDashed =
    "\\s*([^\\s\\-\xE2\x80\x93]+)\\s*[-\xE2\x80\x93]\\s*([^\\s\\-\xE2\x80\x93]+)(?:\\s+([-+\xE2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
// Here the names are parted by white space and may contain dashes. It is tried second: "n-1 B 4"
// fails the dashed form, as "B" is no weight, and is read here as n-1, B and 4.
constexpr std::string_view kEdgeSpaced = "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\xE2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

// The items of each edge written in a text, or a message.
PyResult<std::vector<std::vector<InputValue>>> edge_texts(const InputSpec& decl, std::string_view text) {
    QN_TRY(PyValue splitter, re_compile(kEdgeSplit, 0));
    QN_TRY(PyValue dashed, re_compile(kEdgeDashed, 0));
    QN_TRY(PyValue spaced, re_compile(kEdgeSpaced, 0));
    QN_TRY(PyValue pieces, re_split(splitter, str_value(utf8::trim_white_space(text)), 0));
    std::vector<std::vector<InputValue>> edges;
    for (const PyValue& p : pieces.list().items) {
        if (!p.is(Kind::Str)) continue;
        std::string_view piece = utf8::trim_white_space(p.str());
        // A separator at the end of the text leaves an empty piece, which is no edge.
        if (piece.empty()) continue;
        PyValue subject = str_value(piece);
        QN_TRY(PyValue m, re_match(dashed, "fullmatch", subject, 0));
        if (m.is_none()) {
            QN_TRY(PyValue m2, re_match(spaced, "fullmatch", subject, 0));
            m = std::move(m2);
        }
        if (m.is_none())
            return PyError::value(decl.symbol + ": cannot read the edge " + str_repr(piece) + "; write 'A-B 4' or 'A B 4'");
        std::vector<InputValue> items;
        // The groups are the two names and the weight. A weight that was not written gives no
        // string and adds no item, so the item count, 2 or 3, tells coerce_edges whether the edge
        // has one.
        for (int64_t g = 1; g <= 3; ++g) {
            QN_TRY(PyValue grp, match_group(m, PyValue::integer(g)));
            if (grp.is(Kind::Str)) items.push_back(InputValue::text(grp.str()));
        }
        edges.push_back(std::move(items));
    }
    return edges;
}

Coerced coerce_edges(const InputSpec& decl, const InputValue& value) {
    std::vector<std::vector<InputValue>> raw;
    if (value.is_text()) {
        auto r = edge_texts(decl, value.as_text());
        if (!r) return Coerced::fail(r.error().message);
        raw = std::move(*r);
    } else {
        auto nested = nested_list_items(value);
        if (!nested) return Coerced::wrong_kind();
        raw = std::move(*nested);
    }
    // check_count surely has a message here, as the count is already known to be over the maximum,
    // so taking its value is sound.
    if (decl.max_length && raw.size() > *decl.max_length) return Coerced::fail(*check_count(decl, raw.size()));
    std::vector<CoercedEdge> edges;
    size_t weighted = 0;
    for (const auto& items : raw) {
        if (items.size() != 2 && items.size() != 3)
            return Coerced::fail(decl.symbol + ": each edge is (u, v) or (u, v, weight); got " + items_repr(items));
        CoercedEdge e;
        // Names are read as text, so the JSON edge [1, 2] joins the nodes "1" and "2".
        e.from = std::string(utf8::trim_white_space(input_value_text(items[0])));
        e.to = std::string(utf8::trim_white_space(input_value_text(items[1])));
        if (e.from.empty() || e.to.empty())
            return Coerced::fail(decl.symbol + ": an edge needs two node names; got " + items_repr(items));
        if (items.size() == 3) {
            auto w = coerce_number(items[2], decl.symbol);
            if (!w) return Coerced::fail(w.error().message);
            e.weight = *w;
            ++weighted;
        }
        edges.push_back(std::move(e));
    }
    // Edges without a weight must not be mixed with weighted ones. Of three edges, 0 or 3 weights
    // pass and 1 or 2 are refused.
    if (weighted != 0 && weighted != edges.size())
        return Coerced::fail(decl.symbol + ": give a weight for every edge or for none");
    if (auto m = check_count(decl, edges.size())) return Coerced::fail(*m);
    return Coerced::ok(CoercedInput::edges(std::move(edges)));
}

}  // namespace

std::string input_value_repr(const InputValue& value) {
    switch (value.kind()) {
        case InputValue::Kind::Int: return std::to_string(value.as_int());
        case InputValue::Kind::Float: return float_repr(value.as_float());
        case InputValue::Kind::Text: return str_repr(value.as_text());
        case InputValue::Kind::Json: return json_display(value.as_json());
    }
    // Each of the four kinds returns above; this line only gives the function a result for a value
    // outside the enumeration.
    return {};
}

namespace {

// A number as a refusal quotes it: as written, but a text of hundreds of digits
// by its first digits and its length.
std::string quoted_number(std::string_view t) {
    constexpr size_t kLongest = 40;
    if (t.size() <= kLongest) return std::string(t);
    // The text is longer than 40 bytes here, so t[24] exists. A run of 400 digits is quoted as its
    // first 24, then an ellipsis and "(400 characters)".
    size_t cut = 24;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return std::string(t.substr(0, cut)) + "\u2026 (" + std::to_string(utf8::count(t)) + " characters)";
}

// Messages quote the text before its minus sign is normalised, so both signs have to be known
// here.
bool written_negative(std::string_view t) { return t.starts_with("-") || t.starts_with("\u2212"); }

std::string range_message(std::string_view name, std::string_view written, std::string_view how,
                          std::string_view limit) {
    // Trimmed before the sign test as well as for the quote, as a leading blank would hide the
    // minus.
    std::string_view t = utf8::trim_white_space(written);
    return std::string(name) + " = " + quoted_number(t) + " is too " + std::string(how) +
           (written_negative(t) ? " in magnitude" : "") + ": " + std::string(limit);
}

std::string whole_too_large_message(std::string_view name, std::string_view written) {
    // The limit is 2^63 - 1, the top of the int64_t that coerce_integer fills.
    return range_message(name, written, "large",
                         "the largest whole number this program can represent is 9223372036854775807");
}

}  // namespace

std::string too_large_message(std::string_view name, std::string_view written) {
    return range_message(name, written, "large", "the largest number this program can represent is about 1.8e308");
}

std::string too_small_message(std::string_view name, std::string_view written) {
    return range_message(name, written, "small",
                         "the smallest number above zero this program can represent is about 4.9e-324");
}

bool written_nonzero(std::string_view written) {
    for (char c : written) {
        if (c >= '1' && c <= '9') return true;
        // Digits of the exponent must not count: "0.0e7" is zero although it has a 7. The scan
        // therefore ends at the "e" with no digit other than 0 found.
        if (c == 'e' || c == 'E') return false;
        if (!(c == '0' || c == '.' || c == ',' || c == '_' || c == '+' || c == '-' || c == ' ' ||
              static_cast<unsigned char>(c) >= 0x80))  // the minus sign and blanks U+2212, U+202F ...
            return false;
    }
    return false;
}

std::optional<std::string> unrepresentable_number_message(std::string_view name, std::string_view written,
                                                          double read) {
    // A NaN matches neither test and gives none, so callers have to refuse it themselves.
    if (std::isinf(read)) return too_large_message(name, written);
    if (read == 0.0 && written_nonzero(utf8::trim_white_space(written))) return too_small_message(name, written);
    return std::nullopt;
}

std::string input_value_text(const InputValue& value) {
    // A JSON number keeps its written digits, so a message can quote 1e400 instead of what a
    // double makes of it.
    if (value.is_json() && value.as_json().is_number()) return value.as_json().text();
    return value.is_text() ? value.as_text() : input_value_repr(value);
}

std::vector<std::string> split_list_text(std::string_view text) {
    std::string_view t = utf8::trim_white_space(text);
    // The size test comes first because front and back must not be called on an empty view. One
    // pair of brackets is removed, and only if it encloses the whole text.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    std::vector<std::string> out;
    std::string cur;
    size_t i = 0;
    while (i < t.size()) {
        size_t start = i;
        char32_t c = utf8_next(t, i);
        if (c == ',' || c == ';' || utf8::is_white_space(c)) {
            // Empty runs add no item, so "1, 2" is cut once although it has two separators, and
            // "1,,2" gives two items, not three.
            if (!cur.empty()) out.push_back(std::move(cur));
            // cur has just been moved from, and clear brings it back to a known empty state before
            // the next item.
            cur.clear();
        } else {
            cur.append(t.substr(start, i - start));
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

std::optional<std::vector<InputValue>> input_list_items(const InputValue& value) {
    if (value.is_array()) {
        std::vector<InputValue> out;
        out.reserve(value.as_json().items().size());
        for (const Json& j : value.as_json().items()) out.push_back(json_to_input(j));
        return out;
    }
    if (value.is_object()) {
        std::vector<InputValue> out;
        // The keys come in the order of members(); the values of the object are left out.
        for (const JsonMember& m : value.as_json().members()) out.push_back(InputValue::text(m.key));
        return out;
    }
    return std::nullopt;
}

bool looks_like_integer_text(std::string_view text) {
    std::string_view t = utf8::trim_white_space(text);
    // At most one sign is taken off, in ASCII or as U+2212, and a digit must follow it. "1.5" and
    // "1e3" are refused here, which sends coerce_integer to its double route.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        t.remove_prefix(1);
    } else if (t.substr(0, kMinusSign.size()) == kMinusSign) {
        t.remove_prefix(kMinusSign.size());
    }
    if (t.empty() || t[0] < '0' || t[0] > '9') return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '_')) return false;
    return true;
}

PyResult<double> coerce_number(const InputValue& value, std::string_view symbol) {
    std::string sym(symbol);
    double d = 0.0;
    switch (value.kind()) {
        case InputValue::Kind::Int: d = static_cast<double>(value.as_int()); break;
        case InputValue::Kind::Float: d = value.as_float(); break;
        case InputValue::Kind::Text: {
            // The comma is a separator of thousands, never a decimal mark: "1,000" is 1000 and
            // "1,5" is 15. Underscores are left for parse_float_text to judge.
            std::string t = remove_chars(replace_all(value.as_text(), kMinusSign, "-"), ",");
            auto r = parse_float_text(t);
            if (!r) return PyError::value(sym + ": " + input_value_repr(value) + " is not a number");
            d = *r;
            break;
        }
        case InputValue::Kind::Json:
            if (value.is_bool()) return PyError::value(sym + ": expected a number, got " + input_value_repr(value));
            // A JSON number beyond the doubles, kept as written.
            if (value.as_json().is_number()) {
                // When there is no double for the number, HUGE_VAL stands in for it, so it is
                // reported as too large.
                const double read = value.as_json().number_as_double().value_or(HUGE_VAL);
                if (auto m = unrepresentable_number_message(sym, value.as_json().text(), read))
                    return PyError::value(*m);
                return PyError::value(too_large_message(sym, value.as_json().text()));
            }
            // A JSON null (an entry of a list, say) is named as it was written, not as Python's None.
            if (value.as_json().is_null()) return PyError::value(sym + ": a value is missing (null): give a number");
            return PyError::value(sym + ": " + input_value_repr(value) + " is not a number");
    }
    // Must come before the finite test: "1e-400" reads as 0, which is finite, and only the written
    // text shows that it was not zero.
    if (auto m = unrepresentable_number_message(sym, input_value_text(value), d)) return PyError::value(*m);
    // Infinities have returned just above, so what is refused here is NaN.
    if (!std::isfinite(d)) return PyError::value(sym + ": " + input_value_repr(value) + " is not a finite number");
    return d;
}

// The names are compared exactly, case included. "number" is not among them, so such an input ends
// in the unknown type message.
Coerced coerce_input(const InputSpec& decl, const InputValue& value) {
    const std::string& t = decl.type;
    if (t == "text") return coerce_text(decl, value);
    if (t == "choice") return coerce_choice(decl, value);
    if (t == "boolean") return coerce_boolean(decl, value);
    if (t == "integer") return coerce_integer(decl, value);
    if (t == "vector") return coerce_vector(decl, value);
    if (t == "matrix") return coerce_matrix(decl, value);
    if (t == "edges") return coerce_edges(decl, value);
    return Coerced::fail(decl.symbol + ": unknown input type " + str_repr(t));
}

// Gives the same word that entries_with_units takes as its target, so a unit shown to a user
// agrees with the one entries are converted to.
std::optional<std::string> list_unit_of_meaning(std::string_view meaning) { return unit_word_of_meaning(meaning); }

}  // namespace qn
