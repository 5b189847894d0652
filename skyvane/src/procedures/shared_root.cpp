// The bisection root finder that every inverse relation without a closed form uses.
#include <string>

#include "procedures/helpers.h"

namespace skyvane {

// Bisection for f between a and b, at most n halvings. An endpoint where f is zero is returned at
// once, before the signs are compared.
Py find_root(const Py& f, const Py& a_in, const Py& b_in, const Py& n) {
    Py a = a_in;
    Py b = b_in;
    Py fa = f(a);
    Py fb = f(b);
    if (fa == 0) return a;
    if (fb == 0) return b;
    bool sa = 0 < fa;
    bool sb = 0 < fb;
    if (sa == sb) raise_value(std::string(kNoRootMessage));
    auto count = qn::value_to_i64(n.value());
    if (!count) raise(std::move(count).error());
    for (int64_t pass = 0; pass < *count; ++pass) {
        Py m = 0.5 * (a + b);
        // Once a and b are neighbouring doubles, the midpoint rounds onto one of them and no
        // further pass can narrow the bracket.
        if (m == a || m == b) break;
        Py fm = f(m);
        if (fm == 0) return m;
        bool sm = 0 < fm;
        bool s0 = 0 < fa;
        if (sm == s0) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

}  // namespace skyvane
