// The figure generator: re-runs a solved capability over varied inputs under a
// budget of evaluations, work and time, and writes up to four SVG documents
// (520 x 340) with their titles and captions.
//
// Entry: figure_list_json (request JSON text in, figure list JSON text out).
// Everything runs on the calling thread; the only per-thread state is the work
// budget of the value runtime and the last solved run of the compute entry.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine.h"
#include "figures_metrics.h"
#include "json.h"
#include "qn_engine.h"
#include "model.h"

namespace qn {

// ---------------------------------------------------------------- request, list, budget

// One produced figure.
struct Figure {
    std::string slug, title, svg, caption;
};

// The compact JSON of [key, inputs, target] of a parsed request (missing members
// as null); empty when the request cannot be written.
std::string figure_key(const Json& request);

// The last SOLVED computation of this thread, kept for the figure request that
// follows it.
struct LastSolvedRun {
    std::optional<RunResult> result;  // empty: nothing kept
    std::string key;                  // figure key of its request
    uint64_t cost = 0;                // work units of the run
};
LastSolvedRun& last_solved_run();
// Called by the compute entry after every run of a request: keeps a SOLVED result
// with its key and cost, empties the slot for any other outcome.
void remember_run(const Json& request, const RunResult& result, uint64_t cost);

// For tests: a clock in place of the steady clock for the figure time limit. It
// gives the microseconds passed since the figure call began, from the number of
// runs made so far.
using FigureTestClock = std::function<uint64_t(uint64_t runs)>;

// For tests: every figure call made from now on, on any thread, reads `clock` for
// its time limit, and no run is stopped mid-way by the wall clock; which figures
// are drawn then does not depend on how busy the machine is. An empty clock puts
// the steady clock back. Returns the clock it replaces. The program never sets one.
FigureTestClock set_figure_test_clock(FigureTestClock clock);

struct EvalBudget {
    std::optional<double> ms;
    std::optional<uint64_t> first_cost;
    std::chrono::steady_clock::time_point start;
    const ModelRecord* model = nullptr;
    std::string key;
    std::optional<std::string> target;
    uint64_t count = 0;
    uint64_t max_evaluations = 400;
    uint64_t metered_work = 0;
    uint64_t metered_count = 0;
    uint64_t work_used = 0;
    bool interrupted = false;
    // For tests: a fixed elapsed time in microseconds instead of the clock.
    std::optional<uint64_t> fixed_elapsed_us;
    // For tests: the test clock in force when the budget was made (set_figure_test_clock).
    FigureTestClock test_clock;
};

EvalBudget make_budget(const ModelRecord& model, std::string key, std::optional<std::string> target,
                       uint64_t max_evaluations, std::optional<double> ms);
// The request's "budget" member as used: 400 when absent or malformed, clamped to 1..400.
uint64_t read_budget_member(const Json& request);
// The request's "ms" member when it is a finite number above 0.
std::optional<double> read_ms_member(const Json& request);
// The request's "inputs" (object or array form), at most the first 64.
std::vector<NamedInput> read_figure_inputs(const Json& inputs);

uint64_t budget_elapsed_us(const EvalBudget& b);
uint64_t work_allowance(const EvalBudget& b);    // T (only meaningful once first_cost is set)
uint64_t evaluation_cap(const EvalBudget& b);    // C
bool budget_would_refuse(const EvalBudget& b);
std::optional<RunResult> evaluate_budgeted(EvalBudget& b, const std::vector<NamedInput>& inputs);
uint64_t remaining_evaluations(const EvalBudget& b);

// ---------------------------------------------------------------- records and readers

struct RunOutput {
    std::string symbol, unit, meaning;
    Json value;
};

struct SeriesRef {
    std::string symbol;
    std::optional<uint64_t> index;  // none: Scalar; else Element
    bool is_element() const { return index.has_value(); }
    bool operator==(const SeriesRef&) const = default;
};
// The name of an input, or of one element of a list input (0-based index): "v", "v[1]".
std::string element_label(std::string_view name, std::optional<uint64_t> index = std::nullopt);
// "sym" or "sym[i+1]" (element_label of the output reference).
std::string series_name(const SeriesRef& r);

struct FigureInputSpec {
    std::optional<double> min, max;
    std::optional<InputSpec> decl;
    std::string symbol, meaning, input_type, unit;
    std::vector<std::string> choices;
};

struct FigureContext {
    std::string primary;
    std::vector<RunOutput> outputs;
    std::vector<SeriesRef> series;
    std::string heading;
    std::vector<FigureInputSpec> input_specs;
    std::optional<std::string> categorical;
    std::vector<NamedInput> inputs;
    // Each number output's value as the figures write it: with `telling_digits_together` among
    // the outputs of its unit, so that a heading or a marker never reads two of them out of order.
    std::vector<std::pair<std::string, std::string>> value_texts;
};

// The context's outputs' value texts (`FigureContext::value_texts`).
std::vector<std::pair<std::string, std::string>> output_value_texts(const std::vector<RunOutput>& outputs);
// The text of a series' value: its output's among the context's value texts, else its telling digits.
std::string series_value_text(const FigureContext& ctx, const SeriesRef& r, double value);

// The declaration of the input `symbol` among the context's inputs; null when it has none.
const FigureInputSpec* input_decl(const FigureContext& ctx, std::string_view symbol);

struct SweepAxis {
    std::optional<uint64_t> element;
    std::optional<double> min, max, step;
    std::optional<uint64_t> matrix_columns;
    std::string symbol, entered_unit, label, unit;
    std::vector<double> elements;
    std::vector<SeriesRef> plotted;
    std::optional<std::string> templ;  // the whole text, for a number inside a text input
    std::pair<size_t, size_t> number_span{0, 0};
    std::optional<std::string> label_output;
    std::optional<std::vector<double>> sample_values;
    double value = 0.0;
    // Half the span swept around an entered zero (without an allowed range), or around the value
    // when `around`.
    double zero_half_width = 1.0;
    bool integer = false, symmetric = false, log = false, wide_integer = false, around = false;
};

struct FigureBody {
    std::string title, body, caption;
};

std::vector<RunOutput> collect_outputs(const ModelRecord& model, std::string_view key, const RunResult& r);
std::optional<double> json_finite(const Json& j);  // a JSON number read as a finite double
std::optional<double> series_value(const std::vector<RunOutput>& outputs, const SeriesRef& r);
std::optional<std::vector<double>> numbers_from_json(const std::vector<Json>& items);
std::optional<std::string> choice_label(const Json& j);
// "name = value unit" of an output (its symbol when `name` is empty), as a heading shows it.
std::optional<std::string> output_line(const RunOutput& o, std::string_view name = {},
                                       std::string_view value_text = {});
std::string truncate_label(std::string_view text, size_t n);
std::optional<std::string> figure_value_text(const InputValue& v);
std::optional<std::pair<double, std::string>> split_number_unit(std::string_view text);
std::optional<std::pair<double, double>> complex_from_json(const Json& j);
std::string complex_text(double re, double im);
// The short label of the output with that symbol (yes/no or a short text).
std::optional<std::string> output_value_text(const std::vector<RunOutput>& outputs,
                                             const std::optional<std::string>& symbol);
// False when the axis's entered value names a node of the network and the input
// is a plain number or vector: such an input identifies a node, not a quantity.
bool is_quantity_axis(const std::vector<std::string>& nodes, const std::vector<FigureInputSpec>& decls,
                      const SweepAxis& axis);

// Further list outputs that may share a chart with a reference list: same
// length and unit, whole numbers on both sides or on neither, related symbols.
struct ComparableSearch {
    std::vector<std::pair<const RunOutput*, std::vector<double>>> candidates;
    size_t position = 0;
    const RunOutput* reference = nullptr;
    std::vector<double> reference_values;
    size_t allowed = 0;
};
std::optional<std::pair<const RunOutput*, std::vector<double>>> next_comparable_list(ComparableSearch& s);

// ---------------------------------------------------------------- texts

size_t char_count(std::string_view s);
std::string upper_first(std::string_view s);
std::string lower_first(std::string_view s);
std::string lower_first_if_capitalised(std::string_view s);
std::string strip_paren_suffix(std::string_view s);
std::string computed_title(std::string_view label);
// The name of a quantity from its meaning, without the hints written for whoever types it
// ("(deg)", "(N, kN, lbf)", "(optional)", "(default ...)", "(0.05 to 10)") and without a unit
// written in words at its end ("in degrees").
std::string quantity_name(std::string_view meaning);
// A quantity's name without a formula or symbol at its end, as an axis names it ("ballistic
// coefficient" of "ballistic coefficient m/(CD A)", "ideal propulsive efficiency" of "... T V/P");
// the name itself when it is nothing else.
std::string words_of_name(std::string_view name);
// A value with the digits that tell it: four significant, or up to seven where these write it
// exactly (288.15, 101325), as a heading shows a value.
std::string telling_digits(double x);
// A value with the fewest significant digits (four or more, `most` at most) that read back as
// exactly it, as an entered value is written so that no digit typed is rounded away (1.013586421,
// not 1.014); none when not finite or `most` are too few. Seventeen write every double; up to
// fifteen, a value that reads back exactly was written so, not carried off its decimal by the
// last-digit error of a unit conversion.
std::optional<std::string> exact_digits(double x, uint32_t most = 17);
// Values of one unit shown together, each as `telling_digits` writes it unless two of them would
// then read in the wrong order (a smaller value written with fewer digits looking larger): those
// two show with equal digits, which keep their order or show that they agree to those digits.
std::vector<std::string> telling_digits_together(const std::vector<double>& xs);
// A unit written in words in a meaning, as a unit ("deg" of "shock wave angle in degrees",
// "deg/day" of "... in degrees per day"), or empty.
std::string words_unit(std::string_view meaning);
// The unit a plain-number output's meaning names: in words, or as a unit alone in a
// closing remark ("upstream Prandtl-Meyer angle (deg)"); empty when it names none.
std::string meaning_unit(std::string_view meaning);
// Shorter wordings of a title that names a quantity, shortest last, each keeping a closing unit
// in brackets: without its remarks in brackets, then also without a qualifying tail (", e.g. ...",
// " with ...", " or ..."). Empty when there is nothing to drop.
std::vector<std::string> shorter_wordings(std::string_view title);
// What a choice input chooses, as a name for an axis: "branch" of "Which branch: subsonic or
// supersonic", "shock solution" of "Weak (default) or strong shock solution".
std::string choice_name(std::string_view meaning, const std::vector<std::string>& choices);
// What one entry of a list is, as a meaning names it: the word after "each" ("stage" of
// "delta-v of each stage"), "component" of a vector; empty when it names none.
std::string entry_name(std::string_view meaning);
// The unit an output is shown in: its own, else one its meaning writes in words.
std::string display_unit(const RunOutput& o);
std::string output_label(const std::vector<RunOutput>& outputs, std::string_view symbol);
std::string series_label(const std::vector<RunOutput>& outputs, const SeriesRef& r);
// The series as an axis title names it: its quantity in words (`words_of_name`), the entry of a
// list, the unit ("Perigee rotation rate (deg/day)"); the symbol only when it has no meaning.
std::string series_title(const std::vector<RunOutput>& outputs, const SeriesRef& r);
// A symbol as a reader writes it: Greek names as letters, "star" as "*", a ratio of like
// quantities with "/" ("rho_rhostar" gives "ρ/ρ*", "T0_T" "T0/T"), a unit ending that `unit`
// shows dropped ("i_deg" beside deg gives "i"), a name in words as words ("wing loading"), and
// subscripts written after their base ("V_stall" gives "Vstall", "dv_ideal" "dv ideal").
std::string reader_symbol(std::string_view symbol, std::string_view meaning, std::string_view unit);
// The short words of a meaning: its quantity's name without hints, closing formula, remarks or
// qualifying tail ("speed for minimum drag" of "speed for minimum drag (max L/D)"); empty when
// the meaning is a formula ("p/p*").
std::string short_words(std::string_view meaning);
// An output's or input's name for a reader: its short words (may be empty) and its symbol as a
// reader writes it; a figure shows the words where they fit, else the symbol.
struct ReaderName {
    std::string words, symbol;
    const std::string& fitting(bool words_fit) const { return words_fit && !words.empty() ? words : symbol; }
};
ReaderName output_reader_name(const std::vector<RunOutput>& outputs, std::string_view symbol);
ReaderName series_reader_name(const std::vector<RunOutput>& outputs, const SeriesRef& r);
std::vector<std::string> value_labels(const std::vector<std::string>& names,
                                      const std::vector<std::optional<double>>& values);
std::string target_label(const std::vector<RunOutput>& outputs, const SeriesRef& r);
std::string xml_escape(std::string_view s);
std::string shorten_tail(std::string_view s, size_t n);

// ---------------------------------------------------------------- sampling

std::vector<NamedInput> replace_input_text(const std::vector<NamedInput>& inputs, std::string_view symbol,
                                           std::string text);
std::vector<NamedInput> sample_inputs(const std::vector<NamedInput>& inputs, const SweepAxis& axis, double x);
std::pair<double, double> sweep_span(const SweepAxis& axis);
// The span, in the axis's unit, over which its quantity plainly changes: a tenth of its allowed
// range, else a usual step of its kind (a kilometre of altitude or distance, ten degrees); none
// when unknown.
std::optional<double> usual_scale(const SweepAxis& axis);
std::vector<double> sample_grid(const SweepAxis& axis, size_t n);
std::vector<double> thin_evenly(const std::vector<double>& v, size_t n);
std::vector<size_t> bisection_order(size_t n);
std::string axis_name(const SweepAxis& axis);
// True when the values differ by less than one unit of their fourth significant digit.
bool within_one_digit(double lo, double hi);
// True when the values read the same to the four significant digits the figures show.
bool same_digits(double a, double b);
std::string axis_title(const SweepAxis& axis);
// The swept input's name for a reader (no words for an entry of a list or a number in a text).
ReaderName input_reader_name(const FigureContext& ctx, const SweepAxis& axis);

// ---------------------------------------------------------------- drawing

struct PlotAxis {
    double min = 0, max = 1, pixel_start = 0, pixel_end = 1;
    bool log = false;
    double map(double v) const;
    // Finite ends and span (positive ends on a logarithmic axis).
    bool valid() const;
};
struct LegendEntry {
    std::string label;
    std::string cls;
};
struct PlotPoint {
    bool defined = false;
    double x = 0, y = 0;
};
struct PlotSeries {
    std::string name;
    std::vector<PlotPoint> points;
};
struct BandSample {
    double x = 0;
    std::optional<std::string> label;
};
struct BarSeries {
    std::string name;
    std::vector<std::optional<double>> values;
};
struct Marker {
    bool shown = false;
    double x = 0, y = 0;
};

// Texts stay inside these picture edges (the view box is 520 wide).
constexpr double kPictureLeft = 4, kPictureRight = 516;
// Written by a drawing whose axis range is not finite: svg_document drops such a figure.
constexpr const char* kNotFiniteMark = "<g class=\"qnp-nf\"/>";
// The start of the second line of a heading wrapped to two lines.
constexpr const char* kSecondHeadingLine = "<text class=\"qnp-mt\" x=\"8\" y=\"34\">";
// True when the labels under bars of these categories are drawn whole (at 11 px or more).
bool bar_labels_fit(const std::vector<std::string>& categories);

std::string fixed1(double v);  // one decimal ("96.0", "NaN", "inf")
// The attribute that draws a text at `size` (an inline style: the style sheet's
// class sizes win over a font-size attribute).
std::string font_size_style(double size);
// Round ticks over the axis, about `parts` steps apart.
std::vector<double> nice_ticks(const PlotAxis& a, int parts = 5);
// The tick values with as many significant digits (4 or more) as it takes to tell neighbours apart.
std::vector<std::string> tick_labels(const std::vector<double>& ticks);
// False when the SVG body holds a coordinate or a number label that is not finite.
bool figure_body_finite(std::string_view body);
// A text written at the first spot whose box lies inside `area`, clear of the
// texts already in `out`, and crossing as few of the curves (polylines in
// view-box units) as possible (with `clear_only`, none); false (nothing written)
// when no spot fits.
struct TextSpot {
    double x = 0, y = 0;
    const char* anchor = "start";
};
// The inside of the plot box, less a small margin, for texts placed in it.
inline const TextBox kPlotArea{std::string(), std::string(), 98, 46, 502, 276};
bool place_text(std::string& out, std::string_view cls, std::string_view text, const std::vector<TextSpot>& spots,
                const TextBox& area, const std::vector<std::vector<std::pair<double, double>>>& curves,
                bool clear_only = false);
// An axis title as written: its text (two lines split at a line break) and font size. Whole at
// the style's size where it fits the room, else at a smaller size down to 11 px, else in a shorter
// wording (`shorter_wordings`), else (a y title) on two lines, else shortened at 11 px.
std::pair<std::string, double> title_fitted(std::string_view title, double room, bool two_lines);
std::pair<std::string, double> y_title_fitted(std::string_view title);
std::pair<std::string, double> x_title_fitted(std::string_view title);
void axes_frame(std::string& out, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
                std::string_view x_title, std::string_view y_title, std::string_view note);
// The heading above the plot: one line, or two when it is too wide and `two_lines` allows.
void plot_note(std::string& out, std::string_view note, bool two_lines = true);
std::string path_data(const std::vector<PlotPoint>& points, const PlotAxis& x, const PlotAxis& y);
void legend_row(std::string& out, const std::vector<LegendEntry>& entries);
// The series with those that coincide drawn once under their names joined: " = " when equal,
// " \u2248 " when equal to the digits shown at every sample (and as drawn); the rest apart.
std::vector<PlotSeries> merge_coincident(const std::vector<PlotSeries>& series);
// What a line plot was given and drew (its curves after merging, its marker). For tests that
// read a figure back: while a record is set on a thread, every line plot drawn on that thread
// is appended to it; null stops the recording.
struct DrawnLinePlot {
    std::vector<PlotSeries> given, drawn;
    Marker marker;
};
void record_line_plots(std::vector<DrawnLinePlot>* sink);
// What a line plot leaves out of its value range to keep the rest readable: each series that
// runs beyond it (by its name as given), with its furthest value beyond.
struct PlotCut {
    struct Beyond {
        std::string name;
        double value = 0;
    };
    std::vector<Beyond> above, below;
};
// The marker's texts are tried in the order given (its input as entered, then rounded, the most
// digits first): the first that fits whole and clear of the curves is written; else the text
// without its input's value, clear of them; else the first whole one where it crosses the fewest.
PlotCut line_plot(std::string& out, const std::vector<PlotSeries>& series, const std::vector<BandSample>& bands,
                  double x_min, double x_max, std::string_view x_title, std::string_view y_title,
                  const Marker& marker, const std::vector<std::string>& marker_labels, std::string_view note,
                  bool discrete, bool log_x);
void bar_chart(std::string& out, const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
               const std::vector<size_t>& highlighted, std::string_view x_title, std::string_view y_title,
               std::string_view note);

// The figure style sheet (light colours).
const std::string& figure_style_sheet();
void svg_document(std::string_view note, std::string_view slug_stem, std::vector<Figure>& list,
                  std::optional<FigureBody> body);

// ---------------------------------------------------------------- figure kinds

std::optional<FigureBody> sweep_chart(EvalBudget& b, const FigureContext& ctx, const SweepAxis& axis, size_t n);
// The points with the line broken where the answer jumps: a step between neighbouring samples
// that is a quarter of the whole rise and ten times as steep as the steps on either side is no
// part of the curve (two branches meeting where the answer is undefined), so nothing is drawn
// across it; unless the curve's own trend leads into it, steepening towards it from one side in
// its direction (1/V^2 at the start of a sweep that begins near V = 0). A step against the curve
// on both sides, where it steepens away from the step towards opposite ends, is broken however
// steep the curve beside it: a pole lies between the two samples (1/(x - c)). Steepness is the step
// over the distance between the samples along the x axis as drawn (logarithmic with `log_x`), as
// the samples need not be evenly spaced.
std::vector<PlotPoint> broken_at_jumps(const std::vector<PlotPoint>& points, bool log_x = false);
std::optional<FigureBody> entries_figure(const FigureContext& ctx);
std::optional<FigureBody> side_by_side_figure(const FigureContext& ctx, size_t minimum);
std::optional<FigureBody> mapping_bars_figure(const FigureContext& ctx, size_t minimum);
// A label-valued output shaded over an n x n grid of the two axes' inputs.
std::optional<FigureBody> grid_sweep_figure(EvalBudget& b, const FigureContext& ctx, const SweepAxis& x_axis,
                                            const SweepAxis& y_axis);
// The first output that reads as a matrix of more than one entry, as a heat map.
std::optional<FigureBody> matrix_heat_map(const FigureContext& ctx);
// The first series for every choice of the first choice input whose answers differ.
std::optional<FigureBody> choice_bars_figure(EvalBudget& b, const FigureContext& ctx);
// How far each letter moves between a text input and a text output of as many letters.
std::optional<FigureBody> letter_shift_figure(const FigureContext& ctx);

// Growing prefixes of one or two letter texts: a line, or a heat map for two.
std::optional<FigureBody> prefix_figure(EvalBudget& b, const FigureContext& ctx);

// A text input made of letters and blanks, 3 to 400 characters.
struct TextInputPair {
    std::string name, text;
};
std::vector<TextInputPair> letter_text_inputs(const std::vector<NamedInput>& inputs,
                                              const std::vector<FigureInputSpec>& decls, size_t max_count);
// Prefix lengths 1..a, or n of them spread evenly (first 1, last a).
std::vector<size_t> prefix_lengths(size_t a, size_t n);
std::vector<std::string> prefix_row_labels(const std::vector<size_t>& lengths, std::string_view text);
std::vector<std::string> prefix_column_labels(const std::vector<size_t>& lengths, std::string_view text);

// Truth assignments ("A=1, B=0") and Boolean formulas ("A and not B") typed
// into text inputs. Positions are byte offsets; an end is one past the span.
struct AssignmentEntry {
    std::string name;
    uint64_t value_start = 0, value_end = 0;
};
struct VariableOccurrence {
    uint64_t start = 0, end = 0;
    std::string name;
};
struct FormulaScan {
    std::vector<std::string> variables;  // distinct, sorted by bytes, 1 to 6
    std::vector<VariableOccurrence> occurrences;
};
std::optional<std::vector<AssignmentEntry>> parse_assignment(std::string_view text);
std::optional<FormulaScan> parse_formula(std::string_view text);
// Each occurrence replaced by the true or false text after the bit of its
// variable in the row (the first variable is the most significant bit).
std::string substitute_variables(std::string_view text, const std::vector<VariableOccurrence>& occurrences,
                                 const std::vector<std::string>& variables, uint32_t row, std::string_view true_text,
                                 std::string_view false_text);
std::vector<std::string> assignment_labels(const std::vector<std::string>& variables, uint32_t row);
std::string gray_label(uint32_t g, uint32_t w);

struct TruthColumn {
    std::string name;
    std::vector<std::optional<double>> values;  // one per row
};
void draw_truth_table(std::string& out, const std::vector<std::string>& variables,
                      const std::vector<TruthColumn>& columns, bool ringed, uint32_t ring_row, std::string_view note);
void draw_karnaugh_map(std::string& out, const std::vector<std::string>& variables,
                       const std::vector<std::optional<double>>& cells, bool ringed, uint32_t ring_index,
                       std::string_view note);
// How the answer depends on a truth assignment or on Boolean formulas in text inputs.
std::optional<FigureBody> truth_table_figure(EvalBudget& b, const FigureContext& ctx);

// The graph of an edges input (or of a computed edge list).
std::optional<FigureBody> network_figure(const FigureContext& ctx);
// The pieces of a text between ",", ";" and blanks, trimmed, empty ones left out.
std::vector<std::string> split_tokens(std::string_view text);

// A text input holding a genotype written as letter pairs (AaBb): 1 to 8 genes.
struct GenotypeInput {
    std::string name, text;
    std::vector<std::pair<char, char>> genes;
};
std::vector<GenotypeInput> genotype_inputs(const FigureContext& ctx);
std::string gene_letters(const std::vector<std::pair<char, char>>& genes);
// UU, the middle genotype, LL for a gene entered as x y.
std::vector<std::string> gene_genotypes(char x, char y);
std::string with_gene_genotype(const std::vector<std::pair<char, char>>& genes, size_t k, std::string_view genotype);
// The answer per genotype of each gene of the last genotype input, and over the
// first gene of the first two: none, one or two figures.
std::vector<FigureBody> genotype_figures(EvalBudget& b, const FigureContext& ctx);

// Two-component vectors from the origin, or a two-column matrix input as points.
std::optional<FigureBody> plane_figure(const FigureContext& ctx);
// Complex outputs marked in the plane, traced while the axis's input varies
// (no axis: the entered roots only).
std::optional<FigureBody> complex_roots_figure(EvalBudget& b, const FigureContext& ctx, const SweepAxis* axis);
// Axes over the box with one data unit equally long across and up; the larger
// spread fills 1/1.16 of the height.
std::pair<PlotAxis, PlotAxis> equal_scale_axes(const std::vector<double>& xs, const std::vector<double>& ys);

// Rows of finite numbers, 1 to 40 rows of one length from 1 to 40.
using Matrix = std::vector<std::vector<double>>;
std::optional<Matrix> matrix_from_value(const Json& j);
// Cells shaded by size and sign, labels, and for small grids the numbers.
void heat_map_figure(std::string& out, const Matrix& rows, const std::vector<std::string>& row_labels,
                     const std::vector<std::string>& column_labels, std::string_view note);

// The ordered sweep plans of a request (axes, trim, probing, ranking).
std::vector<SweepAxis> plan_axes(EvalBudget& b, const FigureContext& ctx);

// ---------------------------------------------------------------- dispatcher

struct CachedRun {
    RunResult result;
    uint64_t cost = 0;
};
std::vector<Figure> render_figures(const ModelRecord& model, std::string_view key,
                                   const std::vector<NamedInput>& inputs, const std::optional<std::string>& target,
                                   uint64_t max_evaluations, std::optional<double> ms,
                                   std::optional<CachedRun> cached);
// The figure list for a request text; "[]" for anything that gives no figure.
std::string figure_list_json(const ModelRecord& model, std::string_view request);
// The JSON text of a figure list.
std::string write_figure_list(const std::vector<Figure>& figures);

}  // namespace qn
