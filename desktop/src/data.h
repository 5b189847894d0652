// The desktop's model data: the registry of served models, the embedded model
// JSON read into ModelData, the embedded catalogue (of which only this model's
// entry is kept), and the capability forms built from both and the solver pack.
//
// Everything here is built lazily, once per process, behind once-guards, and is
// read-only afterwards, so any thread may call these accessors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json.h"
#include "model.h"
#include "pack.h"

namespace desktop {

// A broken internal invariant (embedded data that does not parse, a crashed
// lock holder). Thrown; the compute thread and the self-test worker catch it,
// and on the main thread it ends the program with exit code 101.
struct BrokenInvariant : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The exit code of a program stopped by a broken invariant.
inline constexpr int kBrokenInvariantExit = 101;

// The model id this program serves, and its program version.
inline constexpr std::string_view kModelId = "skyvane";
inline constexpr std::string_view kProgramVersion = "1.2.0";

// ---------------------------------------------------------------- model registry

struct ModelEntry {
    std::string_view id;
    const qn::ModelRecord& (*record)();  // builds the record on first call
    std::string_view json;               // the model JSON
    // The value a run takes for an optional input left blank, in the input's SI
    // unit; null when the run takes none (or the input is required or unknown).
    qn::Json (*input_default)(std::string_view capability, std::string_view symbol) = nullptr;
};

// The served models, in order (one here).
std::span<const ModelEntry> model_registry();
// The entry with exactly this id, or nullptr.
const ModelEntry* find_model_entry(std::string_view id);

// ---------------------------------------------------------------- model data

struct EquationRun {
    std::string text;
    uint8_t style = 0;  // 0 plain, 1 superscript, 2 subscript
};

struct Output {
    std::string symbol, meaning, unit;
};

struct Explain {
    std::optional<std::string> short_text;  // "short"
    std::optional<std::string> standard;
};

struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    std::vector<EquationRun> eq;
    std::vector<qn::Json> conditions;
    std::vector<Output> outputs;
    std::string question;
    qn::Json math;                     // null when absent
    std::unordered_map<std::string, std::pair<std::string, std::string>> example;  // symbol -> (value, unit)
    std::vector<qn::Json> cond_math;   // one per condition; null where none
    std::optional<std::string> target;

    bool has_math() const { return !math.is_null(); }
};

struct ModelData {
    std::string id, dist, display, version;
    std::unordered_map<std::string, CapData> caps;
    std::unordered_map<std::string, Explain> explain;

    const CapData* find_cap(std::string_view key) const;
    const Explain* find_explain(std::string_view key) const;
};

// Reads one model JSON; nothing when the document is not acceptable.
std::optional<ModelData> parse_model_json(std::string_view text);
// The model data of the registry entry at `index`: the parsed document, or the
// empty ModelData when it is not acceptable. An index outside the registry is a
// broken invariant.
ModelData load_model(size_t index);
// The model's data, read on first use and kept; nullptr for an unknown id.
const ModelData* model_data(std::string_view id);
// The data of the registry's first model.
const ModelData& first_model_data();

// ---------------------------------------------------------------- catalogue

struct CatalogueCap {
    std::string id, name, kind;
};

struct IndexTopic {
    std::string name;
    std::vector<CatalogueCap> caps;
};

struct IndexModel {
    std::string id, display, field, summary, version;
    std::vector<IndexTopic> topics;
};

// Parses a catalogue document and keeps the entries whose id is `keep_id`, in
// order. The error text names the fault and, for syntax errors, its line and column.
qn::PyResult<std::vector<IndexModel>> parse_catalogue(std::string_view text, std::string_view keep_id);
// The embedded catalogue, parsed on first use. A document that does not parse
// is a broken invariant: this throws BrokenInvariant("the bundled index is valid: ...")
// on the first and on every later call.
const std::vector<IndexModel>& catalogue();
// The first entry of `models` with this id, or nullptr.
const IndexModel* find_index_model(const std::vector<IndexModel>& models, std::string_view id);

// ---------------------------------------------------------------- forms

struct FormField {
    std::string symbol;
    std::string meaning;
    std::string kind_unit;   // empty: not a quantity; "1": dimensionless
    std::string input_type;  // "number", "integer", "choice", ...
    std::vector<std::string> choices;
    std::string value;
    std::string unit;
    std::string example_value;
    std::string example_unit;
    bool required = true;
    bool has_default = false;  // optional, and a run left without it takes a default
    std::string kind;  // the pack's quantity kind ("force", "number")
};

struct CapabilityForm {
    std::string capability;
    std::vector<FormField> fields;
    std::optional<std::string> target;
    std::optional<std::string> reset_target;
    std::string model;
    bool has_target_choice = false;
};

// A number written with more than 12 significant digits whose value a shorter
// text gives as well, to within rounding ("19134409.799999997" is 19134409.8):
// that shorter text; any other text as it is.
std::string without_float_noise(const std::string& text);
// The units of the dimension `dim` that a label names in its parenthesised notes,
// in order: "true airspeed (m/s, kt, km/h)" gives m/s, kt, km/h; "orbit altitude
// (km)" gives km; "minimum elevation angle (default 0 deg)" gives deg.
std::vector<std::string> label_units(std::string_view meaning, const qn::Dimension& dim);
// The SI unit text of the pack's quantity kind `kind`, or empty.
std::string kind_unit(const qn::Pack& pack, std::string_view kind);
// The form of a capability of `pack`, with worked-example values from `data`
// (may be null); nothing when the pack has no relation or procedure with the id.
std::optional<CapabilityForm> build_form(const qn::Pack& pack, const ModelData* data, std::string_view model_id,
                                         std::string_view capability);
// The form of a capability of the first registered model.
std::optional<CapabilityForm> form_for(std::string_view capability);

// ---------------------------------------------------------------- text helpers

// Unicode White_Space, on one code point.
bool is_unicode_space(char32_t c);
// The text without leading and trailing (or only leading) Unicode white space.
std::string_view trim_unicode(std::string_view s);
std::string_view trim_unicode_start(std::string_view s);
// True when the text is empty or all Unicode white space.
bool is_blank(std::string_view s);

}  // namespace desktop
