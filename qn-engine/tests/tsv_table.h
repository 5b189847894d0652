// Reading the tables that tests/gen/*.py write into tests/data: one row a line,
// fields separated by tabs. Blank lines and lines that begin with '#' are comments.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qn::testdata {

// How a table writes tabs, line feeds and backslashes inside a field.
enum class Escapes {
    None,       // fields are written as they are (a backslash is a backslash)
    Backslash,  // "\t", "\n" and "\\" stand for a tab, a line feed and a backslash
};

// Undoes the backslash escapes: "\t" and "\n" become a tab and a line feed, a
// backslash before any other character stands for that character.
inline std::string unescape_field(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits one line at every tab; empty fields, a last one included, are kept.
inline std::vector<std::string> split_fields(std::string_view line, Escapes escapes = Escapes::None) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        std::string_view field = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        fields.push_back(escapes == Escapes::Backslash ? unescape_field(field) : std::string(field));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

struct TsvRow {
    int line = 0;  // 1-based line number in the file
    std::vector<std::string> fields;

    size_t size() const { return fields.size(); }
    const std::string& operator[](size_t i) const { return fields[i]; }

    // The fields joined by tabs again, for failure messages.
    std::string text() const {
        std::string out;
        for (size_t i = 0; i < fields.size(); ++i) out += (i ? "\t" : "") + fields[i];
        return out;
    }
};

// Reads QN_TEST_DATA "/<name>". A missing or unreadable file is a test failure
// and gives no rows.
inline std::vector<TsvRow> read_tsv(std::string_view name, Escapes escapes = Escapes::None) {
    const std::string path = std::string(QN_TEST_DATA) + "/" + std::string(name);
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "missing test table " << path;
        return {};
    }
    std::vector<TsvRow> rows;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#') continue;
        rows.push_back(TsvRow{line, split_fields(text, escapes)});
    }
    return rows;
}

}  // namespace qn::testdata
