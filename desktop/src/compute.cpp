/*
 * Carries a computation from the filled-in form to what the page shows: the boxes become the
 * engine's JSON request, and its JSON reply becomes rows, a title, assumptions and an explanation.
 * Beside the request runs a second object, with a value and a unit for each input, from which the
 * explanation's template is filled; defaults for blank boxes must be added to it before the reply
 * is read. The last part checks figure requests and turns the engine's list of SVG figures into
 * rasterised ones. Nothing here is kept between calls.
 */
#include "compute.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "coerce.h"
#include "engine.h"
#include "num.h"
#include "units.h"
#include "services.h"
#include "units.h"

namespace desktop {

// Uses the outcome word read_reply falls back to for a reply without one, so both cases look the
// same to code that tests the outcome.
ComputeResult crashed_compute_result() {
    ComputeResult r;
    r.outcome = "INTERNAL_ERROR";
    r.message = std::string(kComputeCrashMessage);
    return r;
}

// ---------------------------------------------------------------- the request

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Folds A to Z only, whatever the locale; other bytes, those of UTF-8 letters included, must match
// exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

// Scans sign, digits, fraction and exponent by hand and takes the rest as the unit: "-2.5e3 kN"
// gives "-2.5e3" and "kN". Gives none when no number stands in front, when nothing follows it, or
// when what follows cannot start a unit. The results are views, so the text behind `v` must
// outlive them.
std::optional<std::pair<std::string_view, std::string_view>> split_typed_unit(std::string_view v) {
    size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    const size_t mantissa = i;
    if (i < v.size() && is_digit(v[i])) i = qn::grouped_digits_end(v, i);  // "1,100 kg"
    if (i < v.size() && v[i] == '.') ++i;
    while (i < v.size() && is_digit(v[i])) ++i;
    // A sign or a point alone is no number: for "-." the mantissa starts at 1 and the scan ends at
    // 2, having passed only the point.
    if (i == mantissa || (i == mantissa + 1 && v[mantissa] == '.')) return std::nullopt;
    // An exponent counts only when a digit follows it, so a unit that begins with e stays whole:
    // "5eV" splits into "5" and "eV".
    if (i + 1 < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        size_t j = i + 1;
        if (j < v.size() && (v[j] == '+' || v[j] == '-')) ++j;
        if (j < v.size() && is_digit(v[j])) {
            while (j < v.size() && is_digit(v[j])) ++j;
            i = j;
        }
    }
    const std::string_view number = v.substr(0, i);
    const std::string_view unit = trim_unicode(v.substr(i));
    if (unit.empty()) return std::nullopt;
    // A unit starts with a letter (any script) or a sign of one: °, µ, %, ′, ″.
    const auto c = static_cast<unsigned char>(unit[0]);
    // A byte from 0x80 up belongs to a UTF-8 sequence, which is how letters of other scripts pass.
    // For "2*3" the rest is "*3", so the text is not split.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%' || c >= 0x80;
    if (!letter) return std::nullopt;
    return std::make_pair(number, unit);
}

// Tries the readings in order: true or false for a boolean input, a whole number, a finite
// decimal, and otherwise the text itself as a string. Whole numbers are handed on as digits and
// not through a double, so long ones are not rounded here.
qn::Json typed_entry(std::string_view v, std::string_view input_type) {
    // Other entries in a boolean field fall through to the later readings: "1" becomes a number
    // and "yes" a string.
    if (input_type == "boolean") {
        if (equals_ignoring_ascii_case(v, "true")) return qn::Json::boolean(true);
        if (equals_ignoring_ascii_case(v, "false")) return qn::Json::boolean(false);
    }
    std::string_view body = v;
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (!body.empty() && std::all_of(body.begin(), body.end(), is_digit)) {
        // JSON allows no leading zeros: "-007" becomes -7. A text of zeros only has no other digit
        // to start from and becomes a single 0.
        size_t first = body.find_first_not_of('0');
        std::string digits = first == std::string_view::npos ? "0" : std::string(body.substr(first));
        return qn::Json::number_text(negative ? "-" + digits : digits);
    }
    // Keeps words such as "nan" and "inf" away from the parser; they stay strings, as does "1,100"
    // with its comma.
    bool numeric_chars = !body.empty() && (is_digit(body[0]) || body[0] == '.') &&
                         std::all_of(body.begin(), body.end(), [](char c) {
                             return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
                         });
    if (numeric_chars) {
        // Parses `v`, not `body`, so the sign counts. A value outside a double's range, such as
        // "1e999", ends up as a string.
        std::optional<double> d = qn::parse_decimal_text(v);
        if (d && std::isfinite(*d)) return qn::Json::number(*d);
    }
    return qn::Json::string(std::string(v));
}

namespace {

// The SI unit of a field's quantity kind; empty for a plain number.
std::string quantity_unit(const FormField& f) { return f.kind_unit == "1" ? std::string() : f.kind_unit; }

}  // namespace

namespace {

// Letters beyond a number's exponent: the text names a unit.
bool carries_unit_words(std::string_view text) {
    // e and E are passed over because "7e6, 0, 0" holds only numbers, while the m in "7e6 m, 0 m,
    // 0 m" counts. Only ASCII letters are looked at.
    return std::any_of(text.begin(), text.end(), [](char c) {
        return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E';
    });
}

}  // namespace

// Fills two objects in step: `inputs` has the strings the engine parses, `explain_inputs` the same
// entries as typed JSON with the unit to show. The target and blank boxes are left out of both; it
// is by this absence that add_input_defaults later recognises an optional input that took its
// default.
ComputeRequest build_request(const CapabilityForm& form) {
    qn::Json inputs = qn::Json::object();
    qn::Json explain_inputs = qn::Json::object();
    for (const FormField& f : form.fields) {
        if (form.target && f.symbol == *form.target) continue;
        std::string_view v = trim_unicode(f.value);
        if (v.empty()) continue;
        std::string text(v);
        std::string_view u;
        std::string_view number = v;
        // A list's entries carry their units each ("7e6 m, 0 m, 0 m"): it is never split.
        if (auto typed = split_typed_unit(v); typed && !f.kind_unit.empty() && f.input_type != "vector") {
            // The value carries its unit ("10 kN"): sent as typed, the unit box aside.
            number = typed->first;
            u = typed->second;
        } else if (!f.kind_unit.empty() && f.kind_unit != "1") {
            // "10" with "kN" in the unit box is sent as "10 kN". A list gets the box's unit once,
            // after its last entry.
            u = trim_unicode(f.unit);
            if (!u.empty()) {
                text += ' ';
                text += u;
            }
        }
        // `number` and `u` view the form's own strings, not `text`, so they stay valid after this
        // move.
        inputs.set(f.symbol, qn::Json::string(std::move(text)));
        // The unit the number is in: the one typed, else the SI unit the engine
        // reads a bare number in; a text that is no number carries its own.
        qn::Json typed = typed_entry(number, f.input_type);
        // The first unit found wins, so the order of these steps matters: typed or from the box,
        // then SI for a bare number, then the one a list's meaning names. "10" with an empty box
        // and the kind unit "N" is shown in N.
        std::string unit(u);
        if (unit.empty() && typed.is_number()) unit = quantity_unit(f);
        // A list of plain numbers is in the unit its meaning names ("position vector in
        // km"); a list whose entries carry their units ("7e6 m, 0 m, 0 m") shows them.
        if (unit.empty() && f.input_type == "vector" && !carries_unit_words(number))
            unit = qn::list_unit_of_meaning(f.meaning).value_or("");
        // A mass given for a weight is read as that mass under standard gravity, and says so.
        if (!unit.empty() && qn::is_weight_input(f.kind, f.meaning)) {
            // Only the explanation's unit gets the remark: "kg" becomes "kg (weight under standard
            // gravity)", while the request's text is already set. A unit that does not parse is
            // left as it is.
            auto q = qn::parse_quantity(unit);
            if (q && qn::is_mass_unit(*q)) unit += " (weight under standard gravity)";
        }
        explain_inputs.set(f.symbol,
                           qn::Json::object({{"value", std::move(typed)}, {"unit", qn::Json::string(std::move(unit))}}));
    }
    // Without a chosen target the member is still sent, holding a default Json value.
    qn::Json request = qn::Json::object({{"key", qn::Json::string(form.capability)},
                                         {"inputs", std::move(inputs)},
                                         {"target", form.target ? qn::Json::string(*form.target) : qn::Json()}});
    return {qn::json_write(request), std::move(explain_inputs)};
}

// ---------------------------------------------------------------- the reply

namespace {

// The page's text for a value: what engine_value_text offers comes before plain JSON.
std::string shown_text(const qn::Json& v) {
    if (v.is_null()) return "none";
    if (v.is_bool()) return v.as_bool() ? "true" : "false";
    if (std::optional<std::string> t = engine_value_text(v)) return *t;
    return qn::json_write(v);
}

// Strings come without JSON quotes; lists, booleans and null are written as JSON, so null reads
// "null" here but "none" in shown_text.
std::string full_text(const qn::Json& v) {
    if (v.is_number() || v.is_string()) return v.text();
    return qn::json_write(v);
}

// The form's wording goes before the model data's. `cap` may be null, and a symbol neither of them
// knows gets an empty label.
std::string output_label(std::string_view symbol, const CapabilityForm& form, const CapData* cap) {
    for (const FormField& f : form.fields)
        if (f.symbol == symbol) return f.meaning;
    if (cap)
        for (const Output& o : cap->outputs)
            if (o.symbol == symbol) return o.meaning;
    return {};
}

constexpr std::string_view kNoteOutput = "note";

// "Caution: the speed found is Mach 1.30 ... ." from a caution's text.
std::string caution_sentence(const std::string& text) {
    std::string sentence = "Caution: " + text;
    if (!sentence.ends_with(".")) sentence += ".";
    return sentence;
}

// An output before formatting. read_reply makes the page's text from it and context_of hands the
// raw value to the templates, so both work from the same rows.
struct RawRow {
    std::string symbol;
    qn::Json value;
    std::string unit;
};

// The output rows of a reply: its "values", else its single "value". A text
// output "note" remarks on this particular answer (the stages an optimal staging
// leaves out): it joins the explanation through `note`, not the rows. A text
// output "caution" says how the answer breaks an assumption of the model: it
// joins the explanation as a sentence of its own (and the engine has already
// listed it among the answer's assumptions).
std::vector<RawRow> reply_rows(const qn::Json& reply, const CapabilityForm& form,
                               std::optional<std::string>* note = nullptr) {
    std::vector<RawRow> rows;
    const qn::Json& values = reply["values"];
    // An empty "values" list also falls through to the single "value".
    if (values.is_array() && values.size() > 0) {
        for (const qn::Json& e : values.items()) {
            // An entry is read by position: symbol, value, unit. A symbol or unit that is not a
            // string is left empty.
            RawRow row;
            if (e[0].is_string()) row.symbol = e[0].text();
            row.value = e[1];
            if (e[2].is_string()) row.unit = e[2].text();
            const bool remark = row.symbol == kNoteOutput || row.symbol == qn::kCautionOutput;
            // A note or caution whose value is not text stays an ordinary row.
            if (remark && row.value.is_string()) {
                std::string text =
                    row.symbol == kNoteOutput ? row.value.text() : caution_sentence(row.value.text());
                // Several remarks are joined by spaces in the reply's order. A caller that passes
                // no `note` loses them, but they are kept out of its rows all the same.
                if (note) *note = *note ? **note + " " + text : text;
                continue;
            }
            rows.push_back(std::move(row));
        }
    } else if (const qn::Json* value = reply.find("value"); value && !value->is_null()) {
        RawRow row;
        // The symbol also keys the row in the template context, so it falls back from the reply's
        // target to the form's and then to a fixed word.
        if (reply["target"].is_string())
            row.symbol = reply["target"].text();
        else if (form.target)
            row.symbol = *form.target;
        else
            row.symbol = "value";
        row.value = *value;
        if (reply["unit"].is_string()) row.unit = reply["unit"].text();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each output is stored under its symbol as a value and a unit. The unit is passed on as the
// engine gave it, so the "1" of a plain number, which read_reply blanks for the page, is still
// here.
qn::Json context_of(const std::vector<RawRow>& rows, const qn::Json& explanation_inputs) {
    qn::Json outputs = qn::Json::object();
    for (const RawRow& row : rows)
        outputs.set(row.symbol, qn::Json::object({{"value", row.value}, {"unit", qn::Json::string(row.unit)}}));
    return qn::Json::object({{"inputs", explanation_inputs.is_object() ? explanation_inputs : qn::Json::object()},
                             {"outputs", std::move(outputs)}});
}

}  // namespace

std::string missing_in_form_words(const qn::MissingInputs& missing, const CapabilityForm& form) {
    // The engine shows how a program would pass the inputs; the window names the
    // boxes to fill in instead.
    std::string boxes;
    for (const FormField& f : form.fields) {
        // The target is skipped even when blank, since it is what the engine is to find.
        if (!f.required || (form.target && f.symbol == *form.target) || !trim_unicode(f.value).empty()) continue;
        boxes += (boxes.empty() ? "" : ", ") + f.symbol + " (" + f.meaning + ")";
    }
    // With two boxes blank the text reads like "Fill in m (mass), F (force), then press Compute."
    if (!boxes.empty()) return "Fill in " + boxes + ", then press Compute.";
    // No required box is blank, so the form cannot say what is lacking and the engine's own list
    // is given. Its key is named only when it differs from the form's capability.
    const std::string who = missing.key == form.capability ? "This computation" : missing.key;
    return who + " needs " + missing.inputs + ".";
}

// Rebuilds, from a reply already parsed, the context read_reply fills its templates with; notes
// and cautions are not part of it.
qn::Json explanation_context(const qn::Json& reply, const CapabilityForm& form, const qn::Json& explanation_inputs) {
    return context_of(reply_rows(reply, form), explanation_inputs);
}

// Outputs, title, assumptions and explanation are filled only for a solved reply; otherwise the
// result has just the outcome and message. `data` may be null: labels then come from the form
// alone and no template is used. `missing`, when given, replaces the engine's message with one
// about the form's boxes.
ComputeResult read_reply(std::string_view reply_text, const CapabilityForm& form, const ModelData* data,
                         const qn::Json& explanation_inputs, const qn::MissingInputs* missing) {
    qn::Json reply;
    // Text that does not parse leaves `reply` at its default, and the outcome below becomes
    // INTERNAL_ERROR.
    if (qn::PyResult<qn::Json> parsed = qn::json_parse(reply_text)) reply = std::move(*parsed);

    ComputeResult r;
    r.outcome = reply["outcome"].is_string() ? reply["outcome"].text() : "INTERNAL_ERROR";
    if (missing)
        r.message = missing_in_form_words(*missing, form);
    else if (reply["message"].is_string())
        r.message = reply["message"].text();
    r.solved = r.outcome == "SOLVED";
    if (!r.solved) return r;

    std::optional<std::string> note;
    std::vector<RawRow> rows = reply_rows(reply, form, &note);
    const CapData* cap = data ? data->find_cap(form.capability) : nullptr;
    for (const RawRow& row : rows) {
        ComputeOutput out;
        out.symbol = row.symbol;
        out.label = output_label(row.symbol, form, cap);
        out.text = shown_text(row.value);
        out.full_text = full_text(row.value);
        // "1" marks a plain number and is not shown as a unit.
        out.unit = row.unit == "1" ? std::string() : row.unit;
        r.outputs.push_back(std::move(out));
    }

    std::string name = reply["name"].is_string() ? reply["name"].text() : std::string();
    std::string equation = reply["equation"].is_string() ? reply["equation"].text() : std::string();
    // An equation that only repeats the name is left out; "Thrust" with "F = m a" gives "Thrust: F
    // = m a".
    r.title = !equation.empty() && equation != name ? name + ": " + equation : name;

    for (const qn::Json& a : reply["assumptions"].items())
        if (a.is_string()) r.assumptions.push_back(a.text());

    const Explain* templates = data ? data->find_explain(form.capability) : nullptr;
    if (templates) {
        qn::Json context = context_of(rows, explanation_inputs);
        // The short template is tried only when the standard one is absent, empty or cannot be
        // filled from the context. If neither works, the explanation stays unset.
        for (const std::optional<std::string>* t : {&templates->standard, &templates->short_text}) {
            if (!*t || (*t)->empty()) continue;
            if (std::optional<std::string> filled = engine_fill_template(**t, context)) {
                r.explanation = std::move(filled);
                break;
            }
        }
    }
    // Remarks are shown even when no template could be filled; they are then the whole
    // explanation.
    if (note) r.explanation = r.explanation ? *r.explanation + " " + *note : *note;
    return r;
}

namespace {

// The default as the input's meaning states it, "(default 0 deg)" or "(default 7.2 km)":
// its number and unit, when they are the SI default the model uses; none otherwise.
std::optional<std::pair<qn::Json, std::string>> stated_default(const FormField& f, const qn::Json& si_value) {
    constexpr std::string_view lead = "(default ";
    const size_t at = f.meaning.find(lead);
    if (at == std::string::npos || !si_value.is_number() || f.kind_unit.empty() || f.kind_unit == "1") return std::nullopt;
    std::string_view rest = std::string_view(f.meaning).substr(at + lead.size());
    // Cuts at the first closing bracket, comma or equals sign: "7.2 km, sea level)" leaves "7.2
    // km".
    rest = rest.substr(0, rest.find_first_of("),="));
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    const size_t blank = rest.find(' ');
    // A default stated without a unit, as in "(default 5)", has no blank to split at, and the
    // caller keeps the SI value.
    if (blank == std::string_view::npos) return std::nullopt;
    std::string_view number = rest.substr(0, blank);
    std::string unit(trim_unicode(rest.substr(blank + 1)));
    std::optional<double> stated = qn::parse_decimal_text(number);
    std::optional<double> si = qn::parse_decimal_text(si_value.text());
    // A default already stated in the SI unit gains nothing from being restated, so the caller's
    // own value and unit stand.
    if (!stated || !si || unit.empty() || unit == f.kind_unit) return std::nullopt;
    auto q = qn::parse_quantity(unit);
    auto si_unit = qn::parse_quantity(f.kind_unit);
    if (!q || !si_unit || !(q->dim == si_unit->dim)) return std::nullopt;
    // For "7.2 km" this is 7.2 * 1000 + 0 = 7200, to be compared with the model's 7200 m. The
    // offset serves units whose zero is not the SI zero, such as degrees Celsius.
    const double in_si = *stated * q->factor + q->offset;
    // The tolerance is relative, so a default of 0 must match exactly, as "0 deg" does. The
    // negated comparison also turns away NaN, which a plain "greater than" would let through.
    if (!(std::fabs(in_si - *si) <= 1e-9 * std::fabs(*si))) return std::nullopt;
    // Keeps the number as the meaning writes it, so it is shown as "7.2" and not as a recomputed
    // value.
    return std::pair{qn::Json::number_text(std::string(number)), unit};
}

}  // namespace

// Lets the explanation name the values the model used for optional boxes left blank. Only
// `explanation_inputs` changes; the request's text is already written. `input_default` must not be
// null, and a null value from it means the input has no default to show.
void add_input_defaults(ComputeRequest& request, const CapabilityForm& form,
                        qn::Json (*input_default)(std::string_view capability, std::string_view symbol)) {
    if (!request.explanation_inputs.is_object()) return;
    for (const FormField& f : form.fields) {
        // An input already present was entered by the user and must not be overwritten by its
        // default.
        if (f.required || (form.target && f.symbol == *form.target) || request.explanation_inputs.find(f.symbol))
            continue;
        qn::Json value = input_default(form.capability, f.symbol);
        if (value.is_null()) continue;
        std::string unit = quantity_unit(f);
        // A default the model states in a unit of its own ("0 deg") is shown in that unit.
        if (auto stated = stated_default(f, value)) {
            value = std::move(stated->first);
            unit = std::move(stated->second);
        }
        request.explanation_inputs.set(
            f.symbol, qn::Json::object({{"value", std::move(value)}, {"unit", qn::Json::string(std::move(unit))}}));
    }
}

// Runs the engine on the calling thread and returns when it is done. The second value is the
// request text that was handed to the engine.
std::pair<ComputeResult, std::string> compute_capability(const ModelEntry& entry, const CapabilityForm& form) {
    const qn::ModelRecord& record = entry.record();
    ComputeRequest request = build_request(form);
    // Only the engine's run lies between the two clock readings; building the request and reading
    // the reply do not count towards the time shown.
    auto start = std::chrono::steady_clock::now();
    EngineReply reply = engine_run_json(record, request.text);
    auto stop = std::chrono::steady_clock::now();
    if (entry.input_default) add_input_defaults(request, form, entry.input_default);
    // For an entry with another id the data is null, so read_reply takes its labels from the form
    // and uses no template.
    const ModelData* data = entry.id == kModelId ? model_data(entry.id) : nullptr;
    ComputeResult result =
        read_reply(reply.text, form, data, request.explanation_inputs, reply.missing ? &*reply.missing : nullptr);
    result.elapsed_ms = std::max(0.0, std::chrono::duration<double, std::milli>(stop - start).count());
    return {std::move(result), std::move(request.text)};
}

// ---------------------------------------------------------------- figure fetch

std::optional<FigureRequestView> read_figure_request(std::string_view request) {
    // Only text that is not JSON gives no view at all. A member that is absent or of the wrong
    // kind just leaves its field at the default.
    qn::PyResult<qn::Json> parsed = qn::json_parse(request);
    if (!parsed) return std::nullopt;
    const qn::Json& req = *parsed;
    FigureRequestView view;
    if (req["key"].is_string()) view.key = req["key"].text();
    const qn::Json& inputs = req["inputs"];
    if (inputs.is_object()) {
        for (const qn::JsonMember& m : inputs.members()) {
            // Inputs past the limit are dropped without any sign to the caller.
            if (view.inputs.size() == kFigureInputLimit) break;
            view.inputs.emplace_back(m.key, m.value);
        }
    } else if (inputs.is_array()) {
        for (const qn::Json& e : inputs.items()) {
            if (view.inputs.size() == kFigureInputLimit) break;
            // The list form holds pairs of name and value. An entry that is not an array still
            // takes a place, with an empty name and a default value, and counts towards the limit.
            view.inputs.emplace_back(e.is_array() && e[0].is_string() ? e[0].text() : std::string(),
                                     e.is_array() ? e[1] : qn::Json());
        }
    }
    if (req["target"].is_string()) view.target = req["target"].text();
    const qn::Json& budget = req["budget"];
    if (budget.is_number()) {
        std::string_view t = budget.text();
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        // Judged by the number's text, after an optional plus sign: "-5", "2.5" and "1e3" are not
        // all digits and leave the budget unset.
        if (!t.empty() && std::all_of(t.begin(), t.end(), is_digit)) view.budget = budget.number_as_uint64();
    }
    const qn::Json& ms = req["ms"];
    if (ms.is_number()) {
        std::optional<double> d = ms.number_as_double();
        // A time of zero or less is ignored and not read as "no time at all".
        if (d && std::isfinite(*d) && *d > 0) view.ms = d;
    }
    return view;
}

// Text that is not a JSON list gives no figures. A figure whose SVG cannot be rasterised is still
// returned with its title, caption and SVG, so callers must expect `image` to be null.
std::vector<RasterFigure> figures_from_list(std::string_view list_json, bool dark, float scale) {
    std::vector<RasterFigure> out;
    qn::PyResult<qn::Json> parsed = qn::json_parse(list_json);
    if (!parsed || !parsed->is_array()) return out;
    for (const qn::Json& e : parsed->items()) {
        RasterFigure f;
        auto text = [&](std::string_view k) { return e[k].is_string() ? e[k].text() : std::string(); };
        f.slug = text("slug");
        f.title = text("title");
        f.caption = text("caption");
        f.svg = text("svg");
        if (std::optional<RgbaImage> img = rasterize_svg(f.svg, dark, scale))
            f.image = std::make_shared<const RgbaImage>(std::move(*img));
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<RasterFigure> compute_figures(const qn::ModelRecord& (*record)(), std::string_view request, bool dark,
                                          float scale) {
    const qn::ModelRecord& model = record();
    // The view serves only as a check and is dropped; the engine gets the original text. An
    // unreadable request gives an empty list, though record() has already been called by then.
    if (!read_figure_request(request)) return {};
    return figures_from_list(engine_figure_list(model, request), dark, scale);
}

}  // namespace desktop
