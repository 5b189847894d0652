// Calls, subscripts, item assignment, membership and the for-loop iterator.
#include "py/iter.h"

#include <unicode/uchar.h>

#include "py/iter_borrow.h"
#include "py/iter_utf8.h"
#include "py/py.h"
#include "pyre.h"

namespace qn {

namespace utf8 {

// Trims Unicode white space from text, and calls, subscripts, changes, searches and walks runtime
// values. Subscripts on str, list and tuple go through sequence_index, which turns an index value
// into a checked position, while dict keys and set members are found by linear scans with
// value_equal. Code here that touches the items of a list, dict or set takes a scoped borrow first
// and reports a conflict as an error, except in iter_next, which has no error result. A for loop
// starts with value_iter and then calls iter_next until it returns nothing.
bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Moves a start and an end offset inwards and returns a view into s, so the result is valid only
// as long as the text behind s. Text that is all white space gives an empty view.
std::string_view trim_white_space(std::string_view s) {
    size_t b = 0;
    while (b < s.size()) {
        size_t i = b;
        // utf8_next advances i past the code point it reads, so b moves on only once that code
        // point is known to be white space.
        if (!is_white_space(utf8_next(s, i))) break;
        b = i;
    }
    size_t e = s.size();
    while (e > b) {
        // A code point can only be decoded from its lead byte, so this steps back over
        // continuation bytes first. For "é " (C3 A9 20) the space is dropped, then lead goes from
        // A9 back to C3, and the loop stops with both bytes of é kept.
        size_t lead = e - 1;
        while (lead > b && is_continuation(static_cast<unsigned char>(s[lead]))) --lead;
        size_t i = lead;
        if (!is_white_space(utf8_next(s, i))) break;
        e = lead;
    }
    return s.substr(b, e - b);
}

}  // namespace utf8

// ---------------------------------------------------------------- calls

PyResult<PyValue> value_call(const PyValue& callee, const PyValue& arg) {
    if (!callee.is(Kind::Function)) return PyError::type("object is not callable");
    // The span views arg in place, without building an argument vector.
    return callee.function().call(std::span<const PyValue>(&arg, 1));
}

// ---------------------------------------------------------------- subscripts

PyResult<size_t> sequence_index(const PyValue& index, size_t length) {
    // With length 3, index -1 becomes 2, while -4 becomes -1 and is an index error. An index that
    // has no int64 form fails here, before the range is looked at.
    QN_TRY(int64_t i, value_to_i64(index));
    if (i < 0) {
        // length fits in int64 for any vector or text that exists
        i += static_cast<int64_t>(length);
        if (i < 0) return PyError::index();
    }
    // i is not negative at this point, so the cast keeps its value. A length of 0 rejects every
    // index.
    if (static_cast<uint64_t>(i) >= length) return PyError::index();
    return static_cast<size_t>(i);
}

PyResult<PyValue> value_getitem(const PyValue& container, const PyValue& index) {
    switch (container.kind()) {
        case Kind::Str: {
            std::string_view s = container.str();
            // Positions count code points, but the slice needs bytes. For "aé" and index -1 the
            // count is 2, i is 1, the byte offset is 1 and the lead byte gives a length of 2, so
            // both bytes of é are returned.
            QN_TRY(size_t i, sequence_index(index, utf8::count(s)));
            size_t b = utf8::offset_of(s, i);
            size_t e = b + utf8::seq_len(static_cast<unsigned char>(s[b]));
            return str_value(s.substr(b, e - b));
        }
        case Kind::List: {
            ListObj& l = container.list();
            ReadBorrow rb(l.borrow);
            if (!rb) return borrow_conflict_error();
            QN_TRY(size_t i, sequence_index(index, l.items.size()));
            return l.items[i];
        }
        case Kind::Tuple: {
            TupleObj& t = container.tuple();
            QN_TRY(size_t i, sequence_index(index, t.items.size()));
            return t.items[i];
        }
        case Kind::Dict: {
            DictObj& d = container.dict();
            ReadBorrow rb(d.borrow);
            if (!rb) return borrow_conflict_error();
            // Keys are compared one by one, so a lookup costs time in proportion to the size of
            // the dict.
            for (const auto& [k, v] : d.items)
                if (value_equal(k, index)) return v;
            return PyError::key(value_repr(index));
        }
        case Kind::Match:
            return match_group(container, index);
        default:
            return PyError::type("object is not subscriptable");
    }
}

PyResult<void> value_setitem(const PyValue& container, const PyValue& index, PyValue value) {
    switch (container.kind()) {
        case Kind::List: {
            ListObj& l = container.list();
            PyValue old;  // released after the borrow ends
            {
                WriteBorrow wb(l.borrow);
                if (!wb) return borrow_conflict_error();
                QN_TRY(size_t i, sequence_index(index, l.items.size()));
                // The old element is moved out rather than overwritten, so that it is not released
                // while the list is still write-borrowed.
                old = std::move(l.items[i]);
                l.items[i] = std::move(value);
            }
            return {};
        }
        case Kind::Dict: {
            DictObj& d = container.dict();
            // Find the slot under a read borrow: the equality test may read
            // other containers (or this one, when it is its own key).
            size_t pos = 0;
            {
                ReadBorrow rb(d.borrow);
                if (!rb) return borrow_conflict_error();
                while (pos < d.items.size() && !value_equal(d.items[pos].first, index)) ++pos;
            }
            // Declared outside the inner block so that the replaced value outlives the write
            // borrow.
            PyValue old;
            {
                // The read borrow above has to be over by now, because a write borrow excludes
                // every other one.
                WriteBorrow wb(d.borrow);
                if (!wb) return borrow_conflict_error();
                // A position inside the vector means the key exists: its value is replaced, and
                // the stored key and its place stay. Otherwise pos equals the size and the pair is
                // appended, which keeps insertion order.
                if (pos < d.items.size()) {
                    old = std::move(d.items[pos].second);
                    d.items[pos].second = std::move(value);
                } else {
                    d.items.emplace_back(index, std::move(value));
                }
            }
            return {};
        }
        default:
            return PyError::type("object does not support item assignment");
    }
}

// ---------------------------------------------------------------- membership

PyResult<bool> value_contains(const PyValue& container, const PyValue& item) {
    switch (container.kind()) {
        case Kind::Str:
            if (!item.is(Kind::Str)) return PyError::type("a str is required");
            // A byte search is enough, because in valid UTF-8 a match cannot begin in the middle
            // of a code point. An empty item is found in any text.
            return container.str().find(item.str()) != std::string::npos;
        case Kind::Dict: {
            DictObj& d = container.dict();
            ReadBorrow rb(d.borrow);
            if (!rb) return borrow_conflict_error();
            for (const auto& kv : d.items)
                if (value_equal(kv.first, item)) return true;
            return false;
        }
        case Kind::List: {
            // Scanned in place under a read borrow: same answer as a snapshot,
            // without copying every element.
            ListObj& l = container.list();
            ReadBorrow rb(l.borrow);
            if (!rb) return borrow_conflict_error();
            for (const auto& e : l.items)
                if (value_equal(e, item)) return true;
            return false;
        }
        case Kind::Tuple:
            for (const auto& e : container.tuple().items)
                if (value_equal(e, item)) return true;
            return false;
        case Kind::Set: {
            SetObj& s = container.set();
            ReadBorrow rb(s.borrow);
            if (!rb) return borrow_conflict_error();
            for (const auto& e : s.items)
                if (value_equal(e, item)) return true;
            return false;
        }
        default: {
            QN_TRY(auto snap, value_iterate(container));
            for (const auto& e : snap)
                if (value_equal(e, item)) return true;
            return false;
        }
    }
}

// ---------------------------------------------------------------- iteration

PyResult<PyIter> value_iter(const PyValue& iterable) {
    if (iterable.is(Kind::List)) return PyIter::over_list(iterable);
    QN_TRY(auto snap, value_iterate(iterable));
    return PyIter::over_snapshot(std::move(snap));
}

std::optional<PyValue> iter_next(PyIter& it) {
    if (it.list_.is(Kind::List)) {
        ListObj& l = it.list_.list();
        uint64_t pos = it.pos_++;
        ReadBorrow rb(l.borrow);
        // The size is read afresh on each call, so an element appended while the last one is being
        // handled is still visited. A refused borrow ends the loop in the same way as running past
        // the last element.
        if (!rb || pos >= l.items.size()) return std::nullopt;
        return l.items[pos];
    }
    if (it.pos_ >= it.items_.size()) return std::nullopt;
    // Each snapshot element is handed out once, so it can be moved instead of copied.
    PyValue v = std::move(it.items_[it.pos_]);
    ++it.pos_;
    return v;
}

}  // namespace qn
