// Iteration, subscripts, calls, membership and the builtin functions of the
// value runtime (float(), abs(), len(), sum(), zip(), min(), max(), reversed(),
// dict(), enumerate()), and the float text reader that input coercion shares.
//
// Operands are borrowed and never changed, except by value_setitem. Values placed
// into a result are new references (shared kinds) or copies (inline scalars).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "py/value.h"

namespace qn {

// ---------------------------------------------------------------- iteration

// The state of one for loop. A list is walked in place (elements appended
// during the loop are visited, removed ones shorten it); every other iterable
// is walked over a snapshot taken when the loop starts. Never shared between
// threads.
class PyIter {
public:
    PyIter() = default;
    static PyIter over_list(PyValue list) {
        PyIter it;
        it.list_ = std::move(list);
        return it;
    }
    static PyIter over_snapshot(std::vector<PyValue> items) {
        PyIter it;
        it.items_ = std::move(items);
        return it;
    }
    bool is_list_form() const { return list_.is(Kind::List); }
    uint64_t position() const { return pos_; }

private:
    friend std::optional<PyValue> iter_next(PyIter& it);
    PyValue list_;                // list form: the list itself (one reference)
    std::vector<PyValue> items_;  // snapshot form: the elements not yet handed out
    uint64_t pos_ = 0;
};

// Starts an iteration. Errors: those of value_iterate ("object is not iterable").
PyResult<PyIter> value_iter(const PyValue& iterable);
// The next value, or std::nullopt as the end mark (again on every later call).
std::optional<PyValue> iter_next(PyIter& it);

// ---------------------------------------------------------------- calls and subscripts

// Calls a function value with one argument; its result is returned unchanged.
PyResult<PyValue> value_call(const PyValue& callee, const PyValue& arg);

// The index rule of str, list and tuple: bool as 0/1, int as itself, a negative
// index counts from the end once; the result must lie in 0 .. length-1.
PyResult<size_t> sequence_index(const PyValue& index, size_t length);

PyResult<PyValue> value_getitem(const PyValue& container, const PyValue& index);
// Takes the value over; it is released on every error path.
PyResult<void> value_setitem(const PyValue& container, const PyValue& index, PyValue value);
PyResult<bool> value_contains(const PyValue& container, const PyValue& item);

// ---------------------------------------------------------------- builtins

// Reads a float literal: optional white space and sign, "inf", "infinity",
// "nan" in any ASCII case, underscores only between digits. std::nullopt when
// the text is not a float literal.
std::optional<double> parse_float_text(std::string_view text);

PyResult<PyValue> float_from_str(const PyValue& x);                            // float()
PyResult<PyValue> builtin_abs(const PyValue& x);                               // abs()
PyResult<PyValue> builtin_len(const PyValue& x);                               // len()
PyResult<PyValue> builtin_sum(const PyValue& iterable, const PyValue* start = nullptr);  // sum()
PyResult<PyValue> builtin_zip(std::span<const PyValue> iterables);             // zip(), a list
// min() and max(): one iterable, or the values themselves when there are two or more.
PyResult<PyValue> builtin_min_max(std::span<const PyValue> args, bool is_max);
PyResult<PyValue> builtin_reversed(const PyValue& iterable);                   // reversed(), a list
// dict(source, **extra): the source's pairs, then the extra pairs in order.
PyResult<PyValue> dict_from_pairs(const PyValue& source,
                                  std::span<const std::pair<PyValue, PyValue>> extra = {});
PyResult<PyValue> builtin_enumerate(const PyValue& iterable);                  // enumerate(), a list

}  // namespace qn
