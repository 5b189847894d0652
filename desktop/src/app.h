// The window: the application state, the page actions, the compute jobs with
// their channel, the per-frame update and the window shell that drives it.
//
// Everything in DesktopApp belongs to the main thread. Work that takes time (a
// computation, its figures, re-rasterising after a theme switch) runs on a
// detached thread of its own, which hands its one result back through the job
// channel; the frame update drains the channel without waiting and applies only
// the messages of the newest job.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <imgui.h>

#include "compute.h"
#include "fonts.h"
#include "raster.h"
#include "data.h"
#include "search.h"

namespace desktop {

// ---------------------------------------------------------------- start options

// What the command line hands to the window: the argument after the first
// "--open", "--theme" and "--ask", each exactly as typed.
struct LaunchOptions {
    std::optional<std::string> open;
    std::optional<std::string> theme;
    std::optional<std::string> ask;
};

// ---------------------------------------------------------------- theme

// The ten colours of a theme, all opaque.
struct Palette {
    ImU32 bg;        // central page
    ImU32 surface;   // top bar and navigation panel
    ImU32 raised;    // cards, windows
    ImU32 border;    // panel, card and widget outlines
    ImU32 fg;        // text
    ImU32 muted;     // secondary text
    ImU32 accent;    // brand, links, selection
    ImU32 good;      // heading of a solved answer
    ImU32 bad;       // heading of any other answer
    ImU32 field_bg;  // answer value boxes, text-edit interiors
};
const Palette& palette_for(bool dark);

// A colour faded by `factor`: each premultiplied channel, alpha included, times
// the factor, plus 0.5, truncated and kept within 0..255. Returned as the straight
// colour that blends to the same result.
ImU32 faded(ImU32 colour, float factor);

// ---------------------------------------------------------------- figures on a page

// The size of a figure card's title, in points.
inline constexpr float kFigureTitleSize = 15.0f;
// The largest text of a figure (axis titles, marker notes), in SVG units.
inline constexpr float kFigureLargestText = 15.0f;
// Figures are shown at most this many pixels per SVG unit: their text follows
// the page's text sizes (the largest with the em of the card title), not the
// width the page leaves them.
inline constexpr float kMaxFigureScale = kFigureTitleSize * kEmPerTextSize / kFigureLargestText;
// The scale figures are rasterised at before a page has measured its width.
inline constexpr float kDefaultFigureScale = kMaxFigureScale;

// A GPU texture, released with its last holder.
struct GpuTexture {
    unsigned id = 0;
    uint32_t width = 0, height = 0;
    GpuTexture() = default;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    ~GpuTexture();
};

// One figure as a capability page keeps it: the figure whole (its texts, SVG and
// image as received) and its texture, absent without an image or a GPU.
struct FigureView {
    RasterFigure figure;
    std::shared_ptr<GpuTexture> texture;
};

// One view per figure, in order. Textures are made only while the window's GL
// context is current on this thread (the main thread); otherwise the views carry
// none.
std::vector<FigureView> figures_to_textures(std::vector<RasterFigure> figures);

// ---------------------------------------------------------------- pages

struct CapabilityPage {
    std::string id;
    std::string title;
    std::string topic;
    CapabilityForm form;
    std::vector<FigureView> figures;
    std::optional<ComputeResult> result;
    const ModelEntry* model = nullptr;    // lives as long as the process
    const CapData* cap_data = nullptr;    // likewise; null when the model data has none
    bool figures_dark = true;
    // The scale the figures were rasterised at (image pixels per SVG unit), and
    // the scale the page last asked for: the one that shows them pixel for pixel
    // in the width they have.
    float figures_scale = kDefaultFigureScale;
    float wanted_scale = kDefaultFigureScale;
    bool busy = false;
    // A re-rasterising job of this page's current figures is under way.
    bool rerasterizing = false;
    // The inputs of the last Compute (value, unit and target of every field):
    // the answer is out of date once the form no longer holds them.
    std::vector<std::pair<std::string, std::string>> computed_inputs;
    std::optional<std::string> computed_target;
    // The result a question asked for, which the answer shows first.
    std::optional<std::string> asked_target;
};

struct HomePage {};
struct ModelPage {
    std::string model;
};
using Page = std::variant<HomePage, ModelPage, std::unique_ptr<CapabilityPage>>;

// ---------------------------------------------------------------- job channel

struct JobComputed {
    ComputeResult result;
    std::vector<RasterFigure> figures;
    uint64_t job = 0;
    bool dark = true;
    float scale = kDefaultFigureScale;
};
struct JobFigures {
    std::vector<RasterFigure> figures;
    uint64_t job = 0;
    bool dark = true;
    float scale = kDefaultFigureScale;
};
using JobMessage = std::variant<JobComputed, JobFigures>;

// An unbounded many-to-one queue. Sending never waits; receiving never waits.
// Once the receiver is gone, sends are dropped.
class JobChannel {
public:
    // `wake` (may be null) is called after every send, from the sending thread,
    // to have the window draw a frame.
    explicit JobChannel(void (*wake)() = nullptr) : wake_(wake) {}
    // False when the receiver has closed the channel (the message is dropped).
    bool send(JobMessage message);
    std::optional<JobMessage> try_receive();
    void close();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<JobMessage> queue_;
    bool closed_ = false;
    void (*wake_)() = nullptr;
};

// Runs `body` on a new detached thread with a 64 MiB stack. False when the
// thread could not be created (the body is then dropped unrun).
bool spawn_job_thread(std::function<void()> body);
// Threads started by spawn_job_thread that have not finished yet.
int running_job_threads();

// ---------------------------------------------------------------- application state

struct DesktopApp {
    Page page = HomePage{};
    std::shared_ptr<JobChannel> jobs;  // the state's sender and receiver
    std::string query;
    std::string question;
    // The question as it was read (the ask box may have changed since).
    std::string asked;
    std::optional<AskOutcome> ask;
    std::optional<NotReadNotice> not_read;
    std::optional<std::string> pending_input;
    std::optional<std::pair<std::string, std::string>> read_as;
    std::pair<std::string, std::optional<std::string>> current;
    size_t selected_hit = 0;
    uint64_t job = 0;
    bool dark = true;
    bool focus_search = false;
    bool about_open = false;
    bool scroll_to_top = false;
    // The figure scale the last capability page asked for; the next computation
    // rasterises at it.
    float figure_scale = kDefaultFigureScale;

    DesktopApp();
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    CapabilityPage* capability_page();
    const CapabilityPage* capability_page() const;
};

// The theme a "--theme" value asks for: true for "dark", false for "light",
// `system_dark` for anything else or nothing.
bool resolve_theme(const std::optional<std::string>& theme, bool system_dark);

// The state with its channel, after the start action of the options ("--ask",
// else "--open"). Needs no window: the fonts and the theme are the shell's.
std::unique_ptr<DesktopApp> make_app_state(const LaunchOptions& options, bool dark, void (*wake)() = nullptr);

// Builds the model record and the question index in the background.
void start_warm_up();

// ---------------------------------------------------------------- page actions

// Opens a capability page; nothing when the model or the capability is unknown.
void open_capability(DesktopApp& app, std::string_view model, std::string_view capability, bool compute_now);
// Opens a capability for the reading in `ask`, filled with the values read.
void open_from_question(DesktopApp& app, std::string_view model, std::string_view capability);
// Asks the question in the ask box.
void ask_in_words(DesktopApp& app);
// Starts a computation of the open capability page; nothing on other pages.
void start_compute(DesktopApp& app);
// The start page, shown from its top.
void go_home(DesktopApp& app);
// Starts re-rasterising the page's figures in the current theme, when they were
// drawn in the other one, or at the scale the page asks for (wanted_scale), when
// it differs from theirs by more than a tenth. Not while a computation runs (it brings its own
// figures) nor while a re-rasterising of the same figures is under way; the frame
// calls it again after every drain, so figures that arrive in the other theme
// are brought to the current one.
void start_rerasterize(DesktopApp& app);
// Applies every waiting job message that belongs to the newest job of the open
// capability page; drops the others.
void apply_job_messages(DesktopApp& app);

// The body of a compute thread: computes, draws the figures of a solved result
// and sends one Computed message.
void compute_job(std::shared_ptr<JobChannel> jobs, CapabilityForm form, const ModelEntry* model, uint64_t job,
                 bool dark, float scale = kDefaultFigureScale);

// ---------------------------------------------------------------- texts and sizes

// The heading of the answer card for an outcome code.
std::string_view outcome_heading(std::string_view outcome);
// "0.42 ms", "12.3 ms", "251 ms".
std::string elapsed_text(double ms);
// The shown value: at most 1500 characters, then a blank and an ellipsis.
std::string clip_value_text(std::string_view text);
// What "Copy" puts on the clipboard.
std::string copy_text(const ComputeOutput& output);
// "Read from the question: m = 3 kg, v = 4 m/s."
std::string read_inputs_line(const std::vector<ReadInput>& inputs);
// The About window's counts line.
std::string catalogue_counts_line(const std::vector<IndexModel>& models);
// Columns of a grid: floor(width / cell) within 1..max (1 for a non-number).
int grid_columns(float width, float cell, int max);
// Width of the ask box for the width left in the top bar.
float ask_box_width(float available);
// The content column of the central panel: (left space, column width).
std::pair<float, float> content_column_geometry(float available);
// The rows of a form shown in the grid: every field but the target's.
std::vector<size_t> shown_rows(const CapabilityForm& form);
// The first required non-target row whose value is blank; nothing when complete.
std::optional<size_t> first_missing_row(const CapabilityForm& form);
// The inputs of a form as Compute reads them: (value, unit) of each field.
std::vector<std::pair<std::string, std::string>> form_inputs(const CapabilityForm& form);
// The page's answer was computed from other inputs than the form now holds.
bool answer_out_of_date(const CapabilityPage& page);
// The order the answer's rows are shown in: the output named `lead` first,
// then the others as the reply gave them.
std::vector<size_t> answer_order(const std::vector<ComputeOutput>& outputs, const std::optional<std::string>& lead);
// The unit of an output the model gives as a plain number, read from the words
// of its meaning ("density altitude in feet" -> "ft", "revolutions per day" ->
// "per day"); empty when the meaning names none or the output has a unit.
std::string plain_number_unit(const ComputeOutput& output);
// An input's label: its meaning, with "(optional)" after it when the input is
// optional and its meaning does not already say so ("exit pressure (optional,
// with pa and Ae)").
std::string input_meaning_label(const FormField& field);
// The hint an empty value box shows: "leave empty for the default" for an
// optional input that has one, "may be left empty" for an optional input
// without (the run does without it), none (nullptr) for a required input;
// lists and matrices show an example instead.
const char* input_hint(const FormField& field);

// ---------------------------------------------------------------- the window

// The window with the application inside. SIGTERM and SIGINT close it as its
// close button does.
class AppWindow {
public:
    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Opens the window and creates the application; false with the error text
    // when the window cannot be opened.
    bool open(const LaunchOptions& options, std::string& error);
    // Waits for input while nothing moves (at most half a second), then draws a
    // frame when something changed; false once the window is to close.
    bool frame();
    // Releases the application, the GUI and the window.
    void close();
    DesktopApp* app();
    // Frames drawn since the window opened (a call of frame() that finds nothing
    // changed draws none).
    uint64_t frames_drawn() const;
    // The pixels of the last drawn frame (rows from the top); empty before the
    // first frame.
    const RgbaImage& last_frame() const;
    // Resizes the window (its content area) and draws it at the new size.
    void resize(int width, int height);
    // Draws the next few frames whether or not input arrived (after the state
    // was changed from outside the window).
    void redraw();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens the window and runs it until it is closed. 0 after a normal close;
// otherwise the error text is in `error` and the result is 1.
int run_app_window(const LaunchOptions& options, std::string& error);

}  // namespace desktop
