// The window's start and its memory: the time from nothing to the first drawn
// frame, and the resident memory after thirty capability pages were opened, each
// computed and drawn with its figures. Needs an X display; without one the
// benchmarks report an error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app.h"
#include "data.h"

namespace {

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

// Resident memory of this process in MiB.
double resident_mib() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atof(line + 6);
    std::fclose(f);
    return kib / 1024.0;
}

void BM_FirstFrame(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        desktop::AppWindow window;
        std::string error;
        if (!window.open(desktop::LaunchOptions{}, error) || !window.frame()) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Opens `count` capabilities in turn (the theme switched every fifth), each until
// its answer and figures are drawn.
void open_pages(desktop::AppWindow& window, int count) {
    desktop::DesktopApp& app = *window.app();
    const auto& caps = desktop::catalogue().front().topics;
    std::vector<std::string> ids;
    for (const auto& t : caps)
        for (const auto& c : t.caps) ids.push_back(c.id);
    for (int i = 0; i < count && !ids.empty(); ++i) {
        desktop::open_capability(app, desktop::kModelId, ids[size_t(i) * 7 % ids.size()], true);
        if (i % 5 == 4) app.dark = !app.dark;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            window.frame();
            const desktop::CapabilityPage* page = app.capability_page();
            if (page == nullptr || (!page->busy && !page->rerasterizing && app.jobs->pending() == 0)) break;
        }
        for (int k = 0; k < 3; ++k) window.frame();
    }
}

void BM_ResidentAfterThirtyPages(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display");
        return;
    }
    double start_mib = 0, warm_mib = 0, after_mib = 0;
    for (auto _ : state) {
        desktop::AppWindow window;
        std::string error;
        if (!window.open(desktop::LaunchOptions{}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int k = 0; k < 3; ++k) window.frame();
        start_mib = resident_mib();
        // The warm-up (model record, question index) finished.
        while (desktop::running_job_threads() > 0) window.frame();
        warm_mib = resident_mib();
        open_pages(window, 30);
        after_mib = resident_mib();
        window.close();
    }
    state.counters["start_MiB"] = start_mib;
    state.counters["warm_MiB"] = warm_mib;
    state.counters["after_30_pages_MiB"] = after_mib;
}
BENCHMARK(BM_ResidentAfterThirtyPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
