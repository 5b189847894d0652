// Subscripts, membership, builtins and methods against the table generated
// with Python 3 (tests/gen/py_iter_methods.py), for the cases where the runtime
// agrees with Python.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"
#include "pyiter_harness.h"
#include "pyiter_literal.h"
#include "tsv_table.h"

namespace qn {
namespace {

// One table line split into its columns, with line kept so a failure can name its source. An empty
// after means the receiver is not checked.
struct Row {
    int line;
    std::string op, recv, args, expected, after;
};

std::vector<Row> load_rows(std::string_view name) {
    std::vector<Row> rows;
    for (testdata::TsvRow r : testdata::read_tsv(name)) {
        // Pads a short row with empty fields, so leaving out the trailing columns is allowed and
        // reads as no arguments or no receiver check.
        r.fields.resize(5);
        rows.push_back({r.line, r[0], r[1], r[2], r[3], r[4]});
    }
    return rows;
}

TEST(PyIterMethodsTable, AgreesWithPython) {
    auto rows = load_rows("py_iter_methods.tsv");
    // An empty table would otherwise pass without running a single case.
    ASSERT_GT(rows.size(), 0u) << "table missing";
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.op + " " + row.recv + " " + row.args);
        PyValue recv = testlit::parse(row.recv);
        std::vector<PyValue> args = testlit::parse_args(row.args);
        // Methods that mutate act on recv itself, which is why it is a named value that can be
        // printed again below.
        PyResult<PyValue> r = testlit::run_op(row.op, recv, args);
        EXPECT_EQ(testlit::outcome_text(r, /*all_messages=*/false), row.expected);
        if (!row.after.empty()) {
            EXPECT_EQ(value_repr(recv), row.after) << "receiver after the call";
        }
    }
}

}  // namespace
}  // namespace qn
