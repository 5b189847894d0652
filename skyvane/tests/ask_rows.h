// Rows of questions for the question reader's table tests: a file of one JSON
// object a line (blank lines skipped), or a JSON list of objects. Each row keeps
// the line it was written on (a list's rows are numbered from 1).
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "json.h"

namespace skyvane_test {

struct Row {
    size_t line = 0;
    qn::Json item;      // null when the line is no JSON object
    std::string error;  // why the line could not be read
};

inline std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of a file; nullopt with why set when the file cannot be read at all.
inline std::optional<std::vector<Row>> read_rows(const std::string& path, std::string& why) {
    std::optional<std::string> text = read_text(path);
    if (!text) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<Row> rows;
    size_t start = text->find_first_not_of(" \t\r\n");
    if (start != std::string::npos && (*text)[start] == '[') {
        qn::PyResult<qn::Json> list = qn::json_parse(*text);
        if (!list || !list->is_array()) {
            why = path + " is not a JSON list";
            return std::nullopt;
        }
        for (const qn::Json& item : list->items()) {
            Row r;
            r.line = rows.size() + 1;
            r.item = item;
            if (!item.is_object()) r.error = "not a JSON object";
            rows.push_back(std::move(r));
        }
        return rows;
    }
    size_t line = 0, pos = 0;
    while (pos < text->size()) {
        size_t end = text->find('\n', pos);
        if (end == std::string::npos) end = text->size();
        std::string_view s(text->data() + pos, end - pos);
        pos = end + 1;
        ++line;
        if (s.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        Row r;
        r.line = line;
        qn::PyResult<qn::Json> item = qn::json_parse(s);
        if (!item)
            r.error = item.error().message;
        else if (!item->is_object())
            r.error = "not a JSON object";
        else
            r.item = std::move(*item);
        rows.push_back(std::move(r));
    }
    return rows;
}

// The rows of a file, read once for the process; a file that cannot be read
// gives one row that says why.
inline std::vector<Row> rows_or_why(const std::string& path) {
    std::string why;
    std::optional<std::vector<Row>> r = read_rows(path, why);
    if (r) return *r;
    Row bad;
    bad.error = why;
    return {bad};
}

#ifdef SKYVANE_TEST_DATA
// The question reader's case file, data/ask_cases.jsonl, read once.
inline const std::string kCaseFile = std::string(SKYVANE_TEST_DATA) + "/ask_cases.jsonl";
inline const std::vector<Row>& case_rows() {
    static const std::vector<Row> all = rows_or_why(kCaseFile);
    return all;
}
#endif

}  // namespace skyvane_test
