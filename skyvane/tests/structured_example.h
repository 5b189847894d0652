// The inputs of a procedure's structured example, solve('key', a=1, b='2 m', c=[1, 2]),
// as a request's "inputs" object; a list is handed over as its text, as a user types a vector.
#pragma once

#include <regex>
#include <string>

#include "json.h"

inline qn::Json structured_example_inputs(const std::string& ex) {
    static const std::regex arg(R"((\w+)=(?:'([^']*)'|\[([^\]]*)\]|([^,)]+)))");
    qn::Json inputs = qn::Json::object({});
    size_t open = ex.find(',');
    if (open == std::string::npos) return inputs;
    for (std::sregex_iterator it(ex.begin() + static_cast<std::ptrdiff_t>(open), ex.end(), arg), end; it != end; ++it) {
        std::string value = (*it)[2].matched ? (*it)[2].str() : (*it)[3].matched ? (*it)[3].str() : (*it)[4].str();
        inputs.set((*it)[1].str(), qn::Json::string(value));
    }
    return inputs;
}
