// Documented questions: reading the pack's worked questions into value slots,
// and matching a new question against them.
#include <cmath>
#include <map>
#include <set>

#include "ask.h"
#include "py/iter_utf8.h"
#include "py/utf8.h"
#include "restrict_warning.h"

namespace qn {

namespace {

// Relative comparison to one part in a million, so 1000000 and 1000001 agree while 1000 and 1001
// do not. The 1e-300 floor keeps the bound above zero, which lets 0 equal 0, but 0 and 1e-9 still
// differ. Callers must rule out infinities first, because an infinite operand makes the bound
// infinite as well.
bool close6(double x, double y) {
    return std::fabs(x - y) <= 1e-6 * std::max({std::fabs(x), std::fabs(y), 1e-300});
}

// The substance tokens of a question.
std::vector<Token> substance_tokens(std::string_view q) {
    // The range kept is half-open, from start up to but not including end. Entry questions and
    // their checks both pass through here, so token positions in one can be compared with
    // positions in the other.
    std::vector<Token> all = tokenize(q);
    auto [start, end] = strip_request_phrase(all);
    return std::vector<Token>(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(start)),
                              std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
}

// An integer literal that fits a signed or an unsigned 64-bit integer.
bool integer_literal(const Json& j) { return j.number_as_int64().has_value() || j.number_as_uint64().has_value(); }

// A string as a list: read as it stands, else wrapped in brackets.
QN_RESTRICT_WARNING_OFF
std::optional<Json> string_as_list(std::string_view s) {
    // The bracketed reading is a fallback, so "[1, 2]" is taken at once while "1, 2" is retried as
    // "[1, 2]". The result is empty when neither reading parses.
    if (std::optional<Json> l = parse_value_list_text(s)) return l;
    return parse_value_list_text("[" + std::string(s) + "]");
}
QN_RESTRICT_WARNING_ON

size_t list_depth(const Json& v) {
    // Nesting is measured along first elements: a scalar gives 0, [] and [1, 2] give 1, [[1, 2],
    // [3]] gives 2. A deeper list that is not the first element goes unnoticed.
    if (!v.is_array()) return 0;
    if (v.items().empty()) return 1;
    return 1 + list_depth(v.items().front());
}

// One possible reading of an input as a token of the question. The element index is set when the
// input is a single member of a list token, and it lets several inputs share that token without
// counting as a conflict.
struct SlotCandidate {
    std::string name;
    size_t token = 0;
    std::optional<size_t> element;
    SlotForm form;
};

using SlotMap = std::map<std::string, ValueSlot>;

// More than one slot can come back, because inputs read from different elements of the same list
// token share its position.
std::vector<std::pair<std::string, ValueSlot>> slots_at_position(const SlotMap& slots, size_t p) {
    std::vector<std::pair<std::string, ValueSlot>> out;
    for (const auto& [name, slot] : slots)
        if (slot.token == p) out.emplace_back(name, slot);
    return out;
}

// Compares raw spelling, so "5" and "5.0" count as different. Tokens beyond the shorter list are
// ignored, so the caller has to compare lengths first.
std::vector<size_t> differing_positions(const std::vector<Token>& a, const std::vector<Token>& b) {
    std::vector<size_t> out;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (a[k].raw != b[k].raw) out.push_back(k);
    return out;
}

// Collects the names whose value differs between a check and its entry. An input present on just
// one side counts as changed, which is why the second loop looks from the entry back to the check.
std::set<std::string> changed_inputs(const Json& check, const Json& entry, bool relation) {
    std::set<std::string> out;
    for (const JsonMember& m : check.members()) {
        const Json* other = entry.find(m.key);
        if (!other || !same_documented_value(m.value, *other, relation)) out.insert(m.key);
    }
    for (const JsonMember& m : entry.members())
        if (!check.find(m.key)) out.insert(m.key);
    return out;
}

// The SI value {"si": x} of a text "<number> <unit>" for a formula relation's kind.
std::optional<Json> relation_si_value(const Pack& pack, const Relation& rel, const std::string& name,
                                      const std::string& text) {
    // Applies factor and offset to the leading number: with factor 1000 and offset 0, a 5 becomes
    // 5000. A difference kind drops the offset, so with factor 1 and offset 273.15 a reading of 10
    // stays 10 instead of becoming 283.15. Without a readable unit the number is taken as it
    // stands, and text that does not open with a number gives nothing.
    std::vector<Token> t = tokenize(text);
    if (t.empty() || t[0].kind != TokenKind::Number) return std::nullopt;
    const RelationSymbol* sym = rel.find_symbol(name);
    const QuantityKind* kind = sym ? pack.find_kind(sym->kind) : nullptr;
    double v = t[0].value;
    if (std::optional<UnitReading> u = read_unit_after_number(t, t.size(), 0))
        v = v * u->quantity.factor + ((kind && kind->difference) ? 0.0 : u->quantity.offset);
    return Json::object({{"si", Json::number(v)}});
}

// Replays each slot on the check's question and requires the value read there to equal the one the
// check documents. Going through match_documented_question means a slot is tested by the same code
// that later reads new questions.
bool check_confirms_slots(const Pack& pack, const Relation* relation,
                          const std::vector<std::pair<std::string, ValueSlot>>& at, const DocumentedQuestion& d,
                          const std::vector<Token>& check_tokens, const Json& check_inputs,
                          const std::set<std::string>& changed) {
    for (const auto& [name, slot] : at) {
        if (!changed.contains(name)) return false;
        // A cut-down question holding this one slot. The remaining tokens act as fixed text, and
        // the other inputs stay out of the result, so front() below is the value of this slot.
        DocumentedQuestion one;
        one.tokens = d.tokens;
        one.unit_marks.assign(d.tokens.size(), false);
        one.outcome = "SOLVED";
        one.key = d.key;
        one.inputs.push_back(FormInput{name, slot});
        std::optional<std::vector<NamedInput>> read = match_documented_question(one, check_tokens);
        if (!read || read->empty()) return false;
        const Json* documented = check_inputs.find(name);
        if (!documented) return false;
        Json value;
        if (relation) {
            // Relation slots are recorded in Written form, which yields text such as "5 m", while
            // the check stores {"si": x}. The text is therefore converted to SI before the two are
            // compared.
            const InputValue& iv = read->front().value;
            if (!iv.is_text()) return false;
            std::optional<Json> si = relation_si_value(pack, *relation, name, iv.as_text());
            if (!si) return false;
            value = std::move(*si);
        } else {
            value = input_to_json(read->front().value);
        }
        if (!same_documented_value(value, *documented, relation != nullptr)) return false;
    }
    return true;
}

// The candidate of one input member at one Number or List token, if any.
void token_candidates(const Pack& pack, const Relation* relation, const std::vector<Token>& tokens, size_t i,
                      const std::string& name, const Json& value, std::vector<SlotCandidate>& out) {
    // The tests run from the most direct reading to the least, and a Number token yields at most
    // one candidate per input. A List token can yield several when the wanted number occurs in it
    // more than once.
    const Token& tok = tokens[i];
    size_t n = tokens.size();
    auto add = [&](SlotForm form, std::optional<size_t> element = std::nullopt) {
        out.push_back(SlotCandidate{name, i, element, std::move(form)});
    };
    if (relation) {
        if (tok.kind != TokenKind::Number) return;
        const RelationSymbol* sym = relation->find_symbol(name);
        const QuantityKind* kind = sym ? pack.find_kind(sym->kind) : nullptr;
        if (!kind) return;
        std::optional<double> s = finite_json_number(value["si"]);
        if (!s) return;
        double si = 0.0;
        std::string unit;
        // The unit after the number counts when its dimension matches the symbol's kind. A bare
        // number is accepted for dimensionless kinds alone; for any other kind the token is no
        // candidate.
        std::optional<UnitReading> u = read_unit_after_number(tokens, n, i);
        if (u && same_dimension(u->quantity.dim, kind->dim)) {
            si = tok.value * u->quantity.factor + (kind->difference ? 0.0 : u->quantity.offset);
            unit = u->unit;
        } else if (is_dimensionless(kind->dim)) {
            si = tok.value;
        } else {
            return;
        }
        SlotForm f;
        f.kind = SlotForm::Kind::Written;
        f.unit = unit;
        if (numbers_close(si, *s)) {
            // A question may state a magnitude whose input carries the opposite sign, for example
            // 5 in the text against an input of -5. The direct match is tried first, so a zero
            // never ends up negated.
            add(f);
        } else if (numbers_close(-si, *s)) {
            f.negated = true;
            add(f);
        }
        return;
    }
    if (tok.kind == TokenKind::Number) {
        double v = tok.value;
        // Plain comes before Percent and Converted, so "5 %" with an input of 5 is read as 5,
        // while the same text with an input of 0.05 is read as a percentage. With a unit of factor
        // 1000 and offset 0, a stated 3 matches an input of 3000 as Converted.
        if (value.is_number()) {
            std::optional<double> f = finite_json_number(value);
            if (!f) return;
            if (numbers_close(v, *f)) {
                SlotForm form;
                form.kind = SlotForm::Kind::Plain;
                form.integer = integer_literal(value);
                add(form);
            } else if (i + 1 < n && std::string_view(tokens[i + 1].raw) == "%" && numbers_close(v / 100.0, *f)) {
                SlotForm form;
                form.kind = SlotForm::Kind::Percent;
                add(form);
            } else if (std::optional<UnitReading> u = read_unit_after_number(tokens, n, i);
                       u && numbers_close(v * u->quantity.factor + u->quantity.offset, *f)) {
                SlotForm form;
                form.kind = SlotForm::Kind::Converted;
                form.unit = u->unit;
                add(form);
            }
        } else if (value.is_string()) {
            // A text input such as "5 km" must open with the same number, and what remains after
            // that number must be spelled exactly like the unit read from the question. A string
            // holding just a number has no remainder and gives no candidate here.
            std::vector<Token> vt = tokenize(value.text());
            if (vt.empty() || vt[0].kind != TokenKind::Number || !numbers_close(vt[0].value, v)) return;
            std::string_view rest = utf8::trim_white_space(value.text());
            rest = rest.substr(std::min(rest.size(), vt[0].raw.size()));
            rest = utf8::trim_white_space(rest);
            if (rest.empty()) return;
            std::optional<UnitReading> u = read_unit_after_number(tokens, n, i);
            if (!u || u->unit != rest) return;
            SlotForm form;
            form.kind = SlotForm::Kind::Written;
            form.unit = std::string(rest);
            add(form);
        }
        return;
    }
    if (tok.kind != TokenKind::List) return;
    if (value.is_array()) {
        std::optional<Json> l = parse_value_list_text(tok.raw);
        if (l && values_close(*l, value)) {
            SlotForm form;
            form.kind = SlotForm::Kind::WholeList;
            add(form);
            return;
        }
    } else if (value.is_string()) {
        // Whether the documented string had brackets is remembered, so that a new list can later
        // be handed over in the same style.
        std::string_view s = utf8::trim_white_space(value.text());
        bool bracketed = !s.empty() && s.front() == '[';
        std::optional<Json> theirs = bracketed ? parse_value_list_text(s) : parse_value_list_text("[" + std::string(s) + "]");
        std::optional<Json> ours = parse_value_list_text(tok.raw);
        if (theirs && ours && values_close(*ours, *theirs)) {
            SlotForm form;
            form.kind = SlotForm::Kind::ListText;
            form.bracketed = bracketed;
            add(form);
            return;
        }
    }
    if (std::optional<double> f = finite_json_number(value)) {
        std::optional<Json> l = parse_value_list_text(tok.raw);
        if (!l) return;
        // Each matching element adds its own candidate. For [3, 3] and an input of 3 that makes
        // two candidates under one name, which the caller then rejects as ambiguous.
        for (size_t k = 0; k < l->items().size(); ++k) {
            std::optional<double> e = finite_json_number(l->items()[k]);
            if (e && numbers_close(*e, *f)) {
                SlotForm form;
                form.kind = SlotForm::Kind::ListElement;
                form.index = k;
                form.integer = integer_literal(value);
                add(form, k);
            }
        }
    }
}

}  // namespace

// Turns one pack entry into a token pattern whose slots mark the values a new question may change.
// Candidates are gathered first, then reduced to unambiguous slots, then tested against the
// entry's checks; inputs left without a slot keep their documented value. The result is empty when
// the question text is missing, or when a solved entry lacks its key, its inputs object or a
// finite SI value it needs.
std::optional<DocumentedQuestion> read_documented_questions(const Pack& pack, const Json& entry) {
    const Json* q = entry.find("q");
    if (!q || !q->is_string()) return std::nullopt;
    DocumentedQuestion d;
    d.tokens = substance_tokens(q->text());
    size_t n = d.tokens.size();
    d.unit_marks.assign(n, false);
    const Json& outcome = entry["outcome"];
    d.outcome = outcome.is_string() ? outcome.text() : "";
    const Json& key = entry["key"];
    std::string entry_key = key.is_string() ? key.text() : "";
    // An entry with another outcome, or none, is returned with its tokens and outcome but without
    // key or inputs, so the requirements below apply to solved entries alone.
    if (d.outcome != "SOLVED") return d;
    const Json* inputs = entry.find("inputs");
    if (entry_key.empty() || !inputs || !inputs->is_object()) return std::nullopt;
    d.key = entry_key;
    const Relation* relation = find_relation(pack.relations, entry_key);

    // Candidates, token by token.
    std::vector<SlotCandidate> cands;
    for (size_t i = 0; i < n; ++i) {
        // A number right after "^" is an exponent, as in m^2, and must not become a value that a
        // new question can change.
        if (i > 0 && d.tokens[i - 1].raw == "^") continue;
        if (d.tokens[i].kind != TokenKind::Number && d.tokens[i].kind != TokenKind::List) continue;
        for (const JsonMember& m : inputs->members()) token_candidates(pack, relation, d.tokens, i, m.key, m.value, cands);
    }

    // Slots: unambiguous candidates at tokens whose text the question states once.
    SlotMap slots;
    for (size_t c = 0; c < cands.size(); ++c) {
        const SlotCandidate& x = cands[c];
        bool alone = true;
        // Ambiguity is judged against the full candidate list, including candidates that are
        // themselves rejected. With "5 by 5" and two inputs of 5, four candidates arise and none
        // survives. Two candidates may share a token when they point at different elements of its
        // list.
        for (size_t o = 0; o < cands.size() && alone; ++o) {
            if (o == c) continue;
            const SlotCandidate& y = cands[o];
            if (y.token == x.token && (!x.element || !y.element || *x.element == *y.element)) alone = false;
            if (y.name == x.name) alone = false;
        }
        if (!alone) continue;
        const Token& t = d.tokens[x.token];
        // A second token with the same text blocks the slot even if no input matched it, since
        // changing one of the two would leave unclear which the input follows. Exponents are left
        // out of this search. The comparison is by text, so 5 and 5.0 do not count as a repeat.
        bool repeated = false;
        for (size_t k = 0; k < n && !repeated; ++k) {
            if (k == x.token || (k > 0 && d.tokens[k - 1].raw == "^")) continue;
            const Token& o = d.tokens[k];
            repeated = o.kind == t.kind && o.kind != TokenKind::Symbol && o.lower == t.lower;
        }
        if (repeated) continue;
        slots[x.name] = ValueSlot{x.token, x.form};
    }

    // Checks: a variant that changes one stated value confirms or refutes its slots.
    if (const Json* checks = entry.find("checks"); checks && checks->is_array()) {
        // When a checks array is present, a slot must be confirmed at least once and refuted by
        // none, so an empty array removes all slots. An entry without the array keeps its slots
        // untested.
        std::set<std::string> confirmed, refuted;
        for (const Json& check : checks->items()) {
            const Json* cq = check.find("q");
            const Json* ci = check.find("inputs");
            if (!cq || !cq->is_string() || !ci || !ci->is_object()) continue;
            std::vector<Token> ct = substance_tokens(cq->text());
            // Checks with a different token count, or with other than one changed token, say
            // nothing about a single slot and are passed over without confirming or refuting it.
            if (ct.size() != n) continue;
            std::vector<size_t> diff = differing_positions(d.tokens, ct);
            if (diff.size() != 1) continue;
            auto at = slots_at_position(slots, diff[0]);
            if (at.empty()) continue;
            std::set<std::string> changed = changed_inputs(*ci, *inputs, relation != nullptr);
            // Equal sizes, together with the membership test in check_confirms_slots, mean the
            // changed inputs are exactly those slotted at this position. If some other input
            // changed too, the token does not explain the whole difference and its slots are
            // refuted.
            bool ok = changed.size() == at.size() && check_confirms_slots(pack, relation, at, d, ct, *ci, changed);
            for (const auto& [name, slot] : at) (ok ? confirmed : refuted).insert(name);
        }
        for (auto it = slots.begin(); it != slots.end();) {
            if (!confirmed.contains(it->first) || refuted.contains(it->first))
                it = slots.erase(it);
            else
                ++it;
        }
    }

    // Inputs in the order written.
    for (const JsonMember& m : inputs->members()) {
        auto s = slots.find(m.key);
        if (s != slots.end()) {
            const ValueSlot& slot = s->second;
            // The unit tokens after the number are marked so that matching compares them
            // case-sensitively. Otherwise mW and MW would pass as the same unit although they
            // differ by a factor of a billion.
            bool unit_form = slot.form.kind == SlotForm::Kind::Written || slot.form.kind == SlotForm::Kind::Converted;
            if (unit_form && !slot.form.unit.empty())
                if (std::optional<UnitReading> u = read_unit_after_number(d.tokens, n, slot.token))
                    for (size_t k = 1; k <= u->count && slot.token + k < n; ++k) d.unit_marks[slot.token + k] = true;
            d.inputs.push_back(FormInput{m.key, slot});
        } else if (relation) {
            // An unslotted relation input is unwrapped from {"si": x} to the bare number x;
            // without a finite x the whole entry is given up.
            std::optional<double> si = finite_json_number(m.value["si"]);
            if (!si) return std::nullopt;
            d.inputs.push_back(FormInput{m.key, Json::number(*si)});
        } else {
            d.inputs.push_back(FormInput{m.key, m.value});
        }
    }
    if (const Json* target = entry.find("target"); target && target->is_string()) d.target = target->text();
    return d;
}

// Works in two passes: the first requires the new question to agree with the pattern outside its
// slots, the second reads a value for each input in documented order. Any failure in either pass
// discards the whole match, so a caller never receives a partial set of inputs.
std::optional<std::vector<NamedInput>> match_documented_question(const DocumentedQuestion& d,
                                                                 const std::vector<Token>& q) {
    size_t n = d.tokens.size();
    if (q.size() != n) return std::nullopt;
    std::vector<std::vector<const ValueSlot*>> at(n);
    for (const FormInput& in : d.inputs)
        if (in.stated() && in.slot().token < n) at[in.slot().token].push_back(&in.slot());

    for (size_t i = 0; i < n; ++i) {
        const Token& a = d.tokens[i];
        const Token& b = q[i];
        if (!at[i].empty()) {
            // A slotted token may differ in content but not in kind, so a list cannot stand where
            // a number was documented.
            if (a.kind != b.kind) return std::nullopt;
            std::vector<size_t> element_slots;
            for (const ValueSlot* s : at[i])
                if (s->form.kind == SlotForm::Kind::ListElement) element_slots.push_back(s->form.index);
            if (!element_slots.empty()) {
                std::optional<Json> la = parse_value_list_text(a.raw), lb = parse_value_list_text(b.raw);
                if (!la || !lb || la->items().size() != lb->items().size()) return std::nullopt;
                // Elements without a slot are still fixed. If [1, 2, 3] has a slot on index 1,
                // then [1, 7, 3] passes but [1, 7, 4] does not, and neither does a list of another
                // length.
                for (size_t k = 0; k < lb->items().size(); ++k) {
                    if (!lb->items()[k].is_number()) return std::nullopt;
                    bool slotted = std::find(element_slots.begin(), element_slots.end(), k) != element_slots.end();
                    if (!slotted && !values_close(la->items()[k], lb->items()[k])) return std::nullopt;
                }
            }
            continue;
        }
        bool pass;
        // Symbol words and marked units must agree in case, while ordinary words may differ in it.
        // Numbers without a slot are compared as text too, so 5.0 does not stand in for a
        // documented 5.
        if ((i < d.unit_marks.size() && d.unit_marks[i]) || is_symbol_word(a) || is_symbol_word(b))
            pass = a.raw == b.raw;
        else
            pass = a.kind == b.kind && a.lower == b.lower;
        // Lists outside the slots may differ in spacing, so [1,2] matches [1, 2].
        if (!pass && a.kind == TokenKind::List && b.kind == TokenKind::List)
            pass = strip_whitespace(a.lower) == strip_whitespace(b.lower);
        if (!pass) return std::nullopt;
    }

    std::vector<NamedInput> out;
    out.reserve(d.inputs.size());
    for (const FormInput& in : d.inputs) {
        if (!in.stated()) {
            out.push_back(NamedInput{in.name, json_to_input(in.given())});
            continue;
        }
        const ValueSlot& slot = in.slot();
        const Token& b = q[slot.token];
        double v = b.value;
        const SlotForm& f = slot.form;
        InputValue value;
        switch (f.kind) {
            case SlotForm::Kind::Plain:
                // A value documented as an integer has to go through whole_input; if that yields
                // nothing the match fails, and the value is not passed on as a float.
                if (f.integer) {
                    std::optional<InputValue> w = whole_input(v);
                    if (!w) return std::nullopt;
                    value = *w;
                } else {
                    if (!std::isfinite(v)) return std::nullopt;
                    value = InputValue::floating(v);
                }
                break;
            case SlotForm::Kind::Percent:
                // A stated 12 becomes 0.12. The percent sign is a separate token after the number,
                // and the first pass has already compared it.
                value = InputValue::floating(v / 100.0);
                break;
            case SlotForm::Kind::Written: {
                std::string text = b.raw;
                // Flips the sign in the text itself: "5" becomes "-5", and "+5" loses its plus and
                // also becomes "-5". For "-5" the prefix gives "--5", which the loop below cancels
                // to "5".
                if (f.negated) {
                    size_t k = 0;
                    while (k < text.size() && text[k] == '+') ++k;
                    text = "-" + text.substr(k);
                }
                for (size_t p; (p = text.find("--")) != std::string::npos;) text.erase(p, 2);
                if (!f.unit.empty()) text += " " + f.unit;
                value = InputValue::text(std::move(text));
                break;
            }
            case SlotForm::Kind::Converted: {
                // as written, "CAS = 180 kt"; a plain number when the unit has no dimension
                PyResult<Quantity> u = parse_quantity(f.unit);
                if (!u) return std::nullopt;
                if (is_dimensionless(u->dim))
                    value = InputValue::floating(v * u->factor + u->offset);
                else
                    value = InputValue::text(b.raw + " " + f.unit);
                break;
            }
            case SlotForm::Kind::ListElement: {
                std::optional<Json> l = parse_value_list_text(b.raw);
                // The index was found in the documented list, so it has to be checked again
                // against the new one before use.
                if (!l || f.index >= l->items().size()) return std::nullopt;
                std::optional<double> e = finite_json_number(l->items()[f.index]);
                if (!e) return std::nullopt;
                if (f.integer) {
                    std::optional<InputValue> w = whole_input(*e);
                    if (!w) return std::nullopt;
                    value = *w;
                } else {
                    value = InputValue::floating(*e);
                }
                break;
            }
            case SlotForm::Kind::WholeList:
            case SlotForm::Kind::ListText: {
                std::optional<Json> lb = parse_value_list_text(b.raw);
                if (!lb) return std::nullopt;
                const Token& a = d.tokens[slot.token];
                if (a.kind != TokenKind::List) return std::nullopt;
                std::optional<Json> la = parse_value_list_text(a.raw);
                // Nesting must agree but length need not: a documented [1, 2] accepts [4, 5, 6]
                // and refuses [[4, 5], [6, 7]].
                if (!la || list_depth(*la) != list_depth(*lb)) return std::nullopt;
                if (f.kind == SlotForm::Kind::WholeList) {
                    value = InputValue::json(std::move(*lb));
                } else {
                    std::string_view t = utf8::trim_white_space(b.raw);
                    // Cuts off the outer brackets and puts them back only if the documented string
                    // had them, so "[4, 5]" is passed on as "4, 5" for an input written without
                    // brackets.
                    std::string inner(t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view());
                    value = InputValue::text(f.bracketed ? "[" + inner + "]" : inner);
                }
                break;
            }
        }
        out.push_back(NamedInput{in.name, std::move(value)});
    }
    return out;
}

// Searches from pos and leaves pos at the difference it found, so a caller can step past it and
// search again. Numbers agree by value, which makes 5 and 5.0 equal here; other tokens must agree
// in raw spelling. A false result covers just the shared length, so callers compare sizes
// themselves.
bool next_differing_token(const std::vector<Token>& a, const std::vector<Token>& b, size_t& pos) {
    for (; pos < a.size() && pos < b.size(); ++pos) {
        const Token& x = a[pos];
        const Token& y = b[pos];
        if (x.kind == TokenKind::Number && y.kind == TokenKind::Number) {
            if (!(std::isfinite(x.value) && std::isfinite(y.value) && close6(x.value, y.value))) return true;
        } else if (x.raw != y.raw) {
            return true;
        }
    }
    return false;
}

// Looser than json_equal: numbers agree within the close6 tolerance, and a list may be written as
// an array or as text. For a relation the "si" members alone are compared, and a missing or
// non-finite one makes the values unequal.
bool same_documented_value(const Json& a, const Json& b, bool relation) {
    if (relation) {
        std::optional<double> x = finite_json_number(a["si"]), y = finite_json_number(b["si"]);
        return x && y && close6(*x, *y);
    }
    if (a.is_number() && b.is_number()) {
        std::optional<double> x = finite_json_number(a), y = finite_json_number(b);
        return x && y && close6(*x, *y);
    }
    if (a.is_string() && b.is_string()) {
        // The list reading is tried first, so "1, 2" equals "[1,2]". If either text is not a list,
        // the two are compared token by token, which lets "5.0 km" equal "5 km".
        std::optional<Json> la = string_as_list(a.text()), lb = string_as_list(b.text());
        if (la && lb) return same_documented_value(*la, *lb, false);
        std::vector<Token> ta = tokenize(a.text()), tb = tokenize(b.text());
        if (ta.size() != tb.size()) return false;
        size_t pos = 0;
        return !next_differing_token(ta, tb, pos);
    }
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (size_t k = 0; k < a.items().size(); ++k)
            if (!same_documented_value(a.items()[k], b.items()[k], false)) return false;
        return true;
    }
    if (a.is_string() && b.is_array()) {
        std::optional<Json> la = string_as_list(a.text());
        return la && same_documented_value(*la, b, false);
    }
    if (a.is_array() && b.is_string()) {
        std::optional<Json> lb = string_as_list(b.text());
        return lb && same_documented_value(a, *lb, false);
    }
    // Reached by kinds such as null, booleans and objects, which must match exactly. A number and
    // a string are never equal here, even when the string spells that number.
    if (a.kind() == b.kind()) return json_equal(a, b);
    return false;
}

// Strict structural equality. Numbers are compared by their text, so 1 and 1.0 differ. Array order
// matters, whereas object members are looked up by key and may come in any order.
bool json_equal(const Json& a, const Json& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case JsonKind::Null: return true;
        case JsonKind::Bool: return a.as_bool() == b.as_bool();
        case JsonKind::Number:
        case JsonKind::String: return a.text() == b.text();
        case JsonKind::Array:
            if (a.items().size() != b.items().size()) return false;
            for (size_t k = 0; k < a.items().size(); ++k)
                if (!json_equal(a.items()[k], b.items()[k])) return false;
            return true;
        case JsonKind::Object:
            if (a.members().size() != b.members().size()) return false;
            for (const JsonMember& m : a.members()) {
                const Json* other = b.find(m.key);
                if (!other || !json_equal(m.value, *other)) return false;
            }
            return true;
    }
    return false;
}

}  // namespace qn
