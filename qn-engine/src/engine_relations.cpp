// The relation run: a formula capability solved by the engine from its stored
// closed-form solutions, with the checks that decide whether a computed value
// can be trusted (sign requirements, residual, several values, range of
// doubles, cancellation).
#include <cmath>
#include <cstdio>
#include <limits>

#include "coerce.h"
#include "engine.h"
#include "num.h"
#include "py/iter_utf8.h"
#include "py/methods.h"
#include "py/py.h"
#include "pymath.h"
#include "relations.h"
#include "units.h"

namespace qn {

namespace {

// Stands for "no error bound known": it loses every comparison against a real bound, so an
// expression without an estimate is not preferred.
constexpr double kInf = std::numeric_limits<double>::infinity();

// An unknown kind gives an empty text instead of an error. A dimensionless kind may give "1",
// which unit_of drops for messages.
std::string kind_unit(const Pack& pack, std::string_view kind) {
    const QuantityKind* k = pack.find_kind(kind);
    return k ? k->unit : "";
}

// Rounds down rather than to nearest, so a decimal exponent names the decade the value lies in:
// 308.7 prints as "308", and -310.2 as "-311".
std::string whole_text(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(x));
    return buf;
}

// The comparisons are negated so that NaN breaks both requirements. Any other sign text places no
// limit on the value.
bool breaks_sign(std::string_view sign, double v) {
    if (sign == "nonnegative") return !(v >= 0);
    if (sign == "positive") return !(v > 0);
    return false;
}

// Falls back to the kind name with blanks, so a message has words for the quantity even when the
// pack describes none.
std::string meaning_of(const RelationSymbol& s) { return s.desc.empty() ? underscores_to_blanks(s.kind) : s.desc; }

// Drops the unit "1" so that messages do not print it after a dimensionless number.
std::string unit_of(const Pack& pack, const RelationSymbol& s) {
    std::string u = kind_unit(pack, s.kind);
    return u == "1" ? "" : u;
}

// Carries its own leading blank, so callers append it directly to a number and get no trailing
// blank when there is no unit.
std::string suffix_of(const Pack& pack, const RelationSymbol& s) {
    std::string u = unit_of(pack, s);
    return u.empty() ? "" : " " + u;
}

// Value with its accumulated error bound (err). The reason for a failed evaluation is dropped;
// callers only learn that there is no value.
std::optional<BoundedValue> eval_bounded(const ExprNode& n, const Bindings& b) {
    auto r = eval_expr(n, b);
    if (!r) return std::nullopt;
    return *r;
}

// Value without an error bound, for places that need only the number. It may still be infinite or
// NaN, so callers test it with finite().
std::optional<Cplx> eval_plain(const ExprNode& n, const Bindings& b) {
    auto r = eval_node(n, b);
    if (!r) return std::nullopt;
    return *r;
}

bool finite(const Cplx& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

}  // namespace

// ---------------------------------------------------------------- numeric health

std::string value_with_unit(double value, std::string_view unit) {
    std::string out = format_sig(value, 4);
    if (!unit.empty()) out += " " + std::string(unit);
    return out;
}

// Returns the size of the summed residual terms and their summed error bound, both divided by one
// scale, so the two can be compared directly. Terms 10 and -9.98 leave 0.02 over a scale of 19.98,
// a relative residual of about 0.001. There is no result when a term fails to evaluate or is not
// finite.
std::optional<std::pair<double, double>> relation_residual(const Relation& rel, const Bindings& b) {
    double sre = 0, sim = 0, a = 0, e = 0;
    for (const ExprNode& t : rel.residual_terms) {
        auto v = eval_bounded(t, b);
        if (!v || !std::isfinite(v->re) || !std::isfinite(v->im)) return std::nullopt;
        sre += v->re;
        sim += v->im;
        a += complex_modulus(v->re, v->im);
        e += v->err;
    }
    // These terms only enlarge the scale, when their moduli sum to more than those of the residual
    // terms; they do not enter the residual sum itself.
    double bsum = 0;
    for (const ExprNode& t : rel.residual_bounded) {
        auto v = eval_plain(t, b);
        if (!v || !finite(*v)) return std::nullopt;
        bsum += complex_modulus(v->re, v->im);
    }
    double scale = std::isnan(bsum) ? a : std::max(a, bsum);
    if (scale > 0) return std::make_pair(complex_modulus(sre, sim) / scale, e / scale);
    // A scale of zero means that every term vanished, so the relation holds exactly; returning
    // here also avoids dividing zero by zero.
    return std::make_pair(0.0, 0.0);
}

// Turns each stored form for the target into at most one candidate value, then decides from the
// accepted candidates, or from the notes left by the failed ones, which kind of outcome to report.
// The target must not be in bindings. A "continue" in the main loop drops just the current form,
// so a later form can still solve the relation.
SolveOutcome solve_relation(const Relation& rel, const std::string& target, const Bindings& bindings) {
    using K = SolveOutcome::Kind;
    // Given values are checked before solving, so a bad input is reported as such and not as a
    // missing solution. The first offender in the relation's symbol order is reported; symbols
    // without a value are passed over.
    for (const RelationSymbol& s : rel.symbols) {
        auto it = bindings.find(s.name);
        if (it == bindings.end()) continue;
        if (breaks_sign(s.sign, it->second))
            return SolveOutcome{.kind = K::GivenOutOfRange, .name = s.name, .value = it->second};
    }
    auto forms_it = rel.forms.find(target);
    if (forms_it == rel.forms.end() || forms_it->second.empty())
        return SolveOutcome{.kind = K::NoRealValue, .name = target};
    const RelationSymbol* tsym = rel.find_symbol(target);
    std::string sign = tsym ? tsym->sign : "any";

    // Notes on why forms failed. They are read only when no candidate was accepted, and a later
    // form overwrites the exponent left by an earlier one.
    std::optional<double> out_of_range, impossible_exp;
    double impossible_sign = 1;
    bool unreliable = false;
    std::vector<double> rejected;
    // Pairs of value and absolute error bound; the bound is infinite when neither estimate of it
    // could be made.
    std::vector<std::pair<double, double>> accepted;

    for (const RelationForm& form : forms_it->second) {
        // 1. A finite candidate.
        auto z = eval_plain(form.form, bindings);
        // A form that cannot be evaluated leaves no note; if all forms end this way, the outcome
        // is NoRealValue.
        if (!z) continue;
        // Points to the expression that z came from. Later steps ask whether this expression can
        // be trusted, so choice, z and cb must change together.
        const ExprNode* choice = &form.form;
        if (!finite(*z)) {
            bool found = false;
            // The alternative is tried before the variants, and the first finite value wins;
            // precision is compared only afterwards.
            if (form.alt) {
                auto za = eval_plain(*form.alt, bindings);
                if (za && finite(*za)) {
                    choice = &*form.alt;
                    z = za;
                    found = true;
                }
            }
            for (size_t i = 0; !found && i < form.variants.size(); ++i) {
                auto zv = eval_plain(form.variants[i], bindings);
                if (zv && finite(*zv)) {
                    choice = &form.variants[i];
                    z = zv;
                    found = true;
                }
            }
            if (!found) {
                // 2. No finite candidate: judge the magnitude.
                const ExprNode* est = magnitude_trusted(form.form, bindings) ? &form.form : nullptr;
                for (size_t i = 0; !est && i < form.variants.size(); ++i)
                    if (magnitude_trusted(form.variants[i], bindings)) est = &form.variants[i];
                if (!est) {
                    if (contains_log1p(form.form)) unreliable = true;
                    continue;
                }
                auto ex = decimal_exponent(*est, bindings);
                // Doubles end near 1e308, so only an estimate beyond 1e307 is read as a true
                // overflow. A smaller estimate means the failure came from somewhere else, and the
                // form is dropped without a note.
                if (ex && *ex > 307) {
                    auto sg = sign_of(*est, bindings);
                    if (!sg) {
                        unreliable = true;
                    } else if ((sign == "nonnegative" && *sg < 0) || (sign == "positive" && !(*sg > 0))) {
                        impossible_exp = *ex;
                        impossible_sign = *sg < 0 ? -1 : 1;
                    } else {
                        out_of_range = *ex;
                    }
                }
                continue;
            }
        }
        // 3. The variant with the smallest relative error bound.
        auto cb = eval_bounded(*choice, bindings);
        // Relative error bound of a value. A failed evaluation or a zero value counts as
        // infinitely uncertain, which also avoids a division by zero.
        auto rel_bound = [](const std::optional<BoundedValue>& v) {
            if (!v) return kInf;
            double m = complex_modulus(v->re, v->im);
            return m == 0 ? kInf : v->err / m;
        };
        for (const ExprNode& var : form.variants) {
            auto vb = eval_bounded(var, bindings);
            if (!cb || !vb || !std::isfinite(vb->re) || !std::isfinite(vb->im)) continue;
            if (complex_modulus(vb->re, vb->im) == 0) continue;
            // Strictly smaller, so on a tie the earlier expression stays. A bound of 1e-6 on the
            // value 2 (5e-7 relative) gives way to one of 1e-12 (5e-13 relative).
            if (rel_bound(vb) < rel_bound(cb)) {
                choice = &var;
                cb = vb;
                z = Cplx{vb->re, vb->im};
            }
        }
        // Trust outranks the error bound: when the chosen expression is not trusted, the first
        // trusted variant with a finite value replaces it, even if its bound is larger. cb is
        // evaluated again so that it belongs to the new choice.
        if (!magnitude_trusted(*choice, bindings)) {
            for (const ExprNode& var : form.variants) {
                if (!magnitude_trusted(var, bindings)) continue;
                auto zv = eval_plain(var, bindings);
                if (zv && finite(*zv)) {
                    choice = &var;
                    z = zv;
                    cb = eval_bounded(var, bindings);
                    break;
                }
            }
        }
        // 4. A subnormal real part.
        if (z->re != 0 && std::fpclassify(z->re) == FP_SUBNORMAL) {
            out_of_range = std::log10(complex_modulus(z->re, z->im));
            continue;
        }
        // 5. An exact zero.
        if (z->re == 0 && z->im == 0) {
            if (!magnitude_trusted(*choice, bindings) && contains_log1p(*choice)) {
                const ExprNode* trusted = magnitude_trusted(form.form, bindings) ? &form.form : nullptr;
                for (size_t i = 0; !trusted && i < form.variants.size(); ++i)
                    if (magnitude_trusted(form.variants[i], bindings)) trusted = &form.variants[i];
                if (!trusted) {
                    unreliable = true;
                    continue;
                }
                auto ex = decimal_exponent(*trusted, bindings);
                // Only a target that must be positive makes an exponent below -307 proof of
                // underflow here; in the other cases the zero is put down to cancellation and
                // called unreliable.
                if (sign == "positive" && ex && *ex < -307) {
                    out_of_range = *ex;
                } else {
                    unreliable = true;
                }
                continue;
            }
            if (sign == "positive") {
                auto ex = decimal_exponent(*choice, bindings);
                if (ex && *ex < -307) {
                    out_of_range = *ex;
                    continue;
                }
            }
        }
        // 6. Real test.
        if (std::fabs(z->im) > 1e-9 * std::max(std::fabs(z->re), 1.0)) continue;
        double x = z->re;
        // 7. Polish by Newton steps on the residual terms.
        double estimate = kInf;
        // When the error bound is as large as the value, no digit is certain and the value is
        // taken as zero. This skips the Newton steps, whose step sizes are relative to x.
        if (cb && x != 0 && cb->err >= std::fabs(x)) x = 0;
        if (x != 0) {
            auto g = sum_terms_at(rel.residual_terms, bindings, target, x);
            // Central difference of the residual over a step of 1e-7 of the point, so 2e-5 at 200.
            // The floor of 1e-300 keeps the step, and with it the divisor, from becoming zero.
            auto slope = [&](double at) -> std::optional<double> {
                double h = std::max(std::fabs(at), 1e-300) * 1e-7;
                auto gp = sum_terms_at(rel.residual_terms, bindings, target, at + h);
                auto gm = sum_terms_at(rel.residual_terms, bindings, target, at - h);
                if (!gp || !gm) return std::nullopt;
                return (gp->first - gm->first) / (2 * h);
            };
            std::optional<double> d = g ? slope(x) : std::nullopt;
            bool failed = !g || !d;
            for (int step = 0; !failed && step < 6; ++step) {
                // Once the residual is within twice its own error bound, a further step would only
                // follow rounding noise.
                if (g->first == 0 || std::fabs(g->first) <= 2 * g->second) break;
                double nx = x - g->first / *d;
                // Polishing may move x by at most 0.1 percent per step, so it cannot jump to a
                // different root: at 100 the limit is 0.1. A zero slope makes nx infinite or NaN
                // and also stops here.
                if (!std::isfinite(nx) || std::fabs(nx - x) > 1e-3 * std::max(std::fabs(x), 1e-300)) break;
                auto ng = sum_terms_at(rel.residual_terms, bindings, target, nx);
                if (!ng) {
                    failed = true;
                    break;
                }
                // Only a step that strictly shrinks the residual is taken. Written negated, so a
                // NaN residual stops the loop as well.
                if (!(std::fabs(ng->first) < std::fabs(g->first))) break;
                auto nd = slope(nx);
                if (!nd) {
                    failed = true;
                    break;
                }
                x = nx;
                g = ng;
                d = nd;
            }
            // Dividing what remains of the residual, plus its error bound, by the slope turns it
            // into an uncertainty of x: a bound of 1e-12 with no residual and a slope of 2 gives
            // 5e-13. After a failed evaluation the estimate stays infinite.
            if (!failed && *d != 0 && std::isfinite(*d)) estimate = (g->second + std::fabs(g->first)) / std::fabs(*d);
        }
        // 8. The target's sign.
        if (breaks_sign(sign, x)) {
            rejected.push_back(x);
            continue;
        }
        // 9. Residual check.
        Bindings check = bindings;
        check[target] = x;
        auto res = relation_residual(rel, check);
        // A candidate passes with a relative residual up to 1e-9, or with a larger one that its
        // error bound explains. A residual of 1e-7 with a bound of 5e-8 passes, since four times
        // the bound is 2e-7.
        if (!res || (res->first > 1e-9 && res->first > 4 * res->second)) continue;
        // 10. Distinct values.
        bool same = false;
        // Different forms may reach the same root with different rounding, and counting it twice
        // would report a false choice between values. 2 and 2.000001 count as one; the first value
        // found is kept with its own bound.
        for (const auto& [v, b] : accepted)
            if (std::fabs(x - v) <= 1e-6 * std::max(std::fabs(v), 1.0)) same = true;
        if (same) continue;
        accepted.emplace_back(x, std::min(estimate, cb ? cb->err : kInf));
    }

    if (accepted.size() == 1) {
        auto [x, b] = accepted[0];
        // An infinite bound means "not known" and does not turn x into zero. run_relation then
        // sees an infinite relative error and refuses the value as too uncertain, provided the
        // relation's dimensions are consistent.
        if (b < std::fabs(x) || !std::isfinite(b))
            return SolveOutcome{.kind = K::Solved, .name = target, .value = x, .bound = b};
        // A finite bound at least as large as the value leaves zero as the only defensible answer,
        // which a "positive" target cannot accept.
        if (sign == "positive") return SolveOutcome{.kind = K::Inadmissible, .name = target, .values = {0.0}};
        return SolveOutcome{.kind = K::Solved, .name = target, .value = 0.0, .bound = b};
    }
    if (accepted.size() > 1) {
        SolveOutcome o{.kind = K::SeveralValues, .name = target};
        for (const auto& a : accepted) o.values.push_back(a.first);
        return o;
    }
    // From here on no candidate was accepted, and the order of these tests sets which note wins: a
    // size beyond the doubles comes before an impossible size, then cancellation, then rejected
    // signs. NoRealValue is left for when there is no note.
    if (out_of_range) return SolveOutcome{.kind = K::OutOfRange, .name = target, .exponent = *out_of_range};
    if (impossible_exp)
        return SolveOutcome{
            .kind = K::ImpossibleMagnitude, .name = target, .exponent = *impossible_exp, .sign = impossible_sign};
    if (unreliable) return SolveOutcome{.kind = K::Unreliable, .name = target};
    if (!rejected.empty()) return SolveOutcome{.kind = K::Inadmissible, .name = target, .values = rejected};
    return SolveOutcome{.kind = K::NoRealValue, .name = target};
}

// Builds the sentence for a failed solve; the caller puts the relation's name before it. Gives an
// empty text for a solved outcome or when o.name is not among the symbols. display holds the
// inputs as they were stated.
std::string no_solution_message(const std::vector<RelationSymbol>& symbols, const Pack& pack, const SolveOutcome& o,
                                const std::vector<std::pair<std::string, std::string>>& display) {
    const RelationSymbol* s = nullptr;
    for (const RelationSymbol& r : symbols)
        if (r.name == o.name) s = &r;
    if (!s) return "";
    std::string meaning = meaning_of(*s);
    std::string unit = unit_of(pack, *s);
    std::string suffix = suffix_of(pack, *s);
    std::string req = s->sign == "nonnegative" ? "zero or more" : s->sign == "positive" ? "greater than zero" : "valid";
    const std::string closing = "These inputs cannot all hold at once: check each value and its unit.";
    std::string who = meaning + " (" + s->name + ")";
    using K = SolveOutcome::Kind;
    switch (o.kind) {
        case K::Solved: return "";
        case K::GivenOutOfRange: {
            std::string shown;
            // Prefers the value as it was stated, so someone who gave -3 ft reads "-3 ft" and not
            // the SI value in metres, which serves only as the fallback.
            for (const auto& [n, t] : display)
                if (n == s->name) shown = t;
            if (shown.empty()) shown = value_with_unit(o.value, unit);
            return who + " must be " + req + ", but it was given as " + shown + ". Check this input.";
        }
        case K::Inadmissible:
            return "with these inputs, " + who + " would come out as " +
                   value_with_unit(o.values.empty() ? 0.0 : o.values.front(), unit) + ", which is impossible: it must be " +
                   req + ". " + closing;
        case K::NoRealValue:
            return "with these inputs, no real value of " + who +
                   " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
                   "number, or a division by zero). " +
                   closing;
        case K::SeveralValues: {
            std::string list;
            for (size_t i = 0; i < o.values.size(); ++i) list += (i ? ", " : "") + value_with_unit(o.values[i], unit);
            return "these inputs allow " + std::to_string(o.values.size()) + " values of " + who + ": " + list +
                   ". The formula alone cannot choose between them; use a capability or a condition that tells them "
                   "apart.";
        }
        case K::OutOfRange:
            // The sign of the exponent tells overflow from underflow, as solve_relation stores
            // both under OutOfRange.
            if (o.exponent >= 0)
                return "with these inputs, " + who + " comes out at about 1e" + whole_text(o.exponent) + suffix +
                       ", larger than the largest number this program can represent (about 1e308).";
            return "with these inputs, " + who + " comes out at about 1e" + whole_text(o.exponent) + suffix +
                   ", smaller than the smallest number this program can represent (about 1e-308): it is effectively "
                   "zero.";
        case K::Unreliable:
            return "with these inputs " + who +
                   " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the "
                   "result survives in double precision. Check each value and its unit.";
        case K::ImpossibleMagnitude:
            // The exponent describes size alone, so the minus sign is added separately: exponent
            // 320.4 with sign -1 prints "-1e320".
            return "with these inputs, " + who + " would come out at about " + (o.sign < 0 ? "-" : "") + "1e" +
                   whole_text(o.exponent) + suffix + ", which is impossible: it must be " + req + ". " + closing;
    }
    return "";
}

std::string_view solve_outcome_code(SolveOutcome::Kind k) {
    using K = SolveOutcome::Kind;
    switch (k) {
        case K::SeveralValues: return kAmbiguous;
        case K::OutOfRange:
        case K::Unreliable: return kOutOfScope;
        case K::Solved: return kSolved;
        // A given value out of range, an inadmissible result, an impossible magnitude and the lack
        // of a real value all count as faults of the inputs.
        default: return kInvalidInput;
    }
}

// ---------------------------------------------------------------- the relation run

std::optional<std::string> resolve_quantity_name(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                                 std::string_view text) {
    // An exact symbol match comes first and respects case, so symbols such as T and t stay
    // distinct and win over any word with the same spelling.
    for (const RelationSymbol& s : symbols)
        if (s.name == text) return s.name;
    // Accepts a match only when a single symbol fits. Two fitting symbols give no result, just
    // like none, so an ambiguous word is never settled by position.
    auto unique = [&](auto&& pred) -> std::optional<std::string> {
        const RelationSymbol* found = nullptr;
        int n = 0;
        for (const RelationSymbol& s : symbols)
            if (pred(s)) {
                found = &s;
                ++n;
            }
        if (n == 1) return found->name;
        return std::nullopt;
    };
    // A text with a slash is read as kind/role and nothing else is tried after it. An empty role
    // means "plain", so "length/" equals "length/plain". Both parts are compared exactly as
    // written.
    if (size_t slash = text.find('/'); slash != std::string_view::npos) {
        std::string kind(text.substr(0, slash));
        std::string role(text.substr(slash + 1));
        if (role.empty()) role = "plain";
        return unique([&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
    }
    // Two spellings are needed: norm, with blanks, for labels and descriptions, and key, with
    // underscores, for kind names. " Surface Area " gives "surface area" and "surface_area".
    std::string norm = underscores_to_blanks(text_lower(utf8::trim_white_space(text)));
    std::string key = norm;
    for (char& c : key)
        if (c == ' ') c = '_';
    if (auto r = unique([&](const RelationSymbol& s) { return s.kind == key; })) return r;
    auto label = pack.labels.find(norm);
    if (label != pack.labels.end()) {
        const Label& l = label->second;
        // A label names a kind and a role. If several symbols have both, the word is ambiguous; if
        // exactly one does, it is taken; if none does, the kind alone decides, provided it is
        // unique. A known label ends the search, so descriptions are not tried after it.
        int with_role = 0;
        for (const RelationSymbol& s : symbols) with_role += s.kind == l.kind && s.role == l.role;
        if (with_role > 1) return std::nullopt;
        if (with_role == 1) return unique([&](const RelationSymbol& s) { return s.kind == l.kind && s.role == l.role; });
        return unique([&](const RelationSymbol& s) { return s.kind == l.kind; });
    }
    return unique([&](const RelationSymbol& s) { return text_lower(s.desc) == norm; });
}

// Binds the inputs in SI units, settles the target, fills in defaults, refuses if anything is
// still unknown, then solves and checks the value again before building the result. Defaults must
// wait until inputs and target are known, because neither a given symbol nor the target may
// receive one.
RunResult run_relation(const Pack& pack, const Relation& rel, const std::vector<NamedInput>& inputs,
                       const std::optional<std::string>& target_text) {
    // The quantities as error messages list them, for example "F (force, N), L (length/span, m)";
    // the role "plain" is left out.
    std::string list;
    for (size_t i = 0; i < rel.symbols.size(); ++i) {
        const RelationSymbol& s = rel.symbols[i];
        list += (i ? ", " : "") + s.name + " (" + underscores_to_blanks(s.kind) +
                (s.role != "plain" ? "/" + s.role : "") + ", " + kind_unit(pack, s.kind) + ")";
    }

    Bindings bindings;
    std::vector<std::string> order;
    std::vector<std::pair<std::string, std::string>> display;
    // Keeps one text per symbol, replacing an earlier one, so messages can show a value as it was
    // stated rather than in SI.
    auto set_display = [&](const std::string& name, std::string text) {
        for (auto& [n, t] : display)
            if (n == name) {
                t = std::move(text);
                return;
            }
        display.emplace_back(name, std::move(text));
    };
    // order records each name when it is first bound. The si list and used_inputs follow it, so
    // they appear in the order of acceptance, with defaults last.
    auto bind = [&](const std::string& name, double v) {
        if (bindings.find(name) == bindings.end()) order.push_back(name);
        bindings[name] = v;
    };
    // A copy, since defaults and required situations are added for this run while the relation
    // itself stays unchanged.
    std::vector<std::string> assumptions = rel.assumptions;

    for (const NamedInput& in : inputs) {
        auto name = resolve_quantity_name(rel.symbols, pack, in.name);
        if (!name)
            return fail_result(kInvalidInput,
                               "'" + in.name + "' is not an input of " + rel.key + ". It takes: " + list + ".");
        // One quantity named twice, by its symbol or by a word for it.
        if (bindings.count(*name)) return given_twice_result(in.name);
        const RelationSymbol* sym = rel.find_symbol(*name);
        const QuantityKind* kind = pack.find_kind(sym->kind);
        if (!kind) return internal_error_result();  // a broken pack: a symbol of no known kind
        // The final false means that a mass unit is not accepted for a force here, whatever the
        // symbol's description says.
        auto read = read_stated_input(in, sym->kind, *kind, false);
        if (auto* refused = std::get_if<RunResult>(&read)) return std::move(*refused);
        const StatedInput& stated = std::get<StatedInput>(read);
        bind(*name, stated.si);
        std::string shown = format_sig(stated.number, 6) + " " + stated.unit;
        // Trimmed because an input without a unit would otherwise end in a blank.
        set_display(*name, std::string(utf8::trim_white_space(shown)));
    }

    std::optional<std::string> target;
    if (target_text) {
        target = resolve_quantity_name(rel.symbols, pack, *target_text);
        if (!target)
            return fail_result(kInvalidInput, "target '" + *target_text + "' is not a quantity of " + rel.key +
                                                  ". It has: " + list + ".");
        // A quantity cannot be both known and sought. This check also ensures that a target which
        // was asked for is still unbound when the unknowns are collected.
        if (bindings.count(*target))
            return fail_result(kInvalidInput, *target + " is given as an input and asked for as the target.");
    }

    for (const RelationSymbol& s : rel.symbols) {
        // Leaving out the target lets a quantity with a default be solved for: otherwise the
        // default would bind it and nothing would remain to compute.
        if (bindings.count(s.name) || (target && *target == s.name) || !s.default_value) continue;
        auto q = parse_quantity(s.default_value->unit);
        // A default whose unit cannot be read is passed over, so its symbol stays unknown and may
        // be asked for below.
        if (!q) continue;
        // A difference kind takes no offset, as for given inputs.
        const QuantityKind* kind = pack.find_kind(s.kind);
        bool difference = kind && kind->difference;
        // With factor 1 and offset 273.15, a default of 15 becomes 288.15; for a difference kind
        // it stays 15.
        bind(s.name, q->factor * s.default_value->value + (difference ? 0.0 : q->offset));
        std::string assumption = s.default_value->assumption.value_or("");
        set_display(s.name, "default: " + assumption);
        // Each default used is stated among the assumptions, so the answer shows which values the
        // caller did not give.
        assumptions.push_back(s.default_value->assumption ? assumption : "default " + s.name);
    }

    std::vector<std::string> unknowns;
    for (const RelationSymbol& s : rel.symbols)
        if (!bindings.count(s.name)) unknowns.push_back(s.name);
    // Without a requested target, a single unknown is the target. With several, the left-hand side
    // is chosen if it is unknown, and the rest are then reported as missing; if it was given, no
    // target is set and all unknowns are reported.
    if (!target) {
        if (unknowns.size() == 1) {
            target = unknowns[0];
        } else {
            for (const std::string& u : unknowns)
                if (u == rel.lhs) target = u;
        }
    }
    // Reached only when no target was asked for, since a requested target is itself unknown.
    if (unknowns.empty())
        return fail_result(kInvalidInput, "every quantity of " + rel.key +
                                              " is given; leave out the one to compute (or pass target=).");
    std::vector<std::string> others;
    for (const std::string& u : unknowns)
        if (!target || u != *target) others.push_back(u);
    if (!target || !others.empty()) {
        std::string needs, example;
        for (size_t i = 0; i < others.size(); ++i) {
            const RelationSymbol* s = rel.find_symbol(others[i]);
            needs += (i ? ", " : "") + s->name + " (" + (s->desc.empty() ? s->kind : s->desc) + ", " +
                     kind_unit(pack, s->kind) + ")";
        }
        // The example call leaves out the quantity to be computed, and lists all the others,
        // including those already given, so that it can be used as a complete call.
        std::string skip = target ? *target : rel.lhs;
        bool first = true;
        for (const RelationSymbol& s : rel.symbols) {
            if (s.name == skip) continue;
            example += (first ? "" : ", ") + s.name + "='... " + kind_unit(pack, s.kind) + "'";
            first = false;
        }
        return needs_input_result({rel.key, needs, "solve(" + str_repr(rel.key) + ", " + example + ")"});
    }

    std::vector<std::pair<std::string, double>> si;
    for (const std::string& n : order) si.emplace_back(n, bindings[n]);
    const RelationSymbol* tsym = rel.find_symbol(*target);
    // Adds the SI inputs and the target to a refusal, so the caller can see what was computed
    // with. It copies si, so it must not be used after si is moved into the final result.
    auto failure = [&](std::string_view code, std::string message) {
        RunResult r = fail_result(code, std::move(message));
        r.si = si;
        r.solved_for = *target;
        return r;
    };

    SolveOutcome solved = solve_relation(rel, *target, bindings);
    if (solved.kind != SolveOutcome::Kind::Solved)
        return failure(solve_outcome_code(solved.kind),
                       rel.name + ": " + no_solution_message(rel.symbols, pack, solved, display));
    double x = solved.value;
    // solve_relation checks its candidates, but may afterwards replace a too uncertain one by
    // zero. The value it returned is therefore tested here once more, in a copy that keeps the
    // target out of bindings.
    Bindings check = bindings;
    check[*target] = x;
    auto res = relation_residual(rel, check);
    if (!res) {
        SolveOutcome none{.kind = SolveOutcome::Kind::NoRealValue, .name = *target};
        return failure(kInvalidInput, rel.name + ": " + no_solution_message(rel.symbols, pack, none, display));
    }
    // Starts as a failure and becomes SOLVED only when the residual passes and the relation's
    // dimensions are consistent.
    std::string_view outcome = kInternalError;
    if (res->first <= 4 * res->second || res->first <= 1e-9) {
        // Relative uncertainty of the answer; for an answer of zero it is set to zero, as there is
        // nothing to divide by.
        double e = x == 0 ? 0.0 : solved.bound / std::fabs(x);
        // Above 1e-5 fewer than about five digits are certain, and the run is refused rather than
        // returned as solved. An uncertainty of 0.002 gives floor(2.69) = 2 digits, and the
        // message shows the value to two; 0.05 gives 1 digit, and no value is shown.
        if (e > 1e-5 && rel.dimensions_consistent) {
            double dl = std::floor(-log10_kernel(e));
            // Limits the count before the cast, because converting a negative, NaN or too large
            // double to an unsigned integer is undefined. The negated test sends NaN to 0.
            uint64_t digits = !(dl > 0) ? 0 : dl >= 1.8446744073709552e19 ? UINT64_MAX : static_cast<uint64_t>(dl);
            std::string meaning = tsym ? meaning_of(*tsym) : *target;
            std::string message;
            if (digits <= 1) {
                message = rel.name + ": with these inputs " + meaning + " (" + *target +
                          ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the "
                          "inputs with more significant digits, or check that they are not almost equal by mistake.";
            } else {
                message = rel.name + ": with these inputs only about " + std::to_string(digits) +
                          " significant digits of " + meaning + " (" + *target +
                          ") are certain (nearly equal quantities cancel in the formula): " + meaning + " ≈ " +
                          format_sig(x, static_cast<uint32_t>(std::min<uint64_t>(digits, 65536))) +
                          (tsym ? suffix_of(pack, *tsym) : "") +
                          ". Give the inputs with more significant digits, or check that they are not almost equal "
                          "by mistake.";
            }
            return failure(kOutOfScope, std::move(message));
        }
        outcome = rel.dimensions_consistent ? kSolved : kInternalError;
    }

    // The formula holds only in these situations and nothing here checks them, so they are stated
    // with the answer.
    if (!rel.requires_.empty()) {
        std::string req;
        for (size_t i = 0; i < rel.requires_.size(); ++i)
            req += (i ? ", " : "") + underscores_to_blanks(rel.requires_[i]);
        assumptions.push_back("the situation is: " + req);
    }
    RunResult r;
    r.outcome = std::string(outcome);
    if (outcome == kSolved) r.value = x;
    // Unlike the messages, the result keeps the kind's unit as stored, including "1" for a
    // dimensionless kind.
    r.unit = tsym ? kind_unit(pack, tsym->kind) : "";
    r.solved_for = *target;
    r.si = std::move(si);
    r.target = *target;
    r.phrase = tsym ? meaning_of(*tsym) : "";
    r.assumptions = std::move(assumptions);
    r.name = rel.name;
    r.equation = rel.equation;
    // Covers defaults as well as given inputs, as both are in order. The text is the value as
    // stated, or "default: ..." for a default, while the number is the SI value.
    for (const std::string& n : order) {
        const RelationSymbol* s = rel.find_symbol(n);
        std::string text;
        for (const auto& [dn, t] : display)
            if (dn == n) text = t;
        r.used_inputs.push_back(UsedInput{n, s ? kind_unit(pack, s->kind) : "", bindings[n], text});
    }
    return r;
}

}  // namespace qn
