// scratch: not for commit
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include "ask_reader.h"
#include "lib.h"
// Reads questions, one per line, from the file named by the QN_PROBE environment variable and
// prints how each was read: outcome, capability, inputs, target and message. It asserts nothing,
// and is skipped when the variable is unset.
TEST(ZZProbe, Read) {
    const char* f = std::getenv("QN_PROBE");
    if (!f) GTEST_SKIP();
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        qn::Json r = qn::answer_question(skyvane::model_record(), line);
        std::cout << "Q: " << line << "\n   " << r["outcome"].text() << " "
                  << (r["capability"].is_null() ? "-" : r["capability"].text()) << " "
                  << qn::json_write(r["inputs"]) << " t=" << (r["target"].is_null() ? "-" : r["target"].text())
                  << "\n   " << r["message"].text() << "\n";
    }
}
