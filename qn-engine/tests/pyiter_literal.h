// Test helper: reads the Python literal texts of the case tables into values
// (None, True, False, ints of any size, floats with inf and nan, complex j
// suffixes, str with escapes, list, tuple, dict, set, "set()").
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "py/py.h"
#include "py/utf8.h"
#include "py/value.h"

namespace qn::testlit {

// A recursive-descent reader in which value() picks a branch from the next character and calls
// itself for nested items. i_ is the position of the next unread character and moves forward only.
// An instance is meant for one read_all() call, which also rejects text left over after the value.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    PyValue read_all() {
        PyValue v = value();
        skip();
        if (i_ != s_.size()) fail("trailing text");
        return v;
    }

private:
    // Being noreturn, it lets callers go on without a return value. The message gives the current
    // position, which may lie just past the offending character.
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string(what) + " at " + std::to_string(i_) + " in: " + std::string(s_));
    }
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
    }
    // On a mismatch only the blanks before the character have been consumed, so callers can test
    // one alternative after another.
    bool eat(char c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) { ++i_; return true; }
        return false;
    }
    // Compares a prefix and does not look at what follows it. Near the end of the text substr
    // returns a shorter piece, which simply compares unequal.
    bool eat_word(std::string_view w) {
        skip();
        if (s_.substr(i_, w.size()) == w) { i_ += w.size(); return true; }
        return false;
    }

    // Called with the opening bracket already consumed, and consumes the closing one.
    // trailing_comma reports whether a comma followed the last item: "(1,)" gives true, "(1)"
    // gives false, and an empty list gives false.
    std::vector<PyValue> items(char close, bool& trailing_comma) {
        std::vector<PyValue> out;
        trailing_comma = false;
        while (!eat(close)) {
            out.push_back(value());
            trailing_comma = eat(',');
            if (!trailing_comma) {
                if (!eat(close)) fail("expected close");
                break;
            }
        }
        return out;
    }

    PyValue value() {
        skip();
        if (i_ >= s_.size()) fail("unexpected end");
        char c = s_[i_];
        // The words are tried before the single characters, and "inf" and "nan" match none of
        // them, so they fall through to number().
        if (eat_word("None")) return PyValue::none();
        if (eat_word("True")) return PyValue::boolean(true);
        if (eat_word("False")) return PyValue::boolean(false);
        if (eat_word("set()")) return set_value({});
        if (c == '[') {
            ++i_;
            bool tc;
            return list_value(items(']', tc));
        }
        if (c == '(') {
            ++i_;
            bool tc;
            auto v = items(')', tc);
            // "(1+2j)" also arrives here, as one item without a comma, and so comes back as the
            // complex value itself. "()" has no items and becomes the empty tuple.
            if (v.size() == 1 && !tc) return std::move(v[0]);  // a parenthesised value, not a tuple
            return tuple_value(std::move(v));
        }
        if (c == '{') {
            ++i_;
            // Empty braces mean a dict, as in Python; the empty set is spelled "set()" and was
            // matched above.
            if (eat('}')) return dict_value({});
            PyValue first = value();
            // Whether a colon follows the first element decides between dict and set.
            if (eat(':')) {
                std::vector<std::pair<PyValue, PyValue>> pairs;
                // std::move is only a cast here; first is moved from inside emplace_back, after
                // value() has returned.
                pairs.emplace_back(std::move(first), value());
                while (eat(',')) {
                    // A closing brace right after a comma is a permitted trailing comma.
                    if (eat('}')) return dict_value(std::move(pairs));
                    PyValue k = value();
                    if (!eat(':')) fail("expected :");
                    pairs.emplace_back(std::move(k), value());
                }
                if (!eat('}')) fail("expected }");
                return dict_value(std::move(pairs));
            }
            std::vector<PyValue> elems{std::move(first)};
            while (eat(',')) {
                if (eat('}')) return set_value(distinct_values(std::move(elems)));
                elems.push_back(value());
            }
            if (!eat('}')) fail("expected }");
            return set_value(distinct_values(std::move(elems)));
        }
        if (c == '\'' || c == '"') return string();
        // The fallback for everything else, so an unexpected character ends in the "expected a
        // value" failure.
        return number();
    }

    PyValue string() {
        // Remembers which quote opened the string, so the other kind may appear inside without an
        // escape.
        char q = s_[i_++];
        std::string out;
        while (true) {
            if (i_ >= s_.size()) fail("unterminated string");
            char c = s_[i_++];
            if (c == q) break;
            if (c != '\\') { out += c; continue; }
            char e = s_[i_++];
            // Takes n characters as one hexadecimal code point, which the callers append as UTF-8.
            // "\xe9" therefore adds the two bytes C3 A9, not the single byte E9.
            auto hex = [&](int n) {
                char32_t v = static_cast<char32_t>(std::stoul(std::string(s_.substr(i_, n)), nullptr, 16));
                i_ += n;
                return v;
            };
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                // Takes a single zero and does not read octal: "\012" gives a NUL followed by
                // "12".
                case '0': out += '\0'; break;
                case '\\': out += '\\'; break;
                case '\'': out += '\''; break;
                case '"': out += '"'; break;
                case 'x': utf8_append(out, hex(2)); break;
                case 'u': utf8_append(out, hex(4)); break;
                case 'U': utf8_append(out, hex(8)); break;
                default: fail("unknown escape");
            }
        }
        return str_value(out);
    }

    // For "1+2j" real_number() stops at the plus sign and a second call reads "+2j". No blanks are
    // skipped between the two parts. A lone "2j" is already complex and is returned as it is.
    PyValue number() {
        PyValue v = real_number();
        // "(re+imj)": a real part followed by a signed imaginary part
        if (v.is(Kind::Float) || v.is(Kind::Int)) {
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
                PyValue im = real_number();
                if (!im.is(Kind::Complex)) fail("expected an imaginary part");
                double re = v.is(Kind::Int) ? static_cast<double>(v.as_int()) : v.as_float();
                return PyValue::complex(re, im.imag());
            }
        }
        return v;
    }

    PyValue real_number() {
        size_t b = i_;
        // A leading sign is taken here; later a sign belongs to the number only straight after e
        // or E. So "1e-5" is one token, while "1-5j" stops after the 1.
        if (s_[i_] == '-' || s_[i_] == '+') ++i_;
        while (i_ < s_.size() && (isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                                  ((s_[i_] == '-' || s_[i_] == '+') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E'))))
            ++i_;
        std::string t(s_.substr(b, i_ - b));
        if (t.empty()) fail("expected a value");
        if (t == "inf") return PyValue::floating(HUGE_VAL);
        if (t == "-inf") return PyValue::floating(-HUGE_VAL);
        if (t == "nan") return PyValue::floating(std::nan(""));
        // Must come before the test for a point or exponent, because "1.5j" contains a point as
        // well.
        if (t.back() == 'j') return PyValue::complex(0.0, std::stod(t.substr(0, t.size() - 1)));
        if (t.find_first_of(".eE") != std::string::npos || t.find("inf") != std::string::npos)
            return PyValue::floating(std::stod(t));
        // GMP does not accept a leading plus sign, so it is removed first.
        return int_from_bigint(mpz_class(t[0] == '+' ? t.substr(1) : t, 10));
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view s_;
    size_t i_ = 0;
};

inline PyValue parse(std::string_view s) { return Reader(s).read_all(); }

// The elements of a tuple literal (the argument list of a call).
inline std::vector<PyValue> parse_args(std::string_view s) {
    PyValue t = parse(s);
    // A single argument has to be written "(1,)", because "(1)" reads as a plain value and is
    // refused here.
    if (!t.is(Kind::Tuple)) throw std::runtime_error("argument list is not a tuple: " + std::string(s));
    return t.tuple().items;
}

}  // namespace qn::testlit
