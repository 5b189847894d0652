// JSON values, reader and writer.
//
// Objects keep their members in the order read or added, duplicates included
// (find() answers the last one, as most readers do; duplicate_key() lets the
// readers that must refuse repeated keys see them). Numbers keep the text they
// were written with until a consumer converts them, so "1E400" or a 30-digit
// integer survive a read and a write unchanged.
//
//     auto r = qn::json_parse(text);          // PyResult<Json>; r.error().message on failure
//     const Json& key = (*r)["key"];          // null when absent
//     if (const Json* t = r->find("target")) ...
//     Json reply = Json::object({{"outcome", Json::string("SOLVED")}, {"values", Json::array()}});
//     std::string out = json_write(reply);   // compact: {"outcome":"SOLVED","values":[]}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "py/value.h"

namespace qn {

enum class JsonKind : uint8_t { Null, Bool, Number, String, Array, Object };

struct JsonMember;

class Json {
public:
    Json() noexcept = default;            // null
    Json(std::nullptr_t) noexcept;        // null

    // ---- builders
    static Json null();
    static Json boolean(bool b);
    // A number from its JSON text; the caller vouches that it is valid JSON number text.
    static Json number_text(std::string text);
    // A double in the engine's number form ("0.1", "100.0", "1e+16", "1.5e-7");
    // NaN and the infinities have no JSON form and give null.
    static Json number(double d);
    static Json integer(int64_t i);
    static Json uinteger(uint64_t u);
    static Json string(std::string s);
    static Json array();
    static Json array(std::vector<Json> items);
    static Json object();
    static Json object(std::vector<JsonMember> members);

    // ---- kind
    JsonKind kind() const { return kind_; }
    bool is_null() const { return kind_ == JsonKind::Null; }
    bool is_bool() const { return kind_ == JsonKind::Bool; }
    bool is_number() const { return kind_ == JsonKind::Number; }
    bool is_string() const { return kind_ == JsonKind::String; }
    bool is_array() const { return kind_ == JsonKind::Array; }
    bool is_object() const { return kind_ == JsonKind::Object; }

    // ---- content
    bool as_bool() const { return kind_ == JsonKind::Bool && bool_; }  // false for non-booleans
    // The number's text as written, or the string's content; empty for other kinds.
    const std::string& text() const { return text_; }
    const std::vector<Json>& items() const { return items_; }  // array elements (empty otherwise)
    std::vector<Json>& items() { return items_; }
    const std::vector<JsonMember>& members() const { return members_; }  // object members (empty otherwise)
    std::vector<JsonMember>& members() { return members_; }
    // Elements of an array or members of an object; 0 otherwise.
    size_t size() const;

    // The value of the last member named key, or nullptr (also when this is not an object).
    const Json* find(std::string_view key) const;
    Json* find(std::string_view key);
    // The member's value, or a null value when absent or when this is not an object.
    const Json& operator[](std::string_view key) const;
    const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // The element, or a null value when out of range or when this is not an array.
    const Json& operator[](size_t i) const;
    const Json& operator[](int i) const { return i < 0 ? (*this)[SIZE_MAX] : (*this)[static_cast<size_t>(i)]; }

    // Appends an element; a null value becomes an empty array first.
    Json& push_back(Json v);
    // Replaces the value of the last member named key, or appends the member;
    // a null value becomes an empty object first. Returns the stored value.
    Json& set(std::string key, Json v);
    // Appends a member even when the key is present already.
    Json& append(std::string key, Json v);

    // The first key of this object's own members that occurs more than once, or nullptr.
    const std::string* duplicate_key() const;

    // Number conversions from the text: the correctly rounded double (an overflow gives
    // an infinity); the integer when the text is an integer within 64 bits.
    std::optional<double> number_as_double() const;
    std::optional<int64_t> number_as_int64() const;
    std::optional<uint64_t> number_as_uint64() const;

    // Structural equality; numbers compare by their text ("1.0" differs from "1").
    bool operator==(const Json& o) const;

private:
    JsonKind kind_ = JsonKind::Null;
    bool bool_ = false;
    std::string text_;
    std::vector<Json> items_;
    std::vector<JsonMember> members_;
};

struct JsonMember {
    std::string key;
    Json value;
    bool operator==(const JsonMember&) const = default;
};

// Nesting of arrays and objects that the reader accepts by default.
inline constexpr size_t kJsonMaxDepth = 128;

// Reads exactly one JSON value (RFC 8259) with optional surrounding white space.
// Failure: a Value error whose message names the fault and its place,
// e.g. "expected value at line 1 column 5". Text must be UTF-8; a string
// escape of a lone surrogate is refused.
PyResult<Json> json_parse(std::string_view text, size_t max_depth = kJsonMaxDepth);

// Compact text: no blank or line break between tokens.
std::string json_write(const Json& v);
void json_write_to(std::string& out, const Json& v);
// Pretty text: two-blank indentation, "key": value, empty containers as [] and {}.
std::string json_pretty(const Json& v);

// A string as a JSON string literal: quotes, \" \\ \b \f \n \r \t, other control
// characters as \u00XX; everything else (non-ASCII included) as it stands.
void json_write_string(std::string& out, std::string_view s);
std::string json_quote(std::string_view s);

// The number text of a finite double: shortest round-trip digits, plain notation
// for decimal exponents -5..15 ("0.0", "-0.0", "100.0", "123.45", "0.00001"),
// exponent notation otherwise ("1e+16", "1.5e-7"). Non-finite values give "null".
std::string json_double_text(double d);

// True when text is a JSON number by the JSON grammar.
bool json_is_number_text(std::string_view text);

// ---- inline definitions that need JsonMember complete

inline Json::Json(std::nullptr_t) noexcept {}
inline Json Json::null() { return Json(); }
inline Json Json::array() { return array(std::vector<Json>{}); }
inline Json Json::object() { return object(std::vector<JsonMember>{}); }

inline size_t Json::size() const {
    return kind_ == JsonKind::Array ? items_.size() : kind_ == JsonKind::Object ? members_.size() : 0;
}

}  // namespace qn
