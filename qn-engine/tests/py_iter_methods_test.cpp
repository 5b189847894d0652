// Subscripts, membership, builtins and methods against the table generated
// with Python 3 (tests/gen/py_iter_methods.py), for the cases where the runtime
// agrees with Python.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "py/iter.h"
#include "py/methods.h"
#include "py/py.h"
#include "pyiter_harness.h"
#include "pyiter_literal.h"

namespace qn {
namespace {

struct Row {
    int line;
    std::string op, recv, args, expected, after;
};

std::vector<Row> load_rows(const char* path) {
    std::ifstream in(path);
    std::vector<Row> rows;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty()) continue;
        std::vector<std::string> cols;
        std::stringstream ss(text);
        std::string col;
        while (std::getline(ss, col, '\t')) cols.push_back(col);
        cols.resize(5);
        rows.push_back({line, cols[0], cols[1], cols[2], cols[3], cols[4]});
    }
    return rows;
}

TEST(PyIterMethodsTable, AgreesWithPython) {
    auto rows = load_rows(QN_TEST_DATA "/py_iter_methods.tsv");
    ASSERT_GT(rows.size(), 0u) << "table missing";
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.op + " " + row.recv + " " + row.args);
        PyValue recv = testlit::parse(row.recv);
        std::vector<PyValue> args = testlit::parse_args(row.args);
        PyResult<PyValue> r = testlit::run_op(row.op, recv, args);
        EXPECT_EQ(testlit::outcome_text(r, /*all_messages=*/false), row.expected);
        if (!row.after.empty()) EXPECT_EQ(value_repr(recv), row.after) << "receiver after the call";
    }
}

}  // namespace
}  // namespace qn
