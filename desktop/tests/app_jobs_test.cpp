// The job channel, the rule that only the newest job's message reaches the page,
// the job threads, and the small texts and sizes of the pages.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "app.h"

namespace desktop {
namespace {

// Drives the job channel and the page state with hand-made messages, so that most rules are
// checked without a real computation. In the StaleJobs tests a message tagged with app->job, or
// with a number before it, goes into app->jobs, and apply_job_messages drains the channel on the
// calling thread and decides what reaches the page. Where real job threads run, the tests poll
// until a deadline, so a job that never reports fails the test instead of hanging it. The
// remaining tests call the text, size and colour functions directly and need no shared state.
ComputeResult solved(std::string value) {
    ComputeResult r;
    r.outcome = "SOLVED";
    r.solved = true;
    r.outputs.push_back(ComputeOutput{"x", "", value, value, ""});
    return r;
}

// Only the slug and the SVG are set, and the tests tell figures apart by the slug alone.
RasterFigure figure(std::string slug) {
    RasterFigure f;
    f.slug = std::move(slug);
    f.svg = "<svg/>";
    return f;
}

// Each job number carries its sender and its place in that sender's sequence: sender 2's message
// 37 is 2 * 200 + 37 = 437, and the receiver gets back 437 / 200 = 2 and 437 % 200 = 37.
TEST(JobChannel, KeepsOrderAcrossThreadsAndDropsAfterClose) {
    JobChannel channel;
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> senders;
    // The lambda takes t by value because the loop goes on changing it while earlier threads run.
    // The channel is shared by reference, which holds because every thread is joined before it
    // goes out of scope.
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) channel.send(JobFigures{{}, uint64_t(t * kEach + i), true});
        });
    // Joining first makes the count below exact: an empty channel then means that everything was
    // received, not that a sender is still at work.
    for (auto& s : senders) s.join();
    // Starts at -1 so that a sender's first message, i = 0, passes the strict comparison.
    std::vector<int> last(kThreads, -1);
    int received = 0;
    while (auto m = channel.try_receive()) {
        const uint64_t job = std::get<JobFigures>(*m).job;
        const int t = int(job / kEach), i = int(job % kEach);
        EXPECT_GT(i, last[t]);  // each sender's messages arrive in the order sent
        last[t] = i;
        ++received;
    }
    // Together with the strictly rising sequence this rules out loss and duplicates, since a
    // sender can contribute at most 200 distinct values of i.
    EXPECT_EQ(received, kThreads * kEach);
    EXPECT_FALSE(channel.try_receive());

    // Once closed, the channel refuses a message and tells the sender so through the return value;
    // nothing is queued.
    channel.close();
    EXPECT_FALSE(channel.send(JobFigures{}));
    EXPECT_EQ(channel.pending(), 0u);
}

TEST(JobChannel, WakesTheWindowOnEverySend) {
    // Static storage lets the callback reach the counter without capturing anything.
    static std::atomic<int> wakes{0};
    // The static outlives one run of the test, so a repeated run has to start again from zero.
    wakes = 0;
    JobChannel channel([] { wakes.fetch_add(1); });
    // Nothing is received between the two sends, so the second wake shows that a send into a
    // channel that already holds a message also wakes the window.
    channel.send(JobFigures{});
    channel.send(JobComputed{});
    EXPECT_EQ(wakes.load(), 2);
}

// Starts each test on an open capability page that believes a computation is running. The tests
// then play the job's part by sending its messages themselves.
class StaleJobs : public ::testing::Test {
protected:
    void SetUp() override {
        app = make_app_state({}, false);
        open_capability(*app, "skyvane", "skyv_density_altitude", false);
        page = app->capability_page();
        // A fatal failure in SetUp keeps the test body from running, so neither the next line nor
        // a test follows a null page.
        ASSERT_NE(page, nullptr);
        page->busy = true;
    }
    std::unique_ptr<DesktopApp> app;
    // Not owned: it points at the page held by app and must not be used once app->page is
    // replaced.
    CapabilityPage* page = nullptr;
};

TEST_F(StaleJobs, OnlyTheCurrentJobsResultIsApplied) {
    // job - 1 stands for an earlier job. The type is unsigned, so even from 0 it would wrap to a
    // number other than the current one.
    const uint64_t job = app->job;
    app->jobs->send(JobComputed{solved("old"), {figure("a")}, job - 1, true});
    apply_job_messages(*app);
    EXPECT_FALSE(page->result);
    EXPECT_TRUE(page->busy);  // still waiting for the newer job
    EXPECT_TRUE(page->figures.empty());

    // The same kind of message with the current number sets the result, the figures and their
    // theme together and ends the busy state.
    app->jobs->send(JobComputed{solved("new"), {figure("b"), figure("c")}, job, true});
    apply_job_messages(*app);
    ASSERT_TRUE(page->result);
    EXPECT_EQ(page->result->outputs[0].text, "new");
    EXPECT_FALSE(page->busy);
    ASSERT_EQ(page->figures.size(), 2u);
    EXPECT_EQ(page->figures[0].figure.slug, "b");
    EXPECT_FALSE(page->figures[0].texture);  // no window, no texture
    EXPECT_TRUE(page->figures_dark);         // the theme the figures were drawn in
}

TEST_F(StaleJobs, AFiguresMessageReplacesOnlyTheFigures) {
    const uint64_t job = app->job;
    // Applied in order, the first message sets the answer and figure a, the second swaps in a2 and
    // marks it dark, and the third is dropped for its old number. Had the third been applied, the
    // slug would be stale and the theme flag false.
    app->jobs->send(JobComputed{solved("v"), {figure("a")}, job, false});
    app->jobs->send(JobFigures{{figure("a2")}, job, true});
    app->jobs->send(JobFigures{{figure("stale")}, job - 1, false});
    apply_job_messages(*app);  // all three in one frame, in order
    ASSERT_TRUE(page->result);
    EXPECT_EQ(page->result->outputs[0].text, "v");
    ASSERT_EQ(page->figures.size(), 1u);
    EXPECT_EQ(page->figures[0].figure.slug, "a2");
    EXPECT_TRUE(page->figures_dark);
    EXPECT_EQ(app->jobs->pending(), 0u);
}

TEST_F(StaleJobs, MessagesArrivingOnOtherPagesAreDropped) {
    const uint64_t job = app->job;
    // The job number still matches here, but there is no capability page to receive the result.
    // The message must still be taken off the channel, or it would wait there for the next page.
    app->page = HomePage{};
    app->jobs->send(JobComputed{solved("v"), {}, job, true});
    apply_job_messages(*app);
    EXPECT_EQ(app->jobs->pending(), 0u);
    // Opening the capability again makes a fresh page, and a result numbered before that must not
    // show up on it.
    open_capability(*app, "skyvane", "skyv_density_altitude", false);
    app->jobs->send(JobComputed{solved("late"), {}, job, true});
    apply_job_messages(*app);
    // Asks the app for its page again, because the fixture's pointer belongs to the page that was
    // replaced above.
    EXPECT_FALSE(app->capability_page()->result);
}

TEST_F(StaleJobs, ComputingTwiceShowsOnlyTheSecondAnswer) {
    // Two real jobs now run at once and may finish in either order; the job number alone decides
    // which answer is shown.
    start_compute(*app);
    const uint64_t first = app->job;
    // Changed between the two starts so that the two answers differ and a stale one can be
    // recognised.
    page->form.fields[0].value = "1000";  // hp
    start_compute(*app);
    EXPECT_EQ(app->job, first + 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The first job's message leaves busy set when it is dropped, so the loop ends only with the
    // second job's result or at the deadline.
    while (page->busy && std::chrono::steady_clock::now() < end) {
        apply_job_messages(*app);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(page->result);
    ASSERT_EQ(page->result->outcome, "SOLVED") << page->result->message;
    EXPECT_NE(page->result->outputs[0].text, "1.225");  // the answer at 1000 m, not at sea level
}

TEST_F(StaleJobs, ThemeSwitchReRasterisesOnlyFiguresOfTheOtherTheme) {
    const uint64_t job = app->job;
    // The last argument records that figure a was drawn for the light theme, which
    // start_rerasterize compares with app->dark.
    app->jobs->send(JobComputed{solved("v"), {figure("a")}, job, false});
    apply_job_messages(*app);
    app->dark = false;
    start_rerasterize(*app);  // same theme: nothing starts
    EXPECT_EQ(app->jobs->pending(), 0u);
    app->dark = true;
    start_rerasterize(*app);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app->jobs->pending() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    apply_job_messages(*app);
    // The redraw keeps the number of the computation its figures came from, so its message passes
    // the same check as the result did. A new number would make a result still under way look
    // stale.
    EXPECT_EQ(app->job, job);  // the counter is not advanced
    EXPECT_TRUE(page->figures_dark);
    ASSERT_EQ(page->figures.size(), 1u);
    EXPECT_EQ(page->figures[0].figure.slug, "a");
}

// Waits until at least `n` messages wait on the channel.
bool wait_pending(JobChannel& jobs, size_t n) {
    // Polls without receiving, so the messages are still on the channel for the caller to apply.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (jobs.pending() < n && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Counts once more after the loop, so a message that arrives just at the deadline is still
    // accepted.
    return jobs.pending() >= n;
}

TEST_F(StaleJobs, ASwitchDuringAComputationReRasterisesItsFiguresAfterwards) {
    // Figures of an earlier computation are shown; a new one runs.
    const uint64_t job = app->job;
    // Put on the page directly, as if left by an earlier computation. Busy is still set by the
    // fixture, which is what holds the redraw back.
    page->figures = figures_to_textures({figure("old")});
    page->figures_dark = false;
    app->dark = true;  // switched while busy: the old figures are not redrawn
    start_rerasterize(*app);
    // Gives a wrongly started redraw time to deliver its message before the channel is found
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(app->jobs->pending(), 0u);

    // The computation began under the light theme, so its figures arrive light although the app
    // has switched to dark. Applying it also clears busy, which lets the next call redraw them.
    app->jobs->send(JobComputed{solved("v"), {figure("new")}, job, false});
    apply_job_messages(*app);
    start_rerasterize(*app);  // the frame's call after the drain
    ASSERT_TRUE(wait_pending(*app->jobs, 1));
    apply_job_messages(*app);
    ASSERT_EQ(page->figures.size(), 1u);
    EXPECT_EQ(page->figures[0].figure.slug, "new");  // never the figures of the earlier inputs
    EXPECT_TRUE(page->figures_dark);
}

TEST_F(StaleJobs, SwitchingTwiceEndsWithFiguresOfTheThemeInForce) {
    const uint64_t job = app->job;
    app->jobs->send(JobComputed{solved("v"), {figure("a")}, job, false});
    apply_job_messages(*app);
    // The shown figures are light. The first call starts a dark redraw, the second finds it under
    // way, and the third finds the wanted theme equal to the one shown, so one message is expected
    // in all.
    app->dark = true;
    start_rerasterize(*app);
    start_rerasterize(*app);  // already under way: no second job
    app->dark = false;        // back before the first one is done
    start_rerasterize(*app);
    ASSERT_TRUE(wait_pending(*app->jobs, 1));
    // Waits beyond the first message so that a second job, had one been started, would show up in
    // the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(app->jobs->pending(), 1u);
    apply_job_messages(*app);
    EXPECT_TRUE(page->figures_dark);  // drawn for the theme of the first switch

    // The page now holds dark figures while the app wants light ones, so this call starts the
    // redraw that brings them back in step. The page's flag describes the figures it holds, not
    // the theme wanted.
    start_rerasterize(*app);
    ASSERT_TRUE(wait_pending(*app->jobs, 1));
    apply_job_messages(*app);
    EXPECT_FALSE(page->figures_dark);
    ASSERT_EQ(page->figures.size(), 1u);
    EXPECT_EQ(page->figures[0].figure.slug, "a");
}

TEST(JobThreads, RunDetachedWithA64MiBStack) {
    // Atomics, because the job thread writes them while the test thread reads; a detached thread
    // cannot be joined to order the two.
    std::atomic<size_t> stack{0};
    std::atomic<bool> detached{false}, done{false};
    ASSERT_TRUE(spawn_job_thread([&] {
        pthread_attr_t attr;
        // Asks the running thread for its real attributes. If the call fails, the initial 0 and
        // false stay in place and the checks below fail.
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            size_t size = 0;
            int state = 0;
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_getdetachstate(&attr, &state);
            stack = size;
            detached = state == PTHREAD_CREATE_DETACHED;
            pthread_attr_destroy(&attr);
        }
        // Set last, so that once the test sees it the size and the detach state are already
        // stored.
        done = true;
    }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(stack.load(), size_t(64) * 1024 * 1024);
    EXPECT_TRUE(detached.load());
}

TEST(PageTexts, OutcomeHeadings) {
    // The last three rows share one fallback heading, and the lower-case solved among them shows
    // that codes are matched with their case.
    const std::pair<const char*, const char*> cases[] = {
        {"SOLVED", "Answer"},
        {"AMBIGUOUS", "More than one reading"},
        {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        {"NEEDS_INPUT", "Not computed"},
        {"INTERNAL_ERROR", "Not computed"},
        {"solved", "Not computed"},
    };
    for (auto [code, heading] : cases) EXPECT_EQ(outcome_heading(code), heading) << code;
}

TEST(PageTexts, ElapsedTime) {
    // Precision falls as the value grows: two decimals at 0.4, one at 12.345 and 99.94, none from
    // 100 on, where 250.6 rounds to 251.
    const std::pair<double, const char*> cases[] = {
        {0.4, "0.40 ms"}, {0.004, "0.00 ms"}, {12.345, "12.3 ms"}, {99.94, "99.9 ms"}, {250.6, "251 ms"},
        {100.0, "100 ms"},
    };
    for (auto [ms, text] : cases) EXPECT_EQ(elapsed_text(ms), text) << ms;
}

TEST(PageTexts, LongValuesAreClippedButCopiedWhole) {
    // Exactly at the limit of 1,500 characters, so it comes back untouched; one more character
    // brings the clipping.
    const std::string exact(1500, '7');
    EXPECT_EQ(clip_value_text(exact), exact);
    const std::string longer = exact + "8";
    EXPECT_EQ(clip_value_text(longer), exact + " \u2026");
    // Characters, not bytes.
    std::string greek;
    // Each letter takes two bytes in UTF-8. Of 1,501 letters 1,500 are kept, which is 3,000 bytes,
    // and the blank and the ellipsis add 1 + 3.
    for (int i = 0; i < 1501; ++i) greek += "\u03C0";
    EXPECT_EQ(clip_value_text(greek).size(), 1500 * 2 + 4);

    // Copying takes the full text, not the rounded one on screen, and adds no trailing blank when
    // there is no unit.
    EXPECT_EQ(copy_text(ComputeOutput{"x", "", "1.23", "1.2345678", "kg"}), "1.2345678 kg");
    EXPECT_EQ(copy_text(ComputeOutput{"n", "", "3", "3", ""}), "3");
}

TEST(PageTexts, ReadInputsAndCounts) {
    EXPECT_EQ(read_inputs_line({{"m", "3", "kg"}, {"v", "4", "m/s"}, {"n", "2", ""}}),
              "Read from the question: m = 3 kg, v = 4 m/s, n = 2.");
    IndexModel one{"skyvane", "Skyvane", "", "", "1.0.3", {}};
    // 999 and 1 capabilities add up to 1,000, the smallest count that needs a thousands separator.
    one.topics.push_back(IndexTopic{"A", std::vector<CatalogueCap>(999)});
    one.topics.push_back(IndexTopic{"B", std::vector<CatalogueCap>(1)});
    EXPECT_EQ(catalogue_counts_line({one}), "1,000 capabilities in 2 topics (model version 1.0.3).");
    EXPECT_EQ(catalogue_counts_line({one, one, one}), "3 models, 3,000 capabilities.");
    EXPECT_EQ(catalogue_counts_line(catalogue()), "80 capabilities in 13 topics (model version 1.0.3).");
}

TEST(PageSizes, GridsColumnsAndBoxes) {
    // The column count is the whole number of minimum widths that fit, held between 1 and the
    // maximum: 660 / 330 gives 2, while 5000 / 330 would give 15 and is cut to 3. Zero, negative
    // and NaN widths fall back to 1.
    EXPECT_EQ(grid_columns(329, 330, 3), 1);
    EXPECT_EQ(grid_columns(660, 330, 3), 2);
    EXPECT_EQ(grid_columns(990, 330, 3), 3);
    EXPECT_EQ(grid_columns(5000, 330, 3), 3);
    EXPECT_EQ(grid_columns(0, 330, 3), 1);
    EXPECT_EQ(grid_columns(-10, 330, 3), 1);
    EXPECT_EQ(grid_columns(std::numeric_limits<float>::quiet_NaN(), 330, 3), 1);
    EXPECT_EQ(grid_columns(719, 360, 3), 1);
    EXPECT_EQ(grid_columns(720, 360, 3), 2);
    EXPECT_EQ(grid_columns(1080, 360, 3), 3);

    EXPECT_FLOAT_EQ(ask_box_width(400), 140);
    EXPECT_FLOAT_EQ(ask_box_width(200), 90);

    // The column is centred: 110 + 1180 + 110 = 1400, and in the narrow window 7 + 586 + 7 = 600.
    EXPECT_EQ(content_column_geometry(1400), std::make_pair(110.0f, 1180.0f));
    EXPECT_EQ(content_column_geometry(600), std::make_pair(7.0f, 586.0f));
}

TEST(PageSizes, FormRowsAndTheFirstMissingOne) {
    CapabilityForm form;
    for (const char* s : {"a", "b", "c"}) {
        FormField f;
        f.symbol = s;
        f.input_type = "number";
        f.value = "1";
        form.fields.push_back(f);
    }
    form.fields[2].required = false;
    // The rows are indexes into form.fields, and choosing a target removes its row without
    // renumbering the others.
    EXPECT_EQ(shown_rows(form), (std::vector<size_t>{0, 1, 2}));
    form.target = "b";
    EXPECT_EQ(shown_rows(form), (std::vector<size_t>{0, 2}));
    form.fields[1].value = "";
    form.fields[2].value = " ";
    EXPECT_FALSE(first_missing_row(form));  // the target's row and optional rows may be blank
    // A blank and a tab count as empty, so the required first row is now the missing one.
    form.fields[0].value = " \t";
    EXPECT_EQ(first_missing_row(form), std::optional<size_t>(0));
}

TEST(Theme, PalettesAndSelectionFade) {
    EXPECT_EQ(palette_for(true).accent, IM_COL32(0xFF, 0x5C, 0x93, 0xFF));
    EXPECT_EQ(palette_for(false).accent, IM_COL32(0xE0, 0x30, 0x6F, 0xFF));
    EXPECT_EQ(palette_for(true).bg, IM_COL32(0x12, 0x11, 0x17, 0xFF));
    EXPECT_EQ(palette_for(false).field_bg, IM_COL32(0xFA, 0xF9, 0xFC, 0xFF));
    // 0.45 of the dark accent blends as the premultiplied (115, 41, 66, 115).
    const ImU32 sel = faded(palette_for(true).accent, 0.45f);
    // Alpha is scaled and rounded: 255 * 0.45 = 114.75 gives 115, and 255 * 0.25 = 63.75 gives 64
    // below.
    EXPECT_EQ((sel >> IM_COL32_A_SHIFT) & 0xFF, 115u);
    EXPECT_EQ((faded(palette_for(false).accent, 0.25f) >> IM_COL32_A_SHIFT) & 0xFF, 64u);
}

}  // namespace
}  // namespace desktop
