/*
 * Keeps a JSON value as a tagged tree and turns it from and to text. Numbers are held as their
 * text, so large integers and the written form survive a round trip and conversion to a C++ number
 * happens on request. Parsing is one forward pass by recursive descent over a shared position; the
 * first fault stops it and is reported with line and column. Writing, compact or indented, goes
 * through one recursive function that appends to a string. Objects are plain lists of members in
 * insertion order, so duplicate keys can exist and lookups favour the last.
 */
#include "json.h"

#include "num.h"
#include "py/utf8.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace qn {

// ---------------------------------------------------------------- builders

Json Json::boolean(bool b) {
    Json v;
    v.kind_ = JsonKind::Bool;
    v.bool_ = b;
    return v;
}

// The text is stored without a check and is later written out as it stands, so it has to be valid
// JSON number text already.
Json Json::number_text(std::string text) {
    Json v;
    v.kind_ = JsonKind::Number;
    v.text_ = std::move(text);
    return v;
}

Json Json::number(double d) {
    // JSON has no spelling for infinity or NaN, so these become null.
    if (!std::isfinite(d)) return Json();
    return number_text(json_double_text(d));
}

Json Json::integer(int64_t i) {
    // 24 bytes are enough for the 20 characters of the lowest int64_t. to_chars adds no
    // terminator, hence the string is built from the pointer range.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    return number_text(std::string(buf, r.ptr));
}

// Kept apart from integer() so that values above the int64_t range, up to 18446744073709551615,
// keep their digits.
Json Json::uinteger(uint64_t u) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, u);
    return number_text(std::string(buf, r.ptr));
}

Json Json::string(std::string s) {
    Json v;
    v.kind_ = JsonKind::String;
    v.text_ = std::move(s);
    return v;
}

Json Json::array(std::vector<Json> items) {
    Json v;
    v.kind_ = JsonKind::Array;
    v.items_ = std::move(items);
    return v;
}

// Members are stored in the given order and repeated keys are not merged; duplicate_key() finds
// them.
Json Json::object(std::vector<JsonMember> members) {
    Json v;
    v.kind_ = JsonKind::Object;
    v.members_ = std::move(members);
    return v;
}

// ---------------------------------------------------------------- access

namespace {
// One shared null that outlives its callers, so the index operators can return a reference even
// when there is nothing to refer to.
const Json& null_json() {
    static const Json n;
    return n;
}
}  // namespace

const Json* Json::find(std::string_view key) const {
    if (kind_ != JsonKind::Object) return nullptr;
    // Searches from the back, so the last of several equal keys wins: {"a":1,"a":2} finds 2. The
    // pointer goes stale once the member list grows.
    for (size_t i = members_.size(); i-- > 0;)
        if (members_[i].key == key) return &members_[i].value;
    return nullptr;
}

Json* Json::find(std::string_view key) {
    // Casting the const away is allowed because this object is not const here.
    return const_cast<Json*>(static_cast<const Json*>(this)->find(key));
}

// A missing key, or a value that is not an object, gives null, so v["a"]["b"] can be chained
// without checks. Use find() to tell an absent key from one holding null.
const Json& Json::operator[](std::string_view key) const {
    const Json* v = find(key);
    return v ? *v : null_json();
}

const Json& Json::operator[](size_t i) const {
    if (kind_ != JsonKind::Array || i >= items_.size()) return null_json();
    return items_[i];
}

Json& Json::push_back(Json v) {
    // A null turns into an array on its first item. The returned reference lasts only until the
    // next push, which may move the items.
    if (kind_ == JsonKind::Null) kind_ = JsonKind::Array;
    items_.push_back(std::move(v));
    return items_.back();
}

Json& Json::set(std::string key, Json v) {
    if (kind_ == JsonKind::Null) kind_ = JsonKind::Object;
    // An existing key keeps its place and only its value changes; with duplicates it is the last
    // one, as in find().
    if (Json* old = find(key)) {
        *old = std::move(v);
        return *old;
    }
    members_.push_back({std::move(key), std::move(v)});
    return members_.back().value;
}

// Unlike set(), this does not look for the key first, so it is quicker on large objects but can
// add a duplicate.
Json& Json::append(std::string key, Json v) {
    if (kind_ == JsonKind::Null) kind_ = JsonKind::Object;
    members_.push_back({std::move(key), std::move(v)});
    return members_.back().value;
}

const std::string* Json::duplicate_key() const {
    if (kind_ != JsonKind::Object) return nullptr;
    // Compares each key with those before it, so the time grows with the square of the member
    // count. The result points at the earlier of the two equal keys and is null when keys are
    // distinct.
    for (size_t i = 1; i < members_.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (members_[i].key == members_[j].key) return &members_[j].key;
    return nullptr;
}

std::optional<double> Json::number_as_double() const {
    if (kind_ != JsonKind::Number) return std::nullopt;
    return parse_decimal_text(text_);
}

namespace {

// The whole number a number text holds exactly ("12", "-3"); none for "1.0", "1e3"
// or a value outside T.
template <typename T>
std::optional<T> whole_number(std::string_view text) {
    const char* b = text.data();
    const char* e = b + text.size();
    T v = 0;
    auto r = std::from_chars(b, e, v);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "1.0" and "1e3". A value out of range sets ec: "9223372036854775808" fails for int64_t and
    // succeeds for uint64_t, while "-3" does the reverse.
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int64_t> Json::number_as_int64() const {
    if (kind_ != JsonKind::Number) return std::nullopt;
    return whole_number<int64_t>(text_);
}

std::optional<uint64_t> Json::number_as_uint64() const {
    if (kind_ != JsonKind::Number) return std::nullopt;
    return whole_number<uint64_t>(text_);
}

bool Json::operator==(const Json& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case JsonKind::Null: return true;
        case JsonKind::Bool: return bool_ == o.bool_;
        case JsonKind::Number:
        // Numbers are equal only if written alike, so 1 and 1.0 differ.
        case JsonKind::String: return text_ == o.text_;
        case JsonKind::Array: return items_ == o.items_;
        // Member lists are compared in order: the same members in another order make unequal
        // objects.
        case JsonKind::Object: return members_ == o.members_;
    }
    return false;
}

// ---------------------------------------------------------------- number text

bool json_is_number_text(std::string_view t) {
    // Walks the JSON number grammar from left to right: an optional minus, a whole part, then an
    // optional fraction and exponent.
    size_t i = 0, n = t.size();
    if (i < n && t[i] == '-') ++i;
    if (i >= n) return false;
    // A leading zero must stand alone. For "01" the index stops at the 1, and the final comparison
    // turns it down.
    if (t[i] == '0') {
        ++i;
    } else if (t[i] >= '1' && t[i] <= '9') {
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
    } else {
        return false;
    }
    if (i < n && t[i] == '.') {
        ++i;
        size_t s = i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        // A point needs at least one digit after it, so "1." fails; the exponent below has the
        // same rule.
        if (i == s) return false;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t s = i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == s) return false;
    }
    return i == n;
}

std::string json_double_text(double d) {
    if (!std::isfinite(d)) return "null";
    // Zero is written here directly, which keeps the sign of negative zero.
    if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";
    char buf[64];
    // The shortest digits that read back as the same double. The absolute value is used because
    // the sign is added separately.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
    // buf holds "d[.ddd]e±XX": shortest round-trip digits.
    std::string digits;
    const char* p = buf;
    // Collects the digits without the point, so 12.5, held as "1.25e+01", becomes "125" with
    // exponent 1.
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    int e = 0;
    // from_chars accepts a minus but not a plus, so the plus has to be stepped over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, e);
    const int n = static_cast<int>(digits.size());
    std::string out;
    if (std::signbit(d)) out.push_back('-');
    // Exponents from -5 to 15 are written in plain form and the others with an "e": 1e15 gives
    // "1000000000000000.0" and 1e16 gives "1e+16".
    if (e >= -5 && e <= 15) {
        // All digits lie before the point: 1200 has digits "12" and e = 3, so two zeros are added,
        // then ".0" to mark it as a double.
        if (e >= n - 1) {
            out += digits;
            out.append(static_cast<size_t>(e - n + 1), '0');
            out += ".0";
        } else if (e >= 0) {
            // The point falls among the digits: "125" with e = 1 gives "12.5".
            out.append(digits, 0, static_cast<size_t>(e + 1));
            out.push_back('.');
            out.append(digits, static_cast<size_t>(e + 1));
        } else {
            // The value is below 1: 0.05 has digit "5" and e = -2, so one zero goes between the
            // point and the digit.
            out += "0.";
            out.append(static_cast<size_t>(-e - 1), '0');
            out += digits;
        }
    } else {
        // Scientific form, with a point only if there is a second digit and no padding of the
        // exponent: "1.5e-7".
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(e < 0 ? '-' : '+');
        out += std::to_string(e < 0 ? -e : e);
    }
    return out;
}

// ---------------------------------------------------------------- reader

namespace {

// The parsing methods share the position i_. On failure they set err_, return false and leave i_
// at the fault, so callers must pass the failure up without moving it; fail() then works out the
// place.
class Reader {
public:
    Reader(std::string_view t, size_t max_depth) : t_(t), max_depth_(max_depth) {}

    // Accepts exactly one value with white space around it; anything after that is an error.
    PyResult<Json> run() {
        skip_ws();
        Json v;
        if (!value(v, 0)) return fail();
        skip_ws();
        if (i_ < t_.size()) {
            err_ = "trailing characters";
            return fail();
        }
        return v;
    }

private:
    std::string_view t_;
    size_t i_ = 0;
    size_t max_depth_;
    std::string err_;

    PyError fail() const {
        // Line and column of the fault, both from 1; the column counts characters.
        size_t line = 1, col = 0;
        size_t end = i_ < t_.size() ? i_ + 1 : t_.size();
        for (size_t k = 0; k < end; ++k) {
            unsigned char c = static_cast<unsigned char>(t_[k]);
            if (c == '\n') {
                ++line;
                col = 0;
            } else if ((c & 0xC0) != 0x80) {
                ++col;
            }
        }
        return PyError::value(err_ + " at line " + std::to_string(line) + " column " + std::to_string(col));
    }

    // Records the error of the fault at i_; always false.
    bool reject(const char* message) {
        err_ = message;
        return false;
    }

    bool at_end() const { return i_ >= t_.size(); }
    char cur() const { return t_[i_]; }

    // Only the four white space characters of JSON are skipped; a form feed, for one, is an error.
    void skip_ws() {
        while (i_ < t_.size()) {
            char c = t_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') ++i_;
            else break;
        }
    }

    // Expects leading white space to be skipped already. depth is the number of lists and objects
    // around this value; only a further bracket raises it.
    bool value(Json& out, size_t depth) {
        if (at_end()) return reject("EOF while parsing a value");
        char c = cur();
        switch (c) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = Json::string(std::move(s));
                return true;
            }
            case 't': return literal("true", Json::boolean(true), out);
            case 'f': return literal("false", Json::boolean(false), out);
            case 'n': return literal("null", Json(), out);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return number(out);
                return reject("expected value");
        }
    }

    // Matches the word and does not look at what follows, so in "truex" the x is left for the
    // caller to reject. out is set only once the whole word has matched.
    bool literal(std::string_view word, Json v, Json& out) {
        for (size_t k = 0; k < word.size(); ++k) {
            if (i_ >= t_.size()) return reject("EOF while parsing a value");
            if (t_[i_] != word[k]) return reject("expected ident");
            ++i_;
        }
        out = std::move(v);
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(Json& out) {
        size_t s = i_;
        if (cur() == '-') ++i_;
        if (at_end()) return reject("EOF while parsing a value");
        if (cur() == '0') {
            ++i_;
            // Rejects "01" at the second digit, where the fault lies.
            if (!at_end() && digit(cur())) return reject("invalid number");
        } else if (digit(cur())) {
            while (!at_end() && digit(cur())) ++i_;
        } else {
            return reject("invalid number");
        }
        if (!at_end() && cur() == '.') {
            ++i_;
            // The end is tested before cur(), which must not read past the text. The same test
            // picks the message.
            if (at_end() || !digit(cur())) return reject(at_end() ? "EOF while parsing a value" : "invalid number");
            while (!at_end() && digit(cur())) ++i_;
        }
        if (!at_end() && (cur() == 'e' || cur() == 'E')) {
            ++i_;
            if (!at_end() && (cur() == '+' || cur() == '-')) ++i_;
            if (at_end() || !digit(cur())) return reject(at_end() ? "EOF while parsing a value" : "invalid number");
            while (!at_end() && digit(cur())) ++i_;
        }
        // Stores the number as written, with no rounding: 1.50 stays "1.50".
        out = Json::number_text(std::string(t_.substr(s, i_ - s)));
        return true;
    }

    // Reads four hex digits in either case: "00e9" gives 0xE9. On success i_ is past the fourth
    // digit, on failure at the bad one. v is meaningful only on success.
    bool hex4(uint32_t& v) {
        v = 0;
        for (int k = 0; k < 4; ++k) {
            if (at_end()) return reject("EOF while parsing a string");
            char c = cur();
            uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
            else {
                return reject("invalid escape");
            }
            v = v * 16 + d;
            ++i_;
        }
        return true;
    }

    // Length of the well-formed UTF-8 sequence at i_, or 0.
    size_t utf8_len() const {
        // The caller must not be at the end of the text, since the first byte is read without a
        // check.
        const auto* p = reinterpret_cast<const unsigned char*>(t_.data()) + i_;
        size_t left = t_.size() - i_;
        unsigned char c = p[0];
        // Includes the bounds check, so a sequence cut off by the end of the text is ill-formed
        // and not read beyond.
        auto cont = [&](size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
        if (c < 0x80) return 1;
        // Lead bytes 0xC0 and 0xC1 could only form overlong sequences, so the range begins at
        // 0xC2. They and stray continuation bytes reach the final return of 0.
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
            if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            if (c == 0xF0 && p[1] < 0x90) return 0;   // overlong
            if (c == 0xF4 && p[1] >= 0x90) return 0;  // beyond U+10FFFF
            return 4;
        }
        return 0;
    }

    bool string(std::string& s) {
        // The caller has already seen the quote at i_.
        ++i_;  // opening quote
        for (;;) {
            // Copy a run of plain characters at once.
            size_t run = i_;
            while (i_ < t_.size()) {
                unsigned char c = static_cast<unsigned char>(t_[i_]);
                // Stops at anything that needs a decision: the closing quote, an escape, a control
                // character or a non-ASCII byte.
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++i_;
            }
            s.append(t_.substr(run, i_ - run));
            if (at_end()) return reject("EOF while parsing a string");
            unsigned char c = static_cast<unsigned char>(cur());
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return reject("control character (\\u0000-\\u001F) found while parsing a string");
            if (c >= 0x80) {
                size_t n = utf8_len();
                if (n == 0) return reject("invalid UTF-8");
                // Valid UTF-8 is copied byte for byte; only escapes are decoded.
                s.append(t_.substr(i_, n));
                i_ += n;
                continue;
            }
            // Backslash.
            ++i_;
            if (at_end()) return reject("EOF while parsing a string");
            char e = cur();
            // Steps past the escape letter before acting on it, which is why the default case
            // steps back to point at the bad letter.
            ++i_;
            switch (e) {
                case '"': s.push_back('"'); break;
                case '\\': s.push_back('\\'); break;
                case '/': s.push_back('/'); break;
                case 'b': s.push_back('\b'); break;
                case 'f': s.push_back('\f'); break;
                case 'n': s.push_back('\n'); break;
                case 'r': s.push_back('\r'); break;
                case 't': s.push_back('\t'); break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(cp)) return false;
                    // The second half of a surrogate pair cannot come first. hex4 has moved past
                    // the digits, so the step back puts the error on the last of them.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        --i_;
                        return reject("lone trailing surrogate in hex escape");
                    }
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (i_ + 1 >= t_.size() || t_[i_] != '\\' || t_[i_ + 1] != 'u') {
                            if (i_ > 0) --i_;
                            return reject("lone leading surrogate in hex escape");
                        }
                        i_ += 2;
                        uint32_t lo;
                        if (!hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) {
                            --i_;
                            return reject("lone leading surrogate in hex escape");
                        }
                        // Joins the two halves, each carrying ten bits: D83D and DE00 give 0x10000
                        // + 0xF400 + 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    utf8_append(s, static_cast<char32_t>(cp));
                    break;
                }
                default:
                    --i_;
                    return reject("invalid escape");
            }
        }
    }

    bool enter(size_t depth) {
        // Bounds the recursion and with it the stack in use. A limit of 1 admits [] but not [[]].
        // It is called before the bracket is taken, so the error points at the bracket.
        if (depth > max_depth_) return reject("recursion limit exceeded");
        return true;
    }

    // Three outcomes, because a bool could not tell a fault from a list that simply goes on.
    enum class Close : uint8_t { Failed, Closed, Open };

    // White space, then the closing bracket of a list or object, which is
    // taken (Closed); the end of the text fails with `eof`.
    Close close_after_ws(char close, const char* eof) {
        skip_ws();
        if (at_end()) {
            reject(eof);
            return Close::Failed;
        }
        if (cur() != close) return Close::Open;
        ++i_;
        return Close::Closed;
    }

    bool array(Json& out, size_t depth) {
        if (!enter(depth)) return false;
        ++i_;
        out = Json::array();
        const char* eof = "EOF while parsing a list";
        // Takes an empty list before any value is expected. Failed and Closed both end the method,
        // as false and true; after a failure the error is already recorded.
        if (Close c = close_after_ws(']', eof); c != Close::Open) return c == Close::Closed;
        for (;;) {
            Json v;
            if (!value(v, depth)) return false;
            out.items().push_back(std::move(v));
            if (Close c = close_after_ws(']', eof); c != Close::Open) return c == Close::Closed;
            if (cur() != ',') return reject("expected `,` or `]`");
            ++i_;
            // value() does not skip white space itself. If the text ends here, it reports that on
            // the next turn.
            skip_ws();
            if (!at_end() && cur() == ']') return reject("trailing comma");
        }
    }

    bool object(Json& out, size_t depth) {
        if (!enter(depth)) return false;
        ++i_;
        out = Json::object();
        const char* eof = "EOF while parsing an object";
        if (Close c = close_after_ws('}', eof); c != Close::Open) return c == Close::Closed;
        for (;;) {
            if (at_end()) return reject(eof);
            // An empty object was taken above, so a closing brace at this point can only follow a
            // comma.
            if (cur() != '"') return reject(cur() == '}' ? "trailing comma" : "key must be a string");
            std::string key;
            if (!string(key)) return false;
            skip_ws();
            if (at_end()) return reject(eof);
            if (cur() != ':') return reject("expected `:`");
            ++i_;
            skip_ws();
            Json v;
            if (!value(v, depth)) return false;
            // Repeated keys are not an error here: each is kept, in the order read.
            out.members().push_back({std::move(key), std::move(v)});
            if (Close c = close_after_ws('}', eof); c != Close::Open) return c == Close::Closed;
            if (cur() != ',') return reject("expected `,` or `}`");
            ++i_;
            skip_ws();
        }
    }
};

}  // namespace

// The reader only views the text, and the finished value holds its own copies, so the text need
// not outlive the call.
PyResult<Json> json_parse(std::string_view text, size_t max_depth) {
    return Reader(text, max_depth).run();
}

// ---------------------------------------------------------------- writer

void json_write_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the stretch not yet copied. Characters that need no escape are appended together
    // when an escape or the end is reached.
    size_t run = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(s[k]);
        const char* esc = nullptr;
        switch (c) {
            case '"': esc = "\\\""; break;
            case '\\': esc = "\\\\"; break;
            case '\b': esc = "\\b"; break;
            case '\f': esc = "\\f"; break;
            case '\n': esc = "\\n"; break;
            case '\r': esc = "\\r"; break;
            case '\t': esc = "\\t"; break;
            default:
                // This continue belongs to the for loop and leaves the stretch open. Bytes from
                // 0x20 up, UTF-8 included, are written unchanged.
                if (c >= 0x20) continue;
        }
        out.append(s.substr(run, k - run));
        run = k + 1;
        if (esc) {
            out += esc;
        } else {
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(s.substr(run));
    out.push_back('"');
}

std::string json_quote(std::string_view s) {
    std::string out;
    // Room for the text and two quotes; the string grows further if there are escapes.
    out.reserve(s.size() + 2);
    json_write_string(out, s);
    return out;
}

namespace {

// An indent of 0 means compact output without line breaks. Otherwise each item goes on a new line
// with indent * level spaces, level being the depth of nesting.
void write_value(std::string& out, const Json& v, int indent, int level) {
    auto newline = [&](int lv) {
        out.push_back('\n');
        out.append(static_cast<size_t>(indent * lv), ' ');
    };
    switch (v.kind()) {
        case JsonKind::Null: out += "null"; return;
        case JsonKind::Bool: out += v.as_bool() ? "true" : "false"; return;
        // Number text goes out as stored, so a parsed number is written back exactly as it was
        // read.
        case JsonKind::Number: out += v.text(); return;
        case JsonKind::String: json_write_string(out, v.text()); return;
        case JsonKind::Array: {
            out.push_back('[');
            bool first = true;
            for (const Json& e : v.items()) {
                if (!first) out.push_back(',');
                first = false;
                if (indent) newline(level + 1);
                write_value(out, e, indent, level + 1);
            }
            // The closing bracket gets its own line only if there were items, so an empty list
            // stays "[]" when indented.
            if (indent && !v.items().empty()) newline(level);
            out.push_back(']');
            return;
        }
        case JsonKind::Object: {
            out.push_back('{');
            bool first = true;
            for (const JsonMember& m : v.members()) {
                if (!first) out.push_back(',');
                first = false;
                if (indent) newline(level + 1);
                json_write_string(out, m.key);
                out += indent ? ": " : ":";
                write_value(out, m.value, indent, level + 1);
            }
            if (indent && !v.members().empty()) newline(level);
            out.push_back('}');
            return;
        }
    }
}

}  // namespace

// Appends to out and keeps what it already holds, so several values can be written to one string.
void json_write_to(std::string& out, const Json& v) { write_value(out, v, 0, 0); }

std::string json_write(const Json& v) {
    std::string out;
    write_value(out, v, 0, 0);
    return out;
}

// Indents by two spaces per level and adds no line break at the end.
std::string json_pretty(const Json& v) {
    std::string out;
    write_value(out, v, 2, 0);
    return out;
}

}  // namespace qn
