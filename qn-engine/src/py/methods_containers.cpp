// Methods of list, tuple (index, count), dict and set.
//
// Every method reads its arguments and scans the receiver before it changes
// anything, so a failed call leaves the receiver as it was. Changes are made
// under the write borrow; scans under read borrows; none is held across calls.
#include <string>
#include <vector>

#include "py/iter.h"
#include "py/iter_borrow.h"
#include "py/methods.h"
#include "py/py.h"

namespace qn {

namespace {

// Answers the methods of list, tuple, dict and set by comparing names in turn, finding elements by
// linear scans with value_equal rather than by hashing. A changing call usually takes its
// arguments, scans the receiver under a read borrow or in a snapshot, and only then takes the
// write borrow. A position found in the scan is used in the change, so nothing may alter the
// container in between. In set_method the snapshots of the receiver and of the arguments are
// shared by the branches below them. Removed elements are mostly kept in a local that outlives the
// write borrow.
std::string missing(std::string_view name) { return std::string(name) + "() missing an argument"; }

PyError no_such_method(std::string_view name) { return PyError::unsupported("method ." + std::string(name)); }

// Works for any object with a borrow cell and an items vector. The read borrow lasts only for the
// copy, so callers can compare elements or take a write borrow afterwards.
template <class Obj>
PyResult<std::vector<PyValue>> snapshot_items(Obj& o) {
    ReadBorrow rb(o.borrow);
    if (!rb) return borrow_conflict_error();
    return o.items;
}

// Position of the first element equal to x, or npos.
size_t find_equal(const std::vector<PyValue>& items, const PyValue& x) {
    // The earliest equal element wins, so index and remove act on the first of several duplicates.
    for (size_t i = 0; i < items.size(); ++i)
        if (value_equal(items[i], x)) return i;
    return std::string::npos;
}

bool contains_equal(const std::vector<PyValue>& items, const PyValue& x) {
    return find_equal(items, x) != std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------- index, count

PyResult<PyValue> sequence_index_count(const PyValue& seq, std::string_view name, std::span<const PyValue> args) {
    QN_TRY(PyValue x, method_arg(args, 0, name));
    // The elements come as a separate vector, so no borrow is held here during the comparisons.
    QN_TRY(auto items, value_iterate(seq));
    if (name == "index") {
        size_t at = find_equal(items, x);
        if (at == std::string::npos) return PyError::value(value_repr(x) + " is not in list");
        return PyValue::integer(static_cast<int64_t>(at));
    }
    // Any name other than "index" ends up here and is counted, so callers must pass only these two
    // names.
    int64_t n = 0;
    for (const PyValue& e : items) n += value_equal(e, x);
    return PyValue::integer(n);
}

// ---------------------------------------------------------------- list

PyResult<PyValue> list_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    ListObj& l = self.list();
    if (name == "append") {
        // x is the method's own copy of the argument, so it can be moved into the list. Taking it
        // first means that a missing argument fails before the list is borrowed.
        QN_TRY(PyValue x, method_arg(args, 0, name));
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        l.items.push_back(std::move(x));
        return PyValue::none();
    }
    if (name == "extend") {
        QN_TRY(PyValue src, method_arg(args, 0, name));
        QN_TRY(auto more, value_iterate(src));  // before touching the receiver: x.extend(x) doubles x
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        l.items.insert(l.items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        return PyValue::none();
    }
    if (name == "insert") {
        QN_TRY(PyValue iv, method_arg(args, 0, name));
        QN_TRY(int64_t i, value_to_i64(iv));
        QN_TRY(PyValue x, method_arg(args, 1, name));
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        int64_t n = static_cast<int64_t>(l.items.size());
        // An index out of range is clamped, not refused as in pop. With three elements, -1 inserts
        // at 2, before the last one; -5 inserts at the front and 9 at the end.
        if (i < 0) i = i < -n ? 0 : i + n;
        if (i > n) i = n;
        l.items.insert(l.items.begin() + i, std::move(x));
        return PyValue::none();
    }
    if (name == "pop") {
        // The position is worked out under a read borrow in its own block, which must end before
        // the write borrow can be taken.
        size_t at;
        {
            ReadBorrow rb(l.borrow);
            if (!rb) return borrow_conflict_error();
            // Checked before anything else, so that the size minus one below cannot wrap around.
            if (l.items.empty()) return PyError::index();
            if (args.empty()) {
                at = l.items.size() - 1;
            } else {
                QN_TRY(int64_t i, value_to_i64(args[0]));
                int64_t n = static_cast<int64_t>(l.items.size());
                // With three elements, -1 becomes 2, while -4 becomes -1 and is an index error.
                if (i < 0) i += n;
                if (i < 0 || i >= n) return PyError::index();
                at = static_cast<size_t>(i);
            }
        }
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        // The element is moved out before erase shifts the later ones down over its slot.
        PyValue out = std::move(l.items[at]);
        l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(at));
        return out;
    }
    if (name == "remove") {
        QN_TRY(PyValue x, method_arg(args, 0, name));
        size_t at;
        {
            ReadBorrow rb(l.borrow);
            if (!rb) return borrow_conflict_error();
            at = find_equal(l.items, x);
        }
        if (at == std::string::npos) return PyError::value("list.remove(x): x not in list");
        PyValue removed;  // released after the borrow ends
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        removed = std::move(l.items[at]);
        l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(at));
        return PyValue::none();
    }
    // These two names give a list the behaviour of a set: only elements that are not yet present
    // are appended, in the order they come.
    if (name == "add" || name == "update") {
        QN_TRY(PyValue arg, method_arg(args, 0, name));
        std::vector<PyValue> more;
        if (name == "add") {
            more.push_back(std::move(arg));
        } else {
            QN_TRY(more, value_iterate(arg));  // x.update(x) leaves x as it was
        }
        QN_TRY(auto current, snapshot_items(l));
        // Collects what will be appended and also catches repeats within the argument. For [1, 2]
        // updated with [2, 3, 3], the 2 is found in current and the second 3 in fresh, so the list
        // becomes [1, 2, 3].
        std::vector<PyValue> fresh;
        for (PyValue& e : more) {
            if (contains_equal(current, e) || contains_equal(fresh, e)) continue;
            fresh.push_back(std::move(e));
        }
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        l.items.insert(l.items.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        return PyValue::none();
    }
    if (name == "copy") {
        // The copy is shallow: the new list has its own vector, but elements of shared kinds are
        // the same objects in both.
        QN_TRY(auto items, snapshot_items(l));
        return list_value(std::move(items));
    }
    if (name == "clear") {
        std::vector<PyValue> old;  // released after the borrow ends
        WriteBorrow wb(l.borrow);
        if (!wb) return borrow_conflict_error();
        // The swap leaves the list empty and hands all its elements to old in one step.
        old.swap(l.items);
        return PyValue::none();
    }
    if (name == "index" || name == "count") return sequence_index_count(self, name, args);
    return no_such_method(name);
}

// ---------------------------------------------------------------- dict

PyResult<PyValue> dict_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    DictObj& d = self.dict();
    if (name == "get") {
        QN_TRY(PyValue key, method_arg(args, 0, name));
        ReadBorrow rb(d.borrow);
        if (!rb) return borrow_conflict_error();
        for (const auto& kv : d.items)
            if (value_equal(kv.first, key)) return kv.second;
        // The second argument is the default for an absent key. Without one the answer is None,
        // not an error.
        return args.size() >= 2 ? args[1] : PyValue::none();
    }
    if (name == "pop") {
        QN_TRY(PyValue key, method_arg(args, 0, name));
        size_t at = std::string::npos;
        {
            ReadBorrow rb(d.borrow);
            if (!rb) return borrow_conflict_error();
            // The loop stops as soon as a match sets the position.
            for (size_t i = 0; i < d.items.size() && at == std::string::npos; ++i)
                if (value_equal(d.items[i].first, key)) at = i;
        }
        if (at == std::string::npos) {
            // The default counts only when the key is absent, and the dict is then left unchanged.
            // Without a default, an absent key is a key error.
            if (args.size() >= 2) return args[1];
            return PyError::key(value_repr(key));
        }
        // Declared before the write borrow, and so destroyed after it, because locals go in
        // reverse order. The key of the removed pair is released here, while the value is moved
        // into the result.
        std::pair<PyValue, PyValue> removed;
        WriteBorrow wb(d.borrow);
        if (!wb) return borrow_conflict_error();
        removed = std::move(d.items[at]);
        d.items.erase(d.items.begin() + static_cast<std::ptrdiff_t>(at));
        return std::move(removed.second);
    }
    if (name == "keys" || name == "values" || name == "items") {
        ReadBorrow rb(d.borrow);
        if (!rb) return borrow_conflict_error();
        // The result is a new list in insertion order, not a live view, so later changes to the
        // dict do not show in it.
        std::vector<PyValue> out;
        out.reserve(d.items.size());
        for (const auto& [k, v] : d.items) {
            if (name == "keys") {
                out.push_back(k);
            } else if (name == "values") {
                out.push_back(v);
            } else {
                std::vector<PyValue> pair;
                pair.reserve(2);
                pair.push_back(k);
                pair.push_back(v);
                out.push_back(tuple_value(std::move(pair)));
            }
        }
        return list_value(std::move(out));
    }
    if (name == "copy") {
        ReadBorrow rb(d.borrow);
        if (!rb) return borrow_conflict_error();
        return dict_value(d.items);
    }
    if (name == "clear") {
        // Takes over all pairs and, being declared before the borrow, releases them after it has
        // ended.
        std::vector<std::pair<PyValue, PyValue>> old;
        WriteBorrow wb(d.borrow);
        if (!wb) return borrow_conflict_error();
        old.swap(d.items);
        return PyValue::none();
    }
    if (name == "update") {
        QN_TRY(PyValue other, method_arg(args, 0, name));
        if (!other.is(Kind::Dict)) return PyError::unsupported("dict.update with a non-dict");
        if (other.object() == self.object()) return PyValue::none();  // d.update(d) changes nothing
        // The pairs are copied so that the other dict is no longer borrowed while this one is
        // being written.
        std::vector<std::pair<PyValue, PyValue>> pairs;
        {
            ReadBorrow rb(other.dict().borrow);
            if (!rb) return borrow_conflict_error();
            pairs = other.dict().items;
        }
        // value_setitem takes its own borrows on the receiver, so none may be held here. A known
        // key keeps its place and takes the new value, and a new key goes to the end: {a: 1, b: 2}
        // updated with {b: 3, c: 4} gives {a: 1, b: 3, c: 4}.
        for (auto& [k, v] : pairs) QN_CHECK(value_setitem(self, k, std::move(v)));
        return PyValue::none();
    }
    return no_such_method(name);
}

// ---------------------------------------------------------------- set

PyResult<PyValue> set_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    SetObj& s = self.set();
    // Taken before the name is looked at, so a borrow conflict is reported for any method, even an
    // unknown one.
    QN_TRY(auto mine, snapshot_items(s));

    if (name == "add") {
        QN_TRY(PyValue x, method_arg(args, 0, name));
        // This test keeps the elements of a set distinct; the push below does not check again.
        if (contains_equal(mine, x)) return PyValue::none();
        WriteBorrow wb(s.borrow);
        if (!wb) return borrow_conflict_error();
        s.items.push_back(std::move(x));
        return PyValue::none();
    }
    if (name == "remove" || name == "discard") {
        QN_TRY(PyValue x, method_arg(args, 0, name));
        size_t at = find_equal(mine, x);
        if (at == std::string::npos) {
            // The two names differ only here: for an absent element remove is a key error, while
            // discard does nothing.
            if (name == "remove") return PyError::key(value_repr(x));
            return PyValue::none();
        }
        PyValue removed;
        WriteBorrow wb(s.borrow);
        if (!wb) return borrow_conflict_error();
        // The position comes from the snapshot, so it is checked against the live vector before
        // use.
        if (at < s.items.size()) {
            removed = std::move(s.items[at]);
            s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return PyValue::none();
    }

    // Every other name iterates all its arguments first, so a non-iterable
    // argument is reported even for a name the set does not answer.
    std::vector<std::vector<PyValue>> others;
    others.reserve(args.size());
    for (const PyValue& a : args) {
        QN_TRY(auto snap, value_iterate(a));
        others.push_back(std::move(snap));
    }

    // Puts a finished vector in place of the set's elements, for clear and the in-place
    // operations. The old elements are swapped into a local declared before the borrow and are
    // released once it is over.
    auto replace_items = [&](std::vector<PyValue> items) -> PyResult<PyValue> {
        std::vector<PyValue> old;
        WriteBorrow wb(s.borrow);
        if (!wb) return borrow_conflict_error();
        old.swap(s.items);
        s.items = std::move(items);
        return PyValue::none();
    };

    if (name == "pop") {
        if (mine.empty()) return PyError::key("'pop from an empty set'");
        PyValue out;
        WriteBorrow wb(s.borrow);
        if (!wb) return borrow_conflict_error();
        // Takes the oldest element still in the set, since new ones are added at the end.
        out = std::move(s.items.front());
        s.items.erase(s.items.begin());
        return out;
    }
    if (name == "copy") return set_value(std::move(mine));
    if (name == "clear") return replace_items({});

    if (name == "issubset" || name == "isdisjoint" || name == "issuperset" || name == "symmetric_difference") {
        if (others.empty()) return PyError::type(missing(name));
        if (name == "issubset") {
            // True when no element of the receiver is missing from the argument, so an empty set
            // is a subset of anything. Repeats in the argument do not matter.
            for (const PyValue& e : mine)
                if (!contains_equal(others[0], e)) return PyValue::boolean(false);
            return PyValue::boolean(true);
        }
        if (name == "isdisjoint") {
            // One shared element settles the answer, and an empty receiver is disjoint from
            // everything.
            for (const PyValue& e : mine)
                if (contains_equal(others[0], e)) return PyValue::boolean(false);
            return PyValue::boolean(true);
        }
        // issuperset and symmetric_difference read their argument a second time.
        QN_TRY(auto other, value_iterate(args[0]));
        if (name == "issuperset") {
            for (const PyValue& e : other)
                if (!contains_equal(mine, e)) return PyValue::boolean(false);
            return PyValue::boolean(true);
        }
        // Elements found only in the receiver come first, then those found only in the argument.
        // {1, 2, 3} with [3, 4, 4] gives 1, 2, 4: distinct_values is needed because the argument
        // may repeat an element, and the second loop compares only with the receiver.
        std::vector<PyValue> out;
        for (const PyValue& e : mine)
            if (!contains_equal(other, e)) out.push_back(e);
        for (PyValue& e : distinct_values(std::move(other)))
            if (!contains_equal(mine, e)) out.push_back(std::move(e));
        return set_value(std::move(out));
    }

    // The names below come in pairs that compute the same result. This flag records whether it
    // replaces the receiver's elements or becomes a new set.
    bool in_place = false;
    std::vector<PyValue> result;
    if (name == "union" || name == "update") {
        in_place = name == "update";
        // Starting from the receiver keeps its order, and testing against the growing result drops
        // repeats within and between arguments: {1} with [2, 2] and [1, 3] gives 1, 2, 3.
        result = mine;
        for (auto& snap : others)
            for (PyValue& e : snap)
                if (!contains_equal(result, e)) result.push_back(std::move(e));
    } else if (name == "intersection" || name == "intersection_update") {
        in_place = name == "intersection_update";
        for (const PyValue& e : mine) {
            // Stays true when there are no arguments, so intersection() returns a copy of the set.
            // The order is that of the receiver.
            bool everywhere = true;
            for (const auto& snap : others) everywhere = everywhere && contains_equal(snap, e);
            if (everywhere) result.push_back(e);
        }
    } else if (name == "difference" || name == "difference_update") {
        in_place = name == "difference_update";
        for (const PyValue& e : mine) {
            // Stays false when there are no arguments, so difference() also keeps every element.
            bool anywhere = false;
            for (const auto& snap : others) anywhere = anywhere || contains_equal(snap, e);
            if (!anywhere) result.push_back(e);
        }
    } else {
        return PyError::unsupported("method set." + std::string(name));
    }
    // The result is complete before the set is written, so the scans above need no borrow on it.
    // The in-place forms return None.
    if (in_place) return replace_items(std::move(result));
    return set_value(std::move(result));
}

}  // namespace qn
