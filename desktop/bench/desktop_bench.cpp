// The self-test's whole run and the rasterising of one window-sized figure.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "raster.h"
#include "selftest.h"

namespace {

// The streams are made inside the loop, so each run starts with empty ones and their construction
// is part of the measured time.
void BM_Selftest(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        int code = desktop::run_selftest(out, err);
        benchmark::DoNotOptimize(code);
    }
}
// The iteration count is fixed at five instead of being left to the library's own estimate.
BENCHMARK(BM_Selftest)->Unit(benchmark::kMillisecond)->Iterations(5);

// A figure of the generator's size and style: axes, a grid, a curve and labels.
std::string sample_figure() {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340" width="520" height="340">)"
        R"(<style>.qnp-axis{stroke:#8a8794;stroke-width:1}.qnp-grid{stroke:#8a879455;stroke-width:0.5})"
        R"(.qnp-tick{font-family:'DejaVu Sans Mono',monospace;font-size:10px;fill:#85828f})"
        R"(.qnp-label{font-family:sans-serif;font-size:12px;fill:#7f7c8a}.qnp-line{fill:none;stroke:#e0306f;stroke-width:2}</style>)"
        R"(<rect x="0" y="0" width="520" height="340" fill="#ffffff"/>)";
    // Eleven vertical grid lines from x = 60 to 60 + 10 * 44 = 500, labelled 0 to 100 in tens.
    for (int i = 0; i <= 10; ++i) {
        std::string x = std::to_string(60 + i * 44);
        svg += R"(<path class="qnp-grid" d="M)" + x + ",20 L" + x + R"(,300"/>)";
        svg += R"(<text class="qnp-tick" x=")" + x + R"(" y="316" text-anchor="middle">)" + std::to_string(i * 10) +
               "</text>";
    }
    // The curve's path is left open inside its d attribute; the loop below appends the points and
    // the text after it closes the quote.
    svg += R"(<path class="qnp-axis" d="M60,300 L500,300 M60,20 L60,300"/><path class="qnp-line" d="M60,300)";
    // The curve falls steeply, then flattens: i = 20 gives x = 104, y = 300 - 260 * 0.5 = 170, and
    // i = 200 gives x = 500, y of about 63.6.
    for (int i = 1; i <= 200; ++i) {
        double x = 60 + i * 2.2, y = 300 - 260 * (1 - 1.0 / (1 + i * 0.05));
        svg += " L" + std::to_string(x) + "," + std::to_string(y);
    }
    svg += R"("/><text class="qnp-label" x="280" y="334" text-anchor="middle">Altitude (m)</text>)"
           R"(<text class="qnp-label" x="280" y="14" text-anchor="middle" font-weight="bold">Density and altitude</text></svg>)";
    return svg;
}

void BM_RasterizeFigureAtScale2(benchmark::State& state) {
    // Built before the loop, so only the rasterising is timed.
    const std::string svg = sample_figure();
    for (auto _ : state) {
        // The benchmark argument is the dark flag: Arg(0) draws the light figure, Arg(1) the dark
        // one.
        auto img = desktop::rasterize_svg(svg, state.range(0) != 0, 2.0f);
        if (!img) state.SkipWithError("no image");
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_RasterizeFigureAtScale2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
