// repr() and str() of values, float and complex texts, quoted strings,
// integer decimal text under the 4300-digit limit, and JSON values in the same style.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "json.h"
#include "py/hooks.h"
#include "py/iter_borrow.h"
#include "py/py.h"
#include "py/utf8.h"
#include "pysym.h"

namespace qn {

// ---------------------------------------------------------------- numbers

std::string float_repr(double x) {
    // NaN, the infinities and zero must leave first: the parsing below relies on an exponent in
    // the text, and x < 0 would miss the sign of -0.0.
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
    // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
    char buf[64];
    // Called without a precision, to_chars gives the fewest digits that read back as the same
    // double. The sign is kept out of the buffer and added again later.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    size_t epos = sci.find('e');
    // The text is split into bare digits and a decimal exponent, so that the value is d.ddd times
    // 10^e: 1234.5 is written as 1.2345e+03 and becomes digits "12345" with e = 3.
    std::string digits;
    for (char c : sci.substr(0, epos))
        if (c != '.') digits += c;
    int e = 0;
    std::string_view es = sci.substr(epos + 1);
    bool eneg = es[0] == '-';
    // Parsing starts after the sign because from_chars does not accept a leading '+'.
    std::from_chars(es.data() + 1, es.data() + es.size(), e);
    if (eneg) e = -e;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int n = static_cast<int>(digits.size());

    std::string out;
    if (x < 0) out += '-';
    // Exponents from -4 to 15 are written in positional form, others in scientific form: 1e15
    // gives "1000000000000000.0" and 1e16 gives "1e+16", 0.0001 stays as it is and 0.00001 gives
    // "1e-05".
    if (e < -4 || e > 15) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += e < 0 ? '-' : '+';
        int ae = e < 0 ? -e : e;
        // The exponent has at least two digits, hence "1e-05" and not "1e-5".
        if (ae < 10) out += '0';
        out += std::to_string(ae);
    } else if (e < 0) {
        out += "0.";
        // The first digit stands at place -e after the point, so -e - 1 zeros come before it:
        // 0.00123 has e = -3 and gets two.
        out.append(static_cast<size_t>(-e - 1), '0');
        out += digits;
    } else if (e + 1 < n) {
        // The point falls inside the digits, after the first e + 1 of them: "12345" with e = 3
        // becomes "1234.5".
        out.append(digits, 0, static_cast<size_t>(e + 1));
        out += '.';
        out.append(digits, static_cast<size_t>(e + 1), std::string::npos);
    } else {
        out += digits;
        // The digits end before the point, so the trailing zeros dropped above are put back:
        // 1500.0 has digits "15" and e = 3, gets 3 + 1 - 2 = 2 zeros and then ".0".
        out.append(static_cast<size_t>(e + 1 - n), '0');
        out += ".0";
    }
    return out;
}

std::string complex_part_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string s = float_repr(x);
    // Only a final ".0" goes: "-0.0" becomes "-0" and keeps its sign, while "1.5" and "1e+16" are
    // unchanged.
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string complex_repr(double re, double im) {
    std::string i = complex_part_repr(im);
    // Only a positive zero real part is left out. With -0.0 the longer form is used, since
    // dropping that part would lose its sign: "(-0+1j)".
    if (re == 0.0 && !std::signbit(re)) return i + "j";
    std::string out = "(";
    out += complex_part_repr(re);
    // A negative imaginary part, -0.0 included, brings its own sign; everything else, "inf" and
    // "nan" too, needs the plus.
    if (i[0] != '-') out += '+';
    out += i;
    out += "j)";
    return out;
}

PyError int_text_limit_error() {
    return PyError::value(
        "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
        "the limit");
}

PyResult<std::string> int_to_decimal(const mpz_class& n) {
    size_t bits = sgn(n) == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
    // Refuses clearly oversized integers before the costly conversion to decimal. 10^4300, the
    // smallest number with 4301 digits, has 14285 bits, so anything above 14288 bits is certainly
    // too long.
    if (bits > 14288) return int_text_limit_error();
    std::string s = n.get_str(10);
    // Below 14285 bits a number has at most 4300 digits and needs no count. From 14285 to 14288
    // bits the length decides, without the minus sign.
    if (bits >= 14285) {
        size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
        if (digits > 4300) return int_text_limit_error();
    }
    return s;
}

// ---------------------------------------------------------------- strings

std::string str_repr(std::string_view text) {
    bool has_single = text.find('\'') != std::string_view::npos;
    bool has_double = text.find('"') != std::string_view::npos;
    // Double quotes are chosen only when they save escaping: it's is written as "it's", but a text
    // holding both kinds of quote is put in single quotes with its single quotes escaped.
    char q = (has_single && !has_double) ? '"' : '\'';
    std::string out;
    out.reserve(text.size() + 2);
    out += q;
    for (char ch : text) {
        // Where char is signed, bytes of non-ASCII characters would be negative and pass the c <
        // 32 test below; as unsigned they are 128 or more.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else if (c == static_cast<unsigned char>(q)) { out += '\\'; out += q; }
        else if (c < 32 || c == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;  // every other byte, non-ASCII included, unchanged
        }
    }
    out += q;
    return out;
}

// ---------------------------------------------------------------- values

namespace {

// Containers being written on this thread: a container met again inside its
// own text is written as "[...]" / "{...}" instead of recursing forever.
thread_local std::vector<const PyObject*> tls_repr_active;
// Bounds the recursion for deeply nested containers: once this many are being written on the
// thread, the next one is shown as its placeholder.
constexpr size_t kReprDepthLimit = 2000;

// Scope guard that enters a container into tls_repr_active while its text is written. ok is false
// when the container is already being written or the depth limit is reached; the caller must then
// write a placeholder and not descend. Guards nest strictly, so the destructor's pop_back removes
// exactly the entry its constructor pushed, and it pops nothing when nothing was pushed.
struct ReprEnter {
    bool ok;
    explicit ReprEnter(const PyObject* o) {
        ok = tls_repr_active.size() < kReprDepthLimit;
        // Only the containers around this one are listed, not those already finished, so a list
        // that appears twice side by side is written in full both times.
        for (const PyObject* p : tls_repr_active)
            if (p == o) ok = false;
        if (ok) tls_repr_active.push_back(o);
    }
    ~ReprEnter() {
        if (ok) tls_repr_active.pop_back();
    }
};

void repr_into(std::string& out, const PyValue& v);

void join_items(std::string& out, const std::vector<PyValue>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        repr_into(out, items[i]);
    }
}

void repr_into(std::string& out, const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: out += "None"; return;
        case Kind::Bool: out += v.as_bool() ? "True" : "False"; return;
        case Kind::Int: {
            // The longest 64-bit integer, sign included, takes 20 characters.
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, v.as_int());
            out.append(buf, r.ptr);
            return;
        }
        case Kind::BigInt: {
            auto t = int_to_decimal(v.bigint());
            // This function has no way to report an error, so an integer past the digit limit is
            // described by its size in bits.
            if (t) out += *t;
            else out += "<int of " + std::to_string(mpz_sizeinbase(v.bigint().get_mpz_t(), 2)) + " bits>";
            return;
        }
        case Kind::Float: out += float_repr(v.as_float()); return;
        case Kind::Complex: out += complex_repr(v.real(), v.imag()); return;
        case Kind::Fraction:
            out += "Fraction(" + v.fraction().get_num().get_str(10) + ", " + v.fraction().get_den().get_str(10) + ")";
            return;
        case Kind::Str: out += str_repr(v.str()); return;
        case Kind::List: {
            // The guard catches a list that contains itself: x = [1] with x appended to it gives
            // "[1, [...]]". The read borrow covers the whole walk over the items, and a list that
            // cannot be borrowed gets the same placeholder.
            ReprEnter guard(v.object());
            ReadBorrow rb(v.list().borrow);
            if (!guard.ok || !rb) { out += "[...]"; return; }
            out += '[';
            join_items(out, v.list().items);
            out += ']';
            return;
        }
        case Kind::Tuple: {
            // A tuple takes no read borrow, but it still needs the guard, since it can contain
            // itself through a list it holds.
            ReprEnter guard(v.object());
            if (!guard.ok) { out += "(...)"; return; }
            const auto& items = v.tuple().items;
            out += '(';
            join_items(out, items);
            // The comma tells a one-element tuple from a parenthesised value: "(1,)".
            if (items.size() == 1) out += ',';
            out += ')';
            return;
        }
        case Kind::Dict: {
            ReprEnter guard(v.object());
            ReadBorrow rb(v.dict().borrow);
            if (!guard.ok || !rb) { out += "{...}"; return; }
            out += '{';
            bool first = true;
            for (const auto& [k, val] : v.dict().items) {
                if (!first) out += ", ";
                first = false;
                repr_into(out, k);
                out += ": ";
                repr_into(out, val);
            }
            out += '}';
            return;
        }
        case Kind::Set: {
            ReprEnter guard(v.object());
            ReadBorrow rb(v.set().borrow);
            if (!guard.ok || !rb) { out += "{...}"; return; }
            // An empty pair of braces would read as a dict.
            if (v.set().items.empty()) { out += "set()"; return; }
            out += '{';
            join_items(out, v.set().items);
            out += '}';
            return;
        }
        case Kind::Function: out += "<function>"; return;
        case Kind::Pattern: out += re_pattern_repr(v); return;
        case Kind::Match: out += re_match_repr(v); return;
        // A symbolic text that memory cannot hold is named, not written.
        case Kind::Expr: {
            auto t = expr_text(v);
            if (t) out += *t;
            else out += "<expression too large to show>";
            return;
        }
        case Kind::Poly: {
            auto t = poly_text(v);
            out += "Poly(";
            if (t) out += *t;
            else out += "<too large to show>";
            out += ", " + poly_generator(v) + ", domain='QQ')";
            return;
        }
        // The text is made from the value converted to a double, so digits beyond double precision
        // do not appear.
        case Kind::Mpf: out += "mpf('" + float_repr(mpf_value_to_float(v)) + "')"; return;
    }
}

}  // namespace

std::string value_repr(const PyValue& v) {
    std::string out;
    repr_into(out, v);
    return out;
}

std::string value_to_string(const PyValue& v) {
    // Only a str that is itself the argument is written without quotes; inside a container it goes
    // through value_repr and keeps them, so str(["a"]) is "['a']".
    if (v.is(Kind::Str)) return v.str();
    if (v.is(Kind::Fraction)) {
        const mpq_class& q = v.fraction();
        // A whole Fraction is written without its denominator: "3" for 3/1, but "3/4" for 3/4.
        // Inside a container the form is "Fraction(3, 4)".
        if (q.get_den() == 1) return q.get_num().get_str(10);
        return q.get_num().get_str(10) + "/" + q.get_den().get_str(10);
    }
    return value_repr(v);
}

std::vector<std::string> repr_list(const PyValue& v) {
    std::vector<std::string> out;
    const std::vector<PyValue>* items = nullptr;
    BorrowCell* cell = nullptr;
    if (v.is(Kind::List)) { items = &v.list().items; cell = &v.list().borrow; }
    else if (v.is(Kind::Tuple)) items = &v.tuple().items;
    else if (v.is(Kind::Set)) { items = &v.set().items; cell = &v.set().borrow; }
    if (!items) return out;
    // An empty result can therefore also mean that the container could not be borrowed. The borrow
    // is held until end_read below, because items points into the container during the loop.
    if (cell && !cell->try_read()) return out;
    out.reserve(items->size());
    // The outer container is not entered in tls_repr_active here, so a list containing itself is
    // written once more as an element before the placeholder appears.
    for (const PyValue& x : *items) out.push_back(value_repr(x));
    if (cell) cell->end_read();
    return out;
}

// ---------------------------------------------------------------- JSON values

namespace {

void json_display_into(std::string& out, const Json& j) {
    // Writes the tree with Python's spellings: {"a": [true, null]} becomes {'a': [True, None]}.
    switch (j.kind()) {
        case JsonKind::Null: out += "None"; return;
        case JsonKind::Bool: out += j.as_bool() ? "True" : "False"; return;
        case JsonKind::Number: {
            std::string_view t = j.text();
            std::string_view body = t;
            bool neg = false;
            if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
                neg = body[0] == '-';
                body.remove_prefix(1);
            }
            // A number with digits only, after an optional sign, is tried as an integer; a point
            // or an exponent sends it to the double path.
            bool digits = !body.empty();
            for (char c : body)
                if (c < '0' || c > '9') digits = false;
            if (digits) {
                std::string s;
                // The text is rebuilt without a leading '+', which from_chars would reject.
                if (neg) s += '-';
                s.append(body);
                int64_t i = 0;
                auto r = std::from_chars(s.data(), s.data() + s.size(), i);
                // An integer outside 64 bits fails here and is shown through its double, so
                // 12345678901234567890 becomes 1.2345678901234567e+19. "-0" is read as the integer
                // 0 and loses its sign, unlike "-0.0".
                if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
                    out += std::to_string(i);
                    return;
                }
            }
            // A number beyond the doubles ("1e999") is shown as written, not as what it reads to.
            auto d = j.number_as_double();
            if (!d || std::isinf(*d)) out += t;
            else out += float_repr(*d);
            return;
        }
        case JsonKind::String: out += str_repr(j.text()); return;
        case JsonKind::Array: {
            out += '[';
            bool first = true;
            for (const Json& e : j.items()) {
                if (!first) out += ", ";
                first = false;
                json_display_into(out, e);
            }
            out += ']';
            return;
        }
        case JsonKind::Object: {
            out += '{';
            bool first = true;
            for (const JsonMember& m : j.members()) {
                if (!first) out += ", ";
                first = false;
                out += str_repr(m.key);
                out += ": ";
                json_display_into(out, m.value);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string json_display(const Json& j) {
    std::string out;
    json_display_into(out, j);
    return out;
}

}  // namespace qn
