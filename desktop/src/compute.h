// The compute job: a filled-in form to a request, the engine's run, and its reply
// read back into the desktop's result record; and the figure fetch that follows
// a solved computation on the same thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data.h"
#include "json.h"
#include "raster.h"

namespace qn {
struct MissingInputs;
}  // namespace qn

namespace desktop {

struct ComputeOutput {
    std::string symbol;
    std::string label;
    std::string text;       // as shown (6 significant digits)
    std::string full_text;  // every digit
    std::string unit;
};

struct ComputeResult {
    std::string outcome;
    std::string message;
    std::vector<ComputeOutput> outputs;
    std::string title;
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0.0;
    bool solved = false;
};

// The outcome and message of a compute thread that stopped unexpectedly.
inline constexpr std::string_view kComputeCrashMessage = "This computation stopped unexpectedly. Try other inputs.";
ComputeResult crashed_compute_result();

// The request of a form: its compact JSON text, and the explanation inputs
// {symbol: {"value", "unit"}} built beside it.
struct ComputeRequest {
    std::string text;
    qn::Json explanation_inputs;
};
ComputeRequest build_request(const CapabilityForm& form);
// A value typed with its unit ("10 kN", "45°", "3e4 Pa"): the number and the
// unit text. Nothing for a bare number, a list or an expression.
std::optional<std::pair<std::string_view, std::string_view>> split_typed_unit(std::string_view value);
// An entered value as the explanations read it: a boolean, a number or the text.
qn::Json typed_entry(std::string_view value, std::string_view input_type);

// A refusal for want of inputs as the window shows it: in place of the engine's
// example of a programming call ("Example: solve('…', W='… N')"), the names of
// the boxes left to fill in, else what the computation needs.
std::string missing_in_form_words(const qn::MissingInputs& missing, const CapabilityForm& form);

// Reads an engine reply into a result (elapsed_ms left 0). `model_data` gives
// output meanings and the explanation templates; may be null. `missing`, the
// parts of a refusal for want of inputs, words its message for the form.
ComputeResult read_reply(std::string_view reply, const CapabilityForm& form, const ModelData* model_data,
                         const qn::Json& explanation_inputs, const qn::MissingInputs* missing = nullptr);

// Adds to the explanation inputs each optional input the form left blank, with
// the default the run takes for it (in the input's SI unit); inputs the run
// takes no default for stay out.
void add_input_defaults(ComputeRequest& request, const CapabilityForm& form,
                        qn::Json (*input_default)(std::string_view capability, std::string_view symbol));

// The explanation context {"inputs": explanation inputs, "outputs": the reply's
// output rows as {symbol: {"value", "unit"}}} that the templates fill from.
qn::Json explanation_context(const qn::Json& reply, const CapabilityForm& form, const qn::Json& explanation_inputs);

// One computation: the result and the request text it sent.
std::pair<ComputeResult, std::string> compute_capability(const ModelEntry& entry, const CapabilityForm& form);

// ---------------------------------------------------------------- figure fetch

struct RasterFigure {
    std::string slug, title, caption, svg;
    std::shared_ptr<const RgbaImage> image;  // null when rasterising failed
};

// What a figure request asks for, as read from its JSON text.
struct FigureRequestView {
    std::string key;
    std::vector<std::pair<std::string, qn::Json>> inputs;  // at most 64
    std::optional<std::string> target;
    std::optional<uint64_t> budget;
    std::optional<double> ms;
};
inline constexpr size_t kFigureInputLimit = 64;
// Nothing when the text is not JSON.
std::optional<FigureRequestView> read_figure_request(std::string_view request);

// The figures of a list JSON text, each rasterised with the theme and scale.
std::vector<RasterFigure> figures_from_list(std::string_view list_json, bool dark, float scale);

// The figures of a solved computation's request, drawn and rasterised on the
// calling thread (which made the computation just before).
std::vector<RasterFigure> compute_figures(const qn::ModelRecord& (*record)(), std::string_view request, bool dark,
                                          float scale);

}  // namespace desktop
