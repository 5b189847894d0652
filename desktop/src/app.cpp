// The application state, the page actions, the job channel and the compute and
// re-rasterising jobs. Nothing here draws: the window and its pages are in
// app_window.cpp and app_pages.cpp.
#include "app.h"

#include <pthread.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>

#include "figures.h"
#include "raster.h"
#include "services.h"
#include "titles.h"

namespace desktop {

// ---------------------------------------------------------------- job channel

bool JobChannel::send(JobMessage message) {
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the push, so no message can enter the queue after close()
        // has emptied it.
        if (closed_) return false;
        queue_.push_back(std::move(message));
    }
    // Called after the lock is released, so a receiver that wakes at once does not have to wait
    // for this thread to let go of the mutex.
    if (wake_ != nullptr) wake_();
    return true;
}

// Hands out messages in the order they were sent; an empty queue gives nullopt at once instead of
// blocking.
std::optional<JobMessage> JobChannel::try_receive() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    JobMessage m = std::move(queue_.front());
    queue_.pop_front();
    return m;
}

void JobChannel::close() {
    // Declared before the lock so that it is destroyed after it: the dropped messages, which may
    // hold whole images, are freed without the mutex held.
    std::deque<JobMessage> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
}

// Counts only messages waiting in the queue. A job that is still running has sent nothing yet and
// does not show here.
size_t JobChannel::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

namespace {

std::atomic<int> g_running_jobs{0};

void* job_thread_main(void* arg) {
    // Takes back ownership of the function that spawn_job_thread put on the heap.
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    // The body and its captures, such as the channel reference, are destroyed before the count
    // drops, so a count of zero means they are released too.
    body.reset();
    g_running_jobs.fetch_sub(1);
    return nullptr;
}

}  // namespace

bool spawn_job_thread(std::function<void()> body) {
    constexpr size_t kStack = size_t(64) * 1024 * 1024;  // reserved, committed as touched
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, kStack);
    // Nobody joins these threads; the running count is what tells whether any are left.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // pthread_create passes a single pointer, so the body is boxed. The new thread owns the box
    // once it starts; on failure it is deleted here.
    auto* boxed = new std::function<void()>(std::move(body));
    // Counted before the thread exists, because a short job could finish and subtract itself
    // before pthread_create even returns here. A failed start takes the count back.
    g_running_jobs.fetch_add(1);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, &job_thread_main, boxed);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        g_running_jobs.fetch_sub(1);
        delete boxed;
        return false;
    }
    return true;
}

int running_job_threads() { return g_running_jobs.load(); }

// ---------------------------------------------------------------- state

DesktopApp::DesktopApp() = default;

// Each job thread holds its own shared_ptr to the channel, so the channel may outlive this state
// and a late send() still finds a valid, closed object.
DesktopApp::~DesktopApp() {
    // Jobs still running drop their messages from now on.
    if (jobs) jobs->close();
}

// Null on the home and model pages. The pointer is valid only until app.page is assigned again.
CapabilityPage* DesktopApp::capability_page() {
    auto* p = std::get_if<std::unique_ptr<CapabilityPage>>(&page);
    return p != nullptr ? p->get() : nullptr;
}

const CapabilityPage* DesktopApp::capability_page() const {
    const auto* p = std::get_if<std::unique_ptr<CapabilityPage>>(&page);
    return p != nullptr ? p->get() : nullptr;
}

bool resolve_theme(const std::optional<std::string>& theme, bool system_dark) {
    if (theme && *theme == "dark") return true;
    if (theme && *theme == "light") return false;
    return system_dark;
}

void start_warm_up() {
    spawn_job_thread([] {
        // An exception that left the thread's function would end the process, so a failed warm-up
        // is caught here and the window carries on.
        try {
            for (const ModelEntry& entry : model_registry()) (void)entry.record();
            (void)search_backend().rank("energy", 1);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Quelon: %s\n", e.what());
        } catch (...) {
        }
    });
}

// A question takes precedence: with both options given, `open` is not looked at. An unknown model
// or capability leaves the home page.
std::unique_ptr<DesktopApp> make_app_state(const LaunchOptions& options, bool dark, void (*wake)()) {
    auto app = std::make_unique<DesktopApp>();
    app->jobs = std::make_shared<JobChannel>(wake);
    app->dark = dark;
    app->current = {std::string(kModelId), std::nullopt};
    if (options.ask) {
        app->question = *options.ask;
        ask_in_words(*app);
    } else if (options.open) {
        const std::string& open = *options.open;
        // Splits at the first slash only: "m/a/b" gives model "m" and capability "a/b". Without a
        // slash, or with nothing after it, the capability is empty and the model page opens.
        const size_t slash = open.find('/');
        const std::string_view model = std::string_view(open).substr(0, slash);
        const std::string_view cap =
            slash == std::string::npos ? std::string_view() : std::string_view(open).substr(slash + 1);
        if (model == kModelId) {
            if (!cap.empty())
                open_capability(*app, model, cap, true);
            else
                app->page = ModelPage{std::string(model)};
        }
    }
    return app;
}

// ---------------------------------------------------------------- page actions

namespace {

// Returns an empty string when the model or the capability is not in the catalogue.
std::string topic_of(std::string_view model, std::string_view capability) {
    const IndexModel* entry = find_index_model(catalogue(), model);
    if (entry == nullptr) return {};
    for (const IndexTopic& t : entry->topics)
        for (const CatalogueCap& c : t.caps)
            if (c.id == capability) return t.name;
    return {};
}

// The fallback title for a capability without model data: "glide_range" becomes "glide range".
std::string title_from_id(std::string_view id) {
    std::string s(id);
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

}  // namespace

// Every lookup that can fail comes before the state is touched, so an unknown name leaves the
// current page as it was. Both views are read again after the old page is destroyed, so they must
// not point into that page.
void open_capability(DesktopApp& app, std::string_view model, std::string_view capability, bool compute_now) {
    if (model != kModelId) return;
    const ModelEntry* entry = find_model_entry(model);
    if (entry == nullptr) return;
    std::optional<CapabilityForm> form = form_for(capability);
    if (!form) return;

    auto page = std::make_unique<CapabilityPage>();
    page->id = std::string(capability);
    const ModelData* data = model_data(model);
    page->cap_data = data != nullptr ? data->find_cap(capability) : nullptr;
    page->title = page->cap_data != nullptr ? page->cap_data->name : title_from_id(capability);
    page->topic = topic_of(model, capability);
    page->form = std::move(*form);
    page->model = entry;
    page->figures_dark = app.dark;
    // Both scales start equal, so a new page does not ask for a rescale until it has measured its
    // own width.
    page->figures_scale = page->wanted_scale = app.figure_scale;
    page->busy = false;

    app.page = std::move(page);
    // A new page makes every job started before it stale, whether or not this
    // page computes at once.
    ++app.job;
    app.current = {std::string(model), std::string(capability)};
    app.read_as.reset();
    app.scroll_to_top = true;
    if (compute_now) start_compute(app);
}

void ask_in_words(DesktopApp& app) {
    // Surrounding blanks are ignored, and a blank question changes nothing, not even the previous
    // reading.
    const std::string_view text = trim_unicode(app.question);
    if (text.empty()) return;
    app.asked = std::string(text);
    AskResult reply = ask_question(text);
    if (auto* notice = std::get_if<NotReadNotice>(&reply)) {
        // A question that could not be read drops the earlier reading but leaves the open page in
        // place.
        app.ask.reset();
        app.not_read = std::move(*notice);
        return;
    }
    app.not_read.reset();
    // Stored before the page is opened, because open_from_question() takes the reading from
    // app.ask.
    app.ask = std::move(std::get<AskOutcome>(reply));
    const std::string model(app.ask->hit.model);
    const std::string key = app.ask->hit.key;
    open_from_question(app, model, key);
}

// Without a reading this is a plain open and compute. The views are used after open_capability()
// has replaced the page and reset read_as, so they must not point into either.
void open_from_question(DesktopApp& app, std::string_view model, std::string_view capability) {
    if (!app.ask) {
        open_capability(app, model, capability, true);
        return;
    }
    const AskOutcome& reading = *app.ask;
    // True for the capability the question was matched to, false when the same reading is carried
    // over to another one.
    const bool same = reading.hit.model == model && reading.hit.key == capability;
    open_capability(app, model, capability, false);
    CapabilityPage* page = app.capability_page();
    // open_capability() may have returned without opening anything. The previous page is then
    // still there and must not be filled with this question's values.
    if (page == nullptr || page->id != capability || page->model == nullptr || page->model->id != model) return;
    app.read_as = std::make_pair(std::string(model), std::string(capability));
    if (same) page->asked_target = reading.asked_output ? reading.asked_output : reading.target;

    CapabilityForm& form = page->form;
    // The target is taken over only if a field of this form has that symbol; otherwise the form
    // keeps the target it came with.
    if (form.has_target_choice && reading.target) {
        for (const FormField& f : form.fields)
            if (f.symbol == *reading.target) {
                form.target = *reading.target;
                break;
            }
    }
    auto is_target = [&](const FormField& f) { return form.target && f.symbol == *form.target; };
    auto read_for = [&](const FormField& f) -> const ReadInput* {
        for (const ReadInput& in : reading.inputs)
            if (in.symbol == f.symbol) return &in;
        return nullptr;
    };

    // Counts the inputs this form has in common with the reading. If another capability shares
    // none, it is computed with the form's initial values instead of being emptied below.
    size_t shared = 0;
    for (const FormField& f : form.fields)
        if (!is_target(f) && read_for(f) != nullptr) ++shared;
    if (shared == 0 && !same) {
        start_compute(app);
        return;
    }

    // Fields the question did not mention are cleared, so the initial values of the form are not
    // mixed with the values read. The target's field is left alone.
    for (FormField& f : form.fields) {
        if (is_target(f)) continue;
        if (const ReadInput* in = read_for(f)) {
            f.value = in->value;
            // Fields with no kind unit, or with "1", keep the unit they have.
            if (!f.kind_unit.empty() && f.kind_unit != "1") f.unit = in->unit;
        } else {
            f.value.clear();
        }
    }
    // Looked up after the filling, since clearing fields can itself leave required ones blank.
    const std::optional<size_t> missing = first_missing_row(form);
    if (!same) {
        if (!missing)
            start_compute(app);
        else
            app.pending_input = form.fields[*missing].symbol;
        return;
    }
    // For the matched capability the reading decides: an answered one is computed, otherwise the
    // first input it needs is marked as pending, and only then the first blank required row.
    if (reading.answered) {
        start_compute(app);
    } else if (!reading.needs.empty()) {
        app.pending_input = reading.needs.front();
    } else if (missing) {
        app.pending_input = form.fields[*missing].symbol;
    }
}

// ---------------------------------------------------------------- jobs

void compute_job(std::shared_ptr<JobChannel> jobs, CapabilityForm form, const ModelEntry* model, uint64_t job,
                 bool dark, float scale) {
    JobComputed message;
    message.job = job;
    message.dark = dark;
    message.scale = scale;
    // Both failures and results end in the one send() below, so the page gets a message that ends
    // its busy state even when the computation throws.
    try {
        auto [result, request] = compute_capability(*model, form);
        if (result.solved) message.figures = compute_figures(model->record, request, dark, scale);
        message.result = std::move(result);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Quelon: %s\n", e.what());
        message.result = crashed_compute_result();
        message.figures.clear();
    } catch (...) {
        std::fprintf(stderr, "Quelon: a computation stopped unexpectedly\n");
        message.result = crashed_compute_result();
        message.figures.clear();
    }
    jobs->send(std::move(message));
}

// The form is copied into the thread and its inputs are recorded on the page at the same moment,
// so later edits cannot reach the computation but do show up in answer_out_of_date(). The old
// result stays on the page until the new one arrives.
void start_compute(DesktopApp& app) {
    CapabilityPage* page = app.capability_page();
    if (page == nullptr) return;
    // Raised before the lambda captures it: the new job carries the new number, and messages of
    // earlier jobs no longer match.
    ++app.job;
    page->busy = true;
    page->rerasterizing = false;  // its message is stale from now on
    page->computed_inputs = form_inputs(page->form);
    page->computed_target = page->form.target;
    spawn_job_thread([jobs = app.jobs, form = page->form, model = page->model, job = app.job, dark = app.dark,
                      scale = app.figure_scale]() mutable {
        compute_job(std::move(jobs), std::move(form), model, job, dark, scale);
    });
}

// A running computation is not cancelled. Its message is dropped while no capability page is open,
// and a page opened later has a new job number.
void go_home(DesktopApp& app) {
    app.page = HomePage{};
    app.ask.reset();
    app.read_as.reset();
    app.scroll_to_top = true;
}

void start_rerasterize(DesktopApp& app) {
    CapabilityPage* page = app.capability_page();
    if (page == nullptr || page->figures.empty() || page->busy || page->rerasterizing) return;
    // Relative to the present scale: at 2.0, a wish for 2.15 is within the tenth and ignored,
    // while 2.3 starts a redraw. This keeps small width changes from redrawing everything.
    const bool rescale = std::fabs(page->wanted_scale - page->figures_scale) > 0.1f * page->figures_scale;
    if (page->figures_dark == app.dark && !rescale) return;
    const float scale = page->wanted_scale;
    std::vector<RasterFigure> figures;
    figures.reserve(page->figures.size());
    // The thread works on copies, so the page can go on showing its present figures meanwhile.
    for (const FigureView& v : page->figures) figures.push_back(v.figure);
    // Set from the result of the start, so a thread that could not be created leaves the flag
    // false and a later call tries again. The job number is not raised: the redraw belongs to the
    // current computation and goes stale with it.
    page->rerasterizing = spawn_job_thread([jobs = app.jobs, figures = std::move(figures), job = app.job,
                                            dark = app.dark, scale]() mutable {
        for (RasterFigure& f : figures) {
            // Fresh for each figure: one that cannot be drawn ends up without an image but keeps
            // its texts and SVG, and the rest are still drawn.
            std::shared_ptr<const RgbaImage> image;
            try {
                if (std::optional<RgbaImage> img = rasterize_svg(f.svg, dark, scale))
                    image = std::make_shared<const RgbaImage>(std::move(*img));
            } catch (...) {
            }
            f.image = std::move(image);
        }
        jobs->send(JobFigures{std::move(figures), job, dark, scale});
    });
}

void apply_job_messages(DesktopApp& app) {
    if (!app.jobs) return;
    CapabilityPage* page = app.capability_page();
    const uint64_t job = app.job;
    while (std::optional<JobMessage> message = app.jobs->try_receive()) {
        // Keeps draining instead of stopping, so messages for a closed page do not stay in the
        // queue.
        if (page == nullptr) continue;
        if (auto* computed = std::get_if<JobComputed>(&*message)) {
            if (computed->job != job) continue;
            page->busy = false;
            page->rerasterizing = false;
            page->result = std::move(computed->result);
            page->figures = figures_to_textures(std::move(computed->figures));
            // Records what the figures were drawn with, not the app's present theme. If the theme
            // changed during the job, start_rerasterize() sees the difference.
            page->figures_dark = computed->dark;
            page->figures_scale = computed->scale;
        } else {
            auto& figures = std::get<JobFigures>(*message);
            if (figures.job != job) continue;
            page->rerasterizing = false;
            page->figures = figures_to_textures(std::move(figures.figures));
            page->figures_dark = figures.dark;
            page->figures_scale = figures.scale;
        }
    }
}

// ---------------------------------------------------------------- texts and sizes

std::string_view outcome_heading(std::string_view outcome) {
    // Codes are compared exactly, case included; any other code falls through to "Not computed".
    if (outcome == "SOLVED") return "Answer";
    if (outcome == "AMBIGUOUS") return "More than one reading";
    if (outcome == "NO_SOLUTION") return "No admissible answer";
    if (outcome == "OUT_OF_SCOPE") return "Outside this model";
    if (outcome == "MISSING_INPUT") return "A value is missing";
    if (outcome == "INVALID_INPUT") return "An input cannot be used";
    if (outcome == "UNRECOGNIZED_FORMAT") return "Not understood";
    return "Not computed";
}

std::string elapsed_text(double ms) {
    char buf[64];
    // The unrounded value picks the format, so 0.999 prints as "1.00 ms" and 99.96 as "100.0 ms".
    // From 100 on, std::round takes halves upward (100.5 gives 101), where printf alone would
    // usually round to even.
    if (ms < 1)
        std::snprintf(buf, sizeof buf, "%.2f ms", ms);
    else if (ms < 100)
        std::snprintf(buf, sizeof buf, "%.1f ms", ms);
    else
        std::snprintf(buf, sizeof buf, "%.0f ms", std::round(ms));
    return buf;
}

std::string clip_value_text(std::string_view text) {
    constexpr size_t kLimit = 1500;
    size_t chars = 0, i = 0;
    while (i < text.size()) {
        // Tested only while text remains, so a text of exactly 1500 characters is returned whole,
        // without the ellipsis.
        if (chars == kLimit) return std::string(text.substr(0, i)) + " \u2026";
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character gives its length, so the cut never falls inside one:
        // 0xC3 starts two bytes, 0xE2 three. Characters are code points here, not bytes.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    return std::string(text);
}

// Uses the full text, not the shortened one clip_value_text() makes for display.
std::string copy_text(const ComputeOutput& output) {
    return output.unit.empty() ? output.full_text : output.full_text + " " + output.unit;
}

std::string read_inputs_line(const std::vector<ReadInput>& inputs) {
    std::string s = "Read from the question: ";
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (i > 0) s += ", ";
        s += inputs[i].symbol + " = " + inputs[i].value;
        if (!inputs[i].unit.empty()) s += " " + inputs[i].unit;
    }
    return s + ".";
}

std::string catalogue_counts_line(const std::vector<IndexModel>& models) {
    uint64_t caps = 0;
    for (const IndexModel& m : models)
        for (const IndexTopic& t : m.topics) caps += t.caps.size();
    // Only a single model has its topics and version named; no models at all gives the plural form
    // with zeros.
    if (models.size() == 1)
        return group_thousands(caps) + " capabilities in " + std::to_string(models[0].topics.size()) +
               " topics (model version " + models[0].version + ").";
    return std::to_string(models.size()) + " models, " + group_thousands(caps) + " capabilities.";
}

int grid_columns(float width, float cell, int max) {
    const float n = std::floor(width / cell);
    // Written as a negation so that NaN, for which every comparison is false, also gives one
    // column.
    if (!(n >= 1)) return 1;
    // Compared as a float first, because converting a value too large for int is undefined. A
    // width of 700 with cells of 220 gives 3.
    return n >= float(max) ? max : int(n);
}

// At least 90 wide: 600 available gives 410 - 70 = 340, and anything up to 350 gives 160 - 70.
float ask_box_width(float available) { return std::max(available - 190.0f, 160.0f) - 70.0f; }

std::pair<float, float> content_column_geometry(float available) {
    const float c = std::min(available - 14.0f, 1180.0f);
    // Centres the column: 1500 available gives a width of 1180 with 160 on the left, 800 gives 786
    // with 7. The left space is then rounded to a 32nd.
    const float s = std::max((available - c) * 0.5f, 0.0f);
    return {std::round(s * 32.0f) / 32.0f, c};
}

// Returns indices into form.fields, so callers can reach the fields themselves.
std::vector<size_t> shown_rows(const CapabilityForm& form) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < form.fields.size(); ++i)
        if (!form.target || form.fields[i].symbol != *form.target) rows.push_back(i);
    return rows;
}

std::optional<size_t> first_missing_row(const CapabilityForm& form) {
    for (size_t i = 0; i < form.fields.size(); ++i) {
        const FormField& f = form.fields[i];
        // The target is what the computation solves for, so its blank value does not count as
        // missing.
        if (form.target && f.symbol == *form.target) continue;
        if (f.required && is_blank(f.value)) return i;
    }
    return std::nullopt;
}

// Includes the target's own field, in field order, so two results can be compared entry by entry.
std::vector<std::pair<std::string, std::string>> form_inputs(const CapabilityForm& form) {
    std::vector<std::pair<std::string, std::string>> inputs;
    inputs.reserve(form.fields.size());
    for (const FormField& f : form.fields) inputs.emplace_back(f.value, f.unit);
    return inputs;
}

bool answer_out_of_date(const CapabilityPage& page) {
    if (!page.result || page.busy) return false;
    // The values are compared as typed text: changing "1" to "1.0" already marks the answer as out
    // of date.
    return page.form.target != page.computed_target || form_inputs(page.form) != page.computed_inputs;
}

// Two passes keep the given order within each group: symbols a, b, c with lead c give 2, 0, 1. A
// lead that matches no output leaves the order unchanged.
std::vector<size_t> answer_order(const std::vector<ComputeOutput>& outputs, const std::optional<std::string>& lead) {
    std::vector<size_t> order;
    order.reserve(outputs.size());
    if (lead)
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].symbol == *lead) order.push_back(i);
    for (size_t i = 0; i < outputs.size(); ++i)
        if (!lead || outputs[i].symbol != *lead) order.push_back(i);
    return order;
}

std::string plain_number_unit(const ComputeOutput& output) {
    // The unit a plain number's meaning names ("density altitude in feet", "glide
    // range, km", "(deg)"), read as the figures read it.
    return output.unit.empty() ? qn::meaning_unit(output.label) : std::string();
}

namespace {

// Whether the text holds the word "optional" in any case ("Optional", "(optional,").
bool says_optional(std::string_view text) {
    constexpr std::string_view kWord = "optional";
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (size_t at = 0; at + kWord.size() <= text.size(); ++at) {
        bool same = true;
        // Setting bit 0x20 turns ASCII capitals into small letters, and no other character becomes
        // a letter by it.
        for (size_t k = 0; k < kWord.size() && same; ++k) same = (text[at + k] | 0x20) == kWord[k];
        // A letter on either side means a longer word, so "optionally" does not count while
        // "(optional," does.
        if (same && (at == 0 || !letter(text[at - 1])) &&
            (at + kWord.size() == text.size() || !letter(text[at + kWord.size()])))
            return true;
    }
    return false;
}

}  // namespace

std::string input_meaning_label(const FormField& field) {
    if (field.required || says_optional(field.meaning)) return field.meaning;
    return field.meaning + " (optional)";
}

const char* input_hint(const FormField& field) {
    // The type is checked before `required`, so a required list or matrix shows its example too.
    if (field.input_type == "vector") return "e.g. 1, 2, 3";
    if (field.input_type == "matrix") return "e.g. [[1, 2], [3, 4]]";
    if (field.required) return nullptr;
    return field.has_default ? "leave empty for the default" : "may be left empty";
}

}  // namespace desktop
