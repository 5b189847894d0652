/*
 * Turns the JSON embedded in the program and the engine's own registry into the records the
 * desktop window works from: model texts, the topic index and the fill-in form of a capability.
 * One strict object reader, read_members, sits under the JSON parsing, and a failed read rejects
 * the whole document rather than leaving a partial record. Parsed model data and the index are
 * built on first use and then shared for the life of the program, so callers hold pointers and
 * references into them. Building a form joins the engine's definition of a capability with the
 * example values from the model data. The unit helpers choose what unit a box opens with, and the
 * text helpers trim by Unicode spaces.
 */
#include "data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <initializer_list>
#include <mutex>

#include "skyvane.h"
#include "py/engine_values.h"
#include "py/utf8.h"
#include "num.h"
#include "units.h"

// Each pair marks the start and end of a block of bytes linked into the program. The arrays have
// no declared size, so the length comes only from the difference of the two addresses.
extern "C" const unsigned char desktop_model[];
extern "C" const unsigned char desktop_model_end[];
extern "C" const unsigned char desktop_catalogue_json[];
extern "C" const unsigned char desktop_catalogue_json_end[];

namespace desktop {

namespace {

// Views the linked bytes in place without copying. The view relies on neither a terminating zero
// nor an owner, since the bytes last as long as the program.
std::string_view embedded(const unsigned char* begin, const unsigned char* end) {
    return {reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin)};
}

// Reads the members of one object by a table of known keys: each known key may
// occur once; unknown keys are skipped. `read` returns false to reject.
template <class Read>
bool read_members(const qn::Json& obj, std::initializer_list<std::string_view> known, Read&& read) {
    // The callback gets the position of the key in `known`, so the order of that list and the case
    // numbers in each caller must change together. Absent keys are not reported here; a caller
    // that needs a key must note its arrival itself. On false, whatever was read so far stays in
    // the caller's output, which the callers then discard.
    if (!obj.is_object()) return false;
    // One flag per known key, so a table may hold at most 16 keys; the longest here, for a
    // capability, has 11.
    std::array<bool, 16> seen{};
    for (const qn::JsonMember& m : obj.members()) {
        size_t i = 0;
        for (std::string_view k : known) {
            if (k == m.key) break;
            ++i;
        }
        // The search ran off the table, so the key is unknown. Skipping it lets the data gain new
        // keys without breaking this reader.
        if (i == known.size()) continue;
        if (seen[i]) return false;
        seen[i] = true;
        if (!read(i, m.value)) return false;
    }
    return true;
}

bool read_string(const qn::Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.text();
    return true;
}

// All three keys are optional, and one that is absent leaves its text empty.
bool read_output(const qn::Json& v, Output& out) {
    return read_members(v, {"symbol", "meaning", "unit"}, [&](size_t i, const qn::Json& x) {
        return read_string(x, i == 0 ? out.symbol : i == 1 ? out.meaning : out.unit);
    });
}

bool read_explain(const qn::Json& v, Explain& out) {
    return read_members(v, {"short", "standard"}, [&](size_t i, const qn::Json& x) {
        std::optional<std::string>& slot = i == 0 ? out.short_text : out.standard;
        // An explicit null counts the same as an absent key: the slot holds nothing, which differs
        // from holding an empty text.
        if (x.is_null()) {
            slot.reset();
            return true;
        }
        if (!x.is_string()) return false;
        slot = x.text();
        return true;
    });
}

// A run is written as a two-element array, such as ["x", 1]. The size is tested before the
// elements are indexed.
bool read_run(const qn::Json& v, EquationRun& run) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_number()) return false;
    std::optional<int64_t> style = v[1].number_as_int64();
    // The range is checked before the narrowing to eight bits; otherwise 256 would wrap round to
    // style 0 and pass as valid.
    if (!style || *style < 0 || *style > 255) return false;
    run.text = v[0].text();
    run.style = static_cast<uint8_t>(*style);
    return true;
}

// Only "name" must be present. The callback's case numbers follow the key list below, with
// "target", the eleventh key, handled by the default branch.
bool read_cap_data(const qn::Json& v, CapData& cap) {
    bool has_name = false;
    bool ok = read_members(
        v, {"name", "kind", "purpose", "eq", "conditions", "outputs", "question", "math", "example", "cond_math", "target"},
        [&](size_t i, const qn::Json& x) {
            switch (i) {
                case 0:
                    has_name = true;
                    return read_string(x, cap.name);
                case 1: return read_string(x, cap.kind);
                case 2: return read_string(x, cap.purpose);
                case 3:
                    if (!x.is_array()) return false;
                    for (const qn::Json& r : x.items()) {
                        EquationRun run;
                        if (!read_run(r, run)) return false;
                        cap.eq.push_back(std::move(run));
                    }
                    return true;
                case 4:
                    if (!x.is_array()) return false;
                    // Conditions, like "math" and "cond_math", are kept as raw JSON, so their
                    // inner shape is not checked at load time.
                    cap.conditions = x.items();
                    return true;
                case 5:
                    if (!x.is_array()) return false;
                    for (const qn::Json& o : x.items()) {
                        Output out;
                        if (!read_output(o, out)) return false;
                        cap.outputs.push_back(std::move(out));
                    }
                    return true;
                case 6: return read_string(x, cap.question);
                case 7:
                    cap.math = x;
                    return true;
                case 8:
                    if (!x.is_object()) return false;
                    // Examples map an input's symbol to a pair of texts, value then unit. An empty
                    // unit is allowed, and fill_example treats it as no unit given.
                    for (const qn::JsonMember& m : x.members()) {
                        const qn::Json& pair = m.value;
                        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                            return false;
                        cap.example[m.key] = {pair[0].text(), pair[1].text()};
                    }
                    return true;
                case 9:
                    if (!x.is_array()) return false;
                    cap.cond_math = x.items();
                    return true;
                default:
                    if (x.is_null()) {
                        cap.target.reset();
                        return true;
                    }
                    if (!x.is_string()) return false;
                    cap.target = x.text();
                    return true;
            }
        });
    return ok && has_name;
}

}  // namespace

// ---------------------------------------------------------------- model registry

namespace {

// The default the model's dispatch gives an optional input the request left out.
qn::Json skyvane_input_default(std::string_view capability, std::string_view symbol) {
    const skyvane::Capability* cap = skyvane::find_capability(capability);
    if (!cap) return {};
    for (const skyvane::CapabilityInput& in : cap->inputs()) {
        if (in.symbol != symbol) continue;
        if (in.required()) return {};
        qn::PyResult<qn::PyValue> v = skyvane::make_default(in);
        if (!v || v->is_none()) return {};
        return qn::value_to_json(*v);
    }
    return {};
}

}  // namespace

std::span<const ModelEntry> model_registry() {
    // Built once on the first call and never changed, so the entries that find_model_entry points
    // to stay valid while the program runs.
    static const std::array<ModelEntry, 1> entries{ModelEntry{
        kModelId, &skyvane::model_record, embedded(desktop_model, desktop_model_end), &skyvane_input_default}};
    return entries;
}

const ModelEntry* find_model_entry(std::string_view id) {
    for (const ModelEntry& e : model_registry())
        if (e.id == id) return &e;
    return nullptr;
}

// ---------------------------------------------------------------- model data

const CapData* ModelData::find_cap(std::string_view key) const {
    // The lookup builds a temporary string for the key. The pointer returned looks into this
    // object's own map, so it lasts only as long as the ModelData does.
    auto it = caps.find(std::string(key));
    return it == caps.end() ? nullptr : &it->second;
}

const Explain* ModelData::find_explain(std::string_view key) const {
    auto it = explain.find(std::string(key));
    return it == explain.end() ? nullptr : &it->second;
}

std::optional<ModelData> parse_model_json(std::string_view text) {
    qn::PyResult<qn::Json> doc = qn::json_parse(text);
    if (!doc) return std::nullopt;
    ModelData data;
    // These three keys are the least a model must have. "dist", "version" and "explain" may be
    // left out and then stay empty.
    bool has_id = false, has_display = false, has_caps = false;
    bool ok = read_members(*doc, {"id", "dist", "display", "version", "caps", "explain"},
                           [&](size_t i, const qn::Json& x) {
                               switch (i) {
                                   case 0:
                                       has_id = true;
                                       return read_string(x, data.id);
                                   case 1: return read_string(x, data.dist);
                                   case 2:
                                       has_display = true;
                                       return read_string(x, data.display);
                                   case 3: return read_string(x, data.version);
                                   case 4:
                                       has_caps = true;
                                       if (!x.is_object()) return false;
                                       for (const qn::JsonMember& m : x.members()) {
                                           CapData cap;
                                           // One malformed capability rejects the whole model, so
                                           // a caller never sees a model with some capabilities
                                           // silently dropped.
                                           if (!read_cap_data(m.value, cap)) return false;
                                           data.caps[m.key] = std::move(cap);
                                       }
                                       return true;
                                   default:
                                       if (!x.is_object()) return false;
                                       for (const qn::JsonMember& m : x.members()) {
                                           Explain e;
                                           if (!read_explain(m.value, e)) return false;
                                           data.explain[m.key] = std::move(e);
                                       }
                                       return true;
                               }
                           });
    if (!ok || !has_id || !has_display || !has_caps) return std::nullopt;
    return data;
}

// Parses afresh on every call; model_data is the cached way in. An index outside the registry
// throws, while model text that does not parse gives an empty ModelData, in which every capability
// lookup finds nothing and forms open without examples.
ModelData load_model(size_t index) {
    std::span<const ModelEntry> reg = model_registry();
    if (index >= reg.size()) throw BrokenInvariant("the model index lies within the registry");
    std::optional<ModelData> data = parse_model_json(reg[index].json);
    return data ? std::move(*data) : ModelData{};
}

namespace {

// Pairs the data with the flag that guards its one-time load, so each model is parsed only when
// first asked for.
struct ModelSlot {
    std::once_flag once;
    ModelData data;
};

std::span<ModelSlot> model_slots() {
    // The slots are created at their final number because a once_flag can be neither copied nor
    // moved, so this vector must not grow. Their order matches the registry, which lets model_data
    // use one index for both.
    static std::vector<ModelSlot> slots(model_registry().size());
    return slots;
}

}  // namespace

const ModelData* model_data(std::string_view id) {
    std::span<const ModelEntry> reg = model_registry();
    for (size_t i = 0; i < reg.size(); ++i) {
        if (reg[i].id != id) continue;
        ModelSlot& slot = model_slots()[i];
        // Threads that ask at the same time wait here until the first has finished loading, so
        // none sees half-filled data. After that the slot is only read, which is why a plain
        // pointer to it can be handed out.
        std::call_once(slot.once, [&] { slot.data = load_model(i); });
        return &slot.data;
    }
    return nullptr;
}

// The dereference holds because the id is taken from the registry itself, so the search in
// model_data must find it.
const ModelData& first_model_data() { return *model_data(model_registry().front().id); }

// ---------------------------------------------------------------- catalogue

namespace {

// Entries are counted from one in messages: index 0 reads " in model entry 1".
std::string at_model(size_t i) { return " in model entry " + std::to_string(i + 1); }

qn::PyResult<IndexTopic> read_topic(const qn::Json& v, const std::string& where) {
    IndexTopic t;
    // Records which keys arrived, in the order name, caps. If both are missing, the message names
    // "name".
    bool has[2] = {false, false};
    // Holds a more exact reason than the callback's plain false can carry; when it stays empty,
    // the general "malformed topic" is used.
    std::string fault;
    bool ok = read_members(v, {"name", "caps"}, [&](size_t i, const qn::Json& x) {
        has[i] = true;
        if (i == 0) return read_string(x, t.name);
        if (!x.is_array()) return false;
        for (const qn::Json& c : x.items()) {
            if (!c.is_array() || c.size() != 3 || !c[0].is_string() || !c[1].is_string() || !c[2].is_string()) {
                fault = "a capability is not three texts";
                return false;
            }
            t.caps.push_back({c[0].text(), c[1].text(), c[2].text()});
        }
        return true;
    });
    if (!ok) return qn::PyError::value((fault.empty() ? "malformed topic" : fault) + where);
    if (!has[0] || !has[1]) return qn::PyError::value(std::string("missing key \"") + (has[0] ? "caps" : "name") +
                                                      "\" in a topic" + where);
    return t;
}

}  // namespace

// Checks every entry in full, including those it will not keep, so a fault in any model's entry
// fails the whole catalogue with a message saying where. A valid catalogue with no entry for
// `keep_id` gives an empty list, not an error.
qn::PyResult<std::vector<IndexModel>> parse_catalogue(std::string_view text, std::string_view keep_id) {
    qn::PyResult<qn::Json> doc = qn::json_parse(text);
    if (!doc) return doc.error();
    if (!doc->is_array()) return qn::PyError::value("the catalogue is not an array");
    // The same table supplies the keys to read and the names in the missing-key message, so the
    // position in `has` means the same key in both.
    static constexpr std::array<std::string_view, 6> keys{"id", "display", "field", "summary", "version", "topics"};
    std::vector<IndexModel> kept;
    for (size_t n = 0; n < doc->items().size(); ++n) {
        const qn::Json& entry = doc->items()[n];
        const std::string where = at_model(n);
        IndexModel m;
        std::array<bool, 6> has{};
        std::string fault;
        bool ok = read_members(entry, {keys[0], keys[1], keys[2], keys[3], keys[4], keys[5]},
                               [&](size_t i, const qn::Json& x) {
                                   has[i] = true;
                                   switch (i) {
                                       case 0: return read_string(x, m.id);
                                       case 1: return read_string(x, m.display);
                                       case 2: return read_string(x, m.field);
                                       case 3: return read_string(x, m.summary);
                                       case 4: return read_string(x, m.version);
                                       default:
                                           if (!x.is_array()) return false;
                                           for (const qn::Json& t : x.items()) {
                                               qn::PyResult<IndexTopic> topic = read_topic(t, where);
                                               if (!topic) {
                                                   // This text already says which entry it came from,
                                                   // so it is passed on below without adding the place
                                                   // again.
                                                   fault = topic.error().message;
                                                   return false;
                                               }
                                               m.topics.push_back(std::move(*topic));
                                           }
                                           return true;
                                   }
                               });
        if (!ok) return qn::PyError::value(fault.empty() ? "a repeated key or a value of the wrong type" + where : fault);
        for (size_t i = 0; i < keys.size(); ++i)
            if (!has[i]) return qn::PyError::value("missing key \"" + std::string(keys[i]) + "\"" + where);
        if (m.id == keep_id) kept.push_back(std::move(m));
    }
    return kept;
}

const std::vector<IndexModel>& catalogue() {
    struct Built {
        std::vector<IndexModel> models;
        std::string fault;
        bool ok = false;
    };
    // The outcome is stored, whether good or bad, instead of throwing from inside the initialiser.
    // A static whose initialiser throws is built again on the next call, so a bad index would be
    // parsed anew each time; here each call just reports the stored fault.
    static const Built built = [] {
        Built b;
        qn::PyResult<std::vector<IndexModel>> r =
            parse_catalogue(embedded(desktop_catalogue_json, desktop_catalogue_json_end), kModelId);
        if (r) {
            b.models = std::move(*r);
            b.ok = true;
        } else {
            b.fault = r.error().message;
        }
        return b;
    }();
    if (!built.ok) throw BrokenInvariant("the bundled index is valid: " + built.fault);
    return built.models;
}

const IndexModel* find_index_model(const std::vector<IndexModel>& models, std::string_view id) {
    for (const IndexModel& m : models)
        if (m.id == id) return &m;
    return nullptr;
}

// ---------------------------------------------------------------- forms

std::string kind_unit(const qn::Pack& pack, std::string_view kind) {
    const qn::QuantityKind* k = pack.find_kind(kind);
    return k ? k->unit : std::string();
}

// Finds the fewest significant digits, up to 12, that still give the same number:
// "0.30000000000000004" becomes "0.3" at the first try. Text that is not a finite number, or that
// needs more digits, comes back untouched.
std::string without_float_noise(const std::string& text) {
    std::optional<double> x = qn::parse_decimal_text(text);
    if (!x || !std::isfinite(*x) || *x == 0.0) return text;
    for (int digits = 1; digits <= 12; ++digits) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*g", digits, *x);
        std::optional<double> y = qn::parse_decimal_text(buf);
        // The allowance is four machine epsilons relative to the number, about 9e-16 of its size,
        // enough to absorb rounding from a unit conversion or two.
        if (y && std::fabs(*y - *x) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(*x))
            return std::string(buf).size() < text.size() ? std::string(buf) : text;
    }
    return text;
}

// Collects the units written in brackets in a label that measure the given dimension, in order and
// without repeats. For a length, "altitude (km)" gives just "km"; words that do not parse as a
// unit, or have another dimension, are passed over.
std::vector<std::string> label_units(std::string_view meaning, const qn::Dimension& dim) {
    std::vector<std::string> out;
    // The search resumes one character after the last opening bracket, not after its closing one,
    // so a bracket nested inside another is looked at too. An opening bracket with no close ends
    // the search.
    for (size_t open = meaning.find('('); open != std::string_view::npos; open = meaning.find('(', open + 1)) {
        size_t close = meaning.find(')', open);
        if (close == std::string_view::npos) break;
        std::string_view note = meaning.substr(open + 1, close - open - 1);
        size_t i = 0;
        while (i < note.size()) {
            size_t end = note.find_first_of(",; =", i);
            if (end == std::string_view::npos) end = note.size();
            std::string word(note.substr(i, end - i));
            // Stepping past the separator may put `i` one beyond the end of the note, which the
            // loop condition accepts as finished. Two separators in a row give an empty word,
            // skipped next.
            i = end + 1;
            // "in" and "C" are words of prose here, not the inch and the coulomb.
            if (word.empty() || word == "in" || word == "C") continue;
            auto q = qn::parse_quantity(word);
            if (q && q->dim == dim && std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
        }
    }
    return out;
}

namespace {

// Needs the symbol, meaning and kind_unit of the field set beforehand. Both `cap` and `kind` may
// be null: without the first there is no example value, and without the second no unit is taken
// from the label.
void fill_example(FormField& f, const CapData* cap, const qn::QuantityKind* kind) {
    f.example_unit = f.kind_unit;
    bool example_unit_given = false;
    if (cap) {
        auto it = cap->example.find(f.symbol);
        if (it != cap->example.end()) {
            f.example_value = it->second.first;
            example_unit_given = !it->second.second.empty();
            if (example_unit_given) f.example_unit = it->second.second;
        }
    }
    // A box whose example gives no unit takes the unit its label names when the
    // label does not name the SI unit ("altitude (km)"), the example converted to it.
    if (kind && !example_unit_given) {
        std::vector<std::string> named = label_units(f.meaning, kind->dim);
        // If the label names the SI unit among others, as "(Pa, kPa)" does for a pressure, the box
        // keeps the SI unit and the value is not converted.
        if (!named.empty() && std::find(named.begin(), named.end(), f.kind_unit) == named.end()) {
            f.example_unit = named.front();
            std::optional<double> si = qn::parse_decimal_text(f.example_value);
            auto q = qn::parse_quantity(named.front());
            if (si && q) {
                // Undoes si = x * factor + offset. With 11000 m and a label in km this gives
                // (11000 - 0) / 1000 = 11. A kind that is a difference, such as a temperature
                // rise, drops the offset, because a step of 10 K is a step of 10 °C and not
                // -263.15.
                double offset = kind->difference ? 0.0 : q->offset;
                char buf[40];
                auto end = std::to_chars(buf, buf + sizeof buf, (*si - offset) / q->factor).ptr;
                // to_chars writes no terminating zero, so the text is taken up to the end pointer
                // it returned.
                f.example_value.assign(buf, end);
            }
        }
    }
    // Runs after the conversion so that rounding left by the division is cleaned as well. The box
    // then starts out filled with the example, while the example itself is kept apart from what
    // the user types.
    f.example_value = without_float_noise(f.example_value);
    f.value = f.example_value;
    f.unit = f.example_unit;
}

}  // namespace

// Looks for the capability first among the relations and then among the procedures, and gives
// nothing if it is neither. Only a relation can be solved for different symbols, so only its form
// carries a target choice. `data` may be null, which leaves the example values out.
std::optional<CapabilityForm> build_form(const qn::Pack& pack, const ModelData* data, std::string_view model_id,
                                         std::string_view capability) {
    const CapData* cap = data ? data->find_cap(capability) : nullptr;
    CapabilityForm form;
    form.capability = std::string(capability);
    form.model = std::string(model_id);
    if (const qn::Relation* rel = qn::find_relation(pack.relations, capability)) {
        // Every symbol gets a box, the target's included, since the choice of target can move to
        // another symbol.
        for (const qn::RelationSymbol& s : rel->symbols) {
            FormField f;
            f.symbol = s.name;
            f.kind_unit = kind_unit(pack, s.kind);
            if (!s.desc.empty()) {
                f.meaning = s.desc;
            } else {
                // Without a description, the kind's own name serves as the label, with its
                // underscores turned into spaces.
                f.meaning = s.kind;
                std::replace(f.meaning.begin(), f.meaning.end(), '_', ' ');
            }
            f.input_type = "number";
            f.required = !s.default_value.has_value();
            f.has_default = !f.required;
            f.kind = s.kind;
            fill_example(f, cap, pack.find_kind(s.kind));
            form.fields.push_back(std::move(f));
        }
        // The target from the model data is used only if the relation really has that symbol;
        // otherwise the form solves for the left-hand side.
        if (cap && cap->target && rel->find_symbol(*cap->target))
            form.target = *cap->target;
        else
            form.target = rel->lhs;
        // Remembers the opening choice separately from the current one.
        form.reset_target = form.target;
        form.has_target_choice = true;
        return form;
    }
    const qn::Procedure* proc = qn::find_procedure(pack.procedures, capability);
    if (!proc) return std::nullopt;
    for (const qn::InputSpec& in : proc->inputs) {
        FormField f;
        f.symbol = in.symbol;
        f.meaning = in.meaning;
        f.kind_unit = kind_unit(pack, in.kind);
        f.input_type = in.type.empty() ? "number" : in.type;
        f.choices = in.choices;
        f.required = in.required;
        // An optional input may have a default or be done without.
        const ModelEntry* entry = find_model_entry(model_id);
        f.has_default = !f.required && entry != nullptr && entry->input_default != nullptr &&
                        !entry->input_default(capability, in.symbol).is_null();
        f.kind = in.kind;
        fill_example(f, cap, pack.find_kind(in.kind));
        form.fields.push_back(std::move(f));
    }
    return form;
}

// Serves the first registered model only, and passes on nothing for a capability that model does
// not have.
std::optional<CapabilityForm> form_for(std::string_view capability) {
    const ModelEntry& entry = model_registry().front();
    const qn::ModelRecord& record = entry.record();
    return build_form(record.pack, &first_model_data(), entry.id, capability);
}

// ---------------------------------------------------------------- text helpers

bool is_unicode_space(char32_t c) {
    // These are the code points Unicode counts as white space, including the no-break space
    // U+00A0. The zero-width space U+200B lies just past the 2000 to 200A range and is not
    // trimmed.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_start(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // Decoding moves `j` past the code point, while `i` follows only when that was a space, so
        // the cut falls before the first character to keep and never inside a multi-byte one.
        size_t j = i;
        if (!is_unicode_space(qn::utf8_next(s, j))) break;
        i = j;
    }
    return s.substr(i);
}

std::string_view trim_unicode(std::string_view s) {
    s = trim_unicode_start(s);
    size_t end = 0;  // end of the last non-space code point
    // Walks forwards because UTF-8 is decoded from the front. For "a b " the end moves to 1, then
    // to 3, and the last space leaves it there, so inner spaces survive. A text of spaces alone is
    // already empty at this point.
    for (size_t i = 0; i < s.size();) {
        char32_t c = qn::utf8_next(s, i);
        if (!is_unicode_space(c)) end = i;
    }
    return s.substr(0, end);
}

bool is_blank(std::string_view s) { return trim_unicode_start(s).empty(); }

}  // namespace desktop
