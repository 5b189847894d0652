// The method dispatcher: x.name(arguments) becomes call_method(x, "name", args).
// Names are matched exactly; there are no keyword arguments and no attribute
// access other than calls. Arguments are borrowed for the call; arguments beyond
// those a method reads are ignored.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "py/value.h"

namespace qn {

PyResult<PyValue> call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

// A copy of argument i; Type "{name}() missing an argument" when there is none.
PyResult<PyValue> method_arg(std::span<const PyValue> args, size_t i, std::string_view name);
// The text of argument i (valid while the argument lives); Type "missing argument"
// when there is none, Type "a str is required" when it is not a str (None included).
PyResult<std::string_view> str_arg(std::span<const PyValue> args, size_t i);

// The per-kind halves of the dispatcher (the receiver's kind is already checked).
PyResult<PyValue> str_method(const PyValue& s, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> list_method(const PyValue& l, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> dict_method(const PyValue& d, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> set_method(const PyValue& s, std::string_view name, std::span<const PyValue> args);
// index and count of a list or tuple.
PyResult<PyValue> sequence_index_count(const PyValue& seq, std::string_view name, std::span<const PyValue> args);

// Full Unicode case maps of UTF-8 text ('ß' upper is "SS"; a final capital
// sigma lowers to 'ς').
std::string text_upper(std::string_view s);
std::string text_lower(std::string_view s);

}  // namespace qn
