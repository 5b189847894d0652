// The window as a person meets it, under a display (skipped without one): one
// table of checks, each on a freshly opened window at a given size, read from the
// program's own numbers (frames drawn, fonts baked, where links and cards were
// drawn, the form's fields) and from the drawn pixels. With QUELON_SHOTS set to a
// folder, each check leaves its last frame there as a PNG.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <GLFW/glfw3.h>
#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "app_ui.h"
#include "fonts.h"

namespace desktop {
namespace {

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void save_png(const RgbaImage& image, const std::string& name) {
    const char* dir = std::getenv("QUELON_SHOTS");
    if (dir == nullptr || image.width == 0) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(image.width), int(image.height));
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
            auto* q = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)) + x;
            *q = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, (std::string(dir) + "/" + name + ".png").c_str());
    cairo_surface_destroy(s);
}

// A window open at a size, its state ready for the check.
struct Opened {
    AppWindow window;
    DesktopApp& app() { return *window.app(); }

    Opened(int width, int height, LaunchOptions options) {
        std::string error;
        opened = window.open(options, error);
        if (!opened) return;
        window.resize(width, height);
    }
    // Frames until the page's computation and figures arrived and the layout
    // settled, at most `seconds`.
    void settle(double seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int quiet = 0;
        while (std::chrono::steady_clock::now() < end && quiet < 2) {
            const uint64_t before = window.frames_drawn();
            ASSERT_TRUE(window.frame());
            const CapabilityPage* page = app().capability_page();
            const bool waiting = page != nullptr && (page->busy || page->rerasterizing);
            quiet = window.frames_drawn() == before && !waiting ? quiet + 1 : 0;
        }
    }
    FormField* field(std::string_view symbol) {
        CapabilityPage* page = app().capability_page();
        if (page == nullptr) return nullptr;
        for (FormField& f : page->form.fields)
            if (f.symbol == symbol) return &f;
        return nullptr;
    }
    bool opened = false;
};

// Frames drawn and processor time spent over about two seconds of nothing.
void expect_idle(Opened& w, const char* what) {
    w.settle();
    while (running_job_threads() > 0) w.window.frame();
    w.settle();
    const uint64_t frames = w.window.frames_drawn();
    const double cpu = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.window.frame());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(w.window.frames_drawn(), frames) << what << ": frames were drawn while nothing changed";
    // Waiting is sleeping: a loose bound that a redrawing loop breaks by far.
    EXPECT_LT((cpu_seconds() - cpu) / wall, 0.05) << what;
}

struct Check {
    const char* name;
    int width, height;
    const char* open;  // "--open" or nothing
    const char* theme;
    std::function<void(Opened&)> run;
};

// Every link lies inside the innermost card around its top-left corner.
void expect_links_inside_cards(Opened& w) {
    std::vector<ui::LayoutRecord> drawn;
    ui::record_layout(&drawn);
    w.window.redraw();
    w.window.frame();
    ui::record_layout(nullptr);
    std::vector<ui::LayoutRecord> cards, links;
    for (const auto& r : drawn) (r.kind == ui::LayoutItem::Card ? cards : links).push_back(r);
    ASSERT_FALSE(cards.empty());
    float page_left = cards.front().min.x;
    for (const auto& c : cards) page_left = std::min(page_left, c.min.x);
    ASSERT_GT(links.size(), 40u);
    for (const auto& link : links) {
        if (link.min.x < page_left) continue;  // the navigation panel's own link
        const ui::LayoutRecord* around = nullptr;
        for (const auto& c : cards)
            if (c.min.x <= link.min.x && c.min.y <= link.min.y && c.max.x >= link.min.x && c.max.y >= link.min.y &&
                (around == nullptr || c.max.x - c.min.x < around->max.x - around->min.x))
                around = &c;
        ASSERT_NE(around, nullptr);
        EXPECT_LE(link.max.x, around->max.x - 8.0f) << "a link crosses its card's right border";
        EXPECT_LE(link.max.y, around->max.y - 8.0f) << "a link crosses its card's bottom";
    }
}

const Check kChecks[] = {
    {"idle_home", 1320, 860, nullptr, "dark", [](Opened& w) { expect_idle(w, "home page"); }},
    {"idle_search_focused", 1320, 860, nullptr, "light",
     [](Opened& w) {
         w.settle();
         w.app().focus_search = true;
         w.window.redraw();
         w.settle();
         EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the search box did not take the focus";
         expect_idle(w, "search box focused");
     }},
    {"ctrl_k_tap_between_frames", 1320, 860, nullptr, "dark",
     [](Opened& w) {
         w.settle();
         // The window's own key handler, as the window system calls it.
         GLFWwindow* win = glfwGetCurrentContext();
         ASSERT_NE(win, nullptr);
         const GLFWkeyfun keys = glfwSetKeyCallback(win, nullptr);
         glfwSetKeyCallback(win, keys);
         ASSERT_NE(keys, nullptr);
         keys(win, GLFW_KEY_LEFT_CONTROL, 37, GLFW_PRESS, GLFW_MOD_CONTROL);
         for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.window.frame());
         // K pressed and released, then Ctrl released, all before the next frame.
         keys(win, GLFW_KEY_K, 45, GLFW_PRESS, GLFW_MOD_CONTROL);
         keys(win, GLFW_KEY_K, 45, GLFW_RELEASE, GLFW_MOD_CONTROL);
         keys(win, GLFW_KEY_LEFT_CONTROL, 37, GLFW_RELEASE, 0);
         w.settle();
         EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the tap did not reach the search box";
     }},
    {"cyrillic_value", 1320, 860, "skyvane/skyv_stall_speed", "dark",
     [](Opened& w) {
         w.settle();
         FormField* f = w.field("W");
         ASSERT_NE(f, nullptr);
         f->value = "10 \u043a\u041d";  // 10 кН
         w.app().question = "\u2708 \u2605 \u20b9 \u05d0 \u0639";  // ✈ ★ ₹ א ع
         w.window.redraw();
         w.settle();
         const FontSet fonts = current_font_set();
         for (ImWchar c : {0x043A, 0x041D, 0x2708, 0x2605, 0x20B9, 0x05D0, 0x0639})
             for (FontFamily family : {FontFamily::Prose, FontFamily::Bold})
                 EXPECT_NE(fonts.pick(family, kBodyTextSize)->FindGlyphNoFallback(c), nullptr)
                     << "no glyph for U+" << std::hex << int(c);
         // The error message that echoes the value draws it with glyphs too.
         start_compute(w.app());
         w.settle();
         ASSERT_TRUE(w.app().capability_page()->result);
         const std::string& message = w.app().capability_page()->result->message;
         EXPECT_EQ(message.find('?'), std::string::npos) << message;
     }},
    {"value_with_unit", 1320, 860, "skyvane/skyv_stall_speed", "light",
     [](Opened& w) {
         w.settle();
         FormField* f = w.field("W");
         ASSERT_NE(f, nullptr);
         f->value = "10 kN";
         f->unit = "N";
         start_compute(w.app());
         w.settle();
         ASSERT_TRUE(w.app().capability_page()->result);
         EXPECT_EQ(w.app().capability_page()->result->outcome, "SOLVED")
             << w.app().capability_page()->result->message;
     }},
    {"home_links_1320", 1320, 860, nullptr, "dark", [](Opened& w) {
         w.settle();
         expect_links_inside_cards(w);
     }},
    {"home_links_1920", 1920, 1080, nullptr, "light", [](Opened& w) {
         w.settle();
         expect_links_inside_cards(w);
     }},
    {"home_links_760", 760, 600, nullptr, "dark", [](Opened& w) {
         w.settle();
         expect_links_inside_cards(w);
     }},
    {"angle_in_degrees", 1320, 860, "skyvane/skyv_level_turn_bank", "dark",
     [](Opened& w) {
         w.settle();
         FormField* phi = w.field("phi");
         ASSERT_NE(phi, nullptr);
         EXPECT_EQ(phi->value, "45");
         EXPECT_EQ(phi->unit, "deg");
         ASSERT_TRUE(w.app().capability_page()->result);
         EXPECT_EQ(w.app().capability_page()->result->outcome, "SOLVED");
     }},
    {"figure_pixel_for_pixel", 1320, 860, "skyvane/skyv_density_altitude", "light",
     [](Opened& w) {
         w.settle();
         const CapabilityPage* page = w.app().capability_page();
         ASSERT_NE(page, nullptr);
         ASSERT_FALSE(page->figures.empty());
         // Rasterised at the scale the page shows them at, within the tenth that
         // starts a new rasterising.
         EXPECT_NEAR(page->figures_scale, page->wanted_scale, 0.1f * page->wanted_scale);
         const float before = page->figures_scale;
         w.window.resize(760, 700);
         w.settle();
         EXPECT_LT(w.app().capability_page()->figures_scale, before) << "figures not drawn again when shown smaller";
     }},
};

void PrintTo(const Check& c, std::ostream* os) { *os << c.name; }

class WindowCheck : public ::testing::TestWithParam<Check> {};

TEST_P(WindowCheck, Holds) {
    if (!have_display()) GTEST_SKIP() << "no display";
    const Check& c = GetParam();
    LaunchOptions options;
    if (c.open != nullptr) options.open = c.open;
    options.theme = c.theme;
    Opened w(c.width, c.height, options);
    ASSERT_TRUE(w.opened);
    c.run(w);
    w.window.redraw();
    w.window.frame();
    save_png(w.window.last_frame(), c.name);
    w.window.close();
}

INSTANTIATE_TEST_SUITE_P(Window, WindowCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<Check>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktop
