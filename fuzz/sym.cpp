// The typed-expression reader; what it reads is displayed, evaluated with a
// value for every symbol, and differentiated by its first symbol.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "sym.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qn::ReadResult r = qn::read_expression(qnfuzz::bytes(data, size));
    if (!r.expr) return 0;
    (void)qn::ex_display(*r.expr);
    auto env = [](std::string_view) -> std::optional<double> { return 0.75; };
    (void)qn::expr_eval(*r.expr, env);
    std::vector<std::string> names;
    qn::ex_free_symbols(*r.expr, names);
    if (!names.empty()) {
        qn::Ex d = qn::expr_derivative(*r.expr, names.front());
        (void)qn::ex_display(d);
        (void)qn::expr_eval(d, env);
    }
    return 0;
}
