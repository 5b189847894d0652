// Scoped borrows of a list, dict or set cell. A borrow lasts for one runtime
// call only; reads nest, a write excludes every other borrow. A conflict can
// only come from a container handed into an operation on itself while that
// operation writes it; it ends the operation with an error instead of
// touching the vector.
#pragma once

#include "py/value.h"

namespace qn {

inline PyError borrow_conflict_error() { return PyError::unsupported("container changed while in use"); }

class ReadBorrow {
public:
    explicit ReadBorrow(BorrowCell& c) : cell_(c), ok_(c.try_read()) {}
    ~ReadBorrow() { if (ok_) cell_.end_read(); }
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;
    explicit operator bool() const { return ok_; }

private:
    BorrowCell& cell_;
    bool ok_;
};

class WriteBorrow {
public:
    explicit WriteBorrow(BorrowCell& c) : cell_(c), ok_(c.try_write()) {}
    ~WriteBorrow() { if (ok_) cell_.end_write(); }
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;
    explicit operator bool() const { return ok_; }

private:
    BorrowCell& cell_;
    bool ok_;
};

}  // namespace qn
