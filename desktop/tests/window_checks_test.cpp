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

#include <imgui_internal.h>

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
    // settled, at most `seconds` (ample on a busy machine: it ends once settled).
    void settle(double seconds = 120) {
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
    for (const auto& r : drawn)
        if (r.kind != ui::LayoutItem::DropDown) (r.kind == ui::LayoutItem::Card ? cards : links).push_back(r);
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

// The window's own input handlers, as the window system calls them.
GLFWwindow* current_window() { return glfwGetCurrentContext(); }
GLFWkeyfun key_handler() {
    GLFWwindow* win = current_window();
    const GLFWkeyfun keys = glfwSetKeyCallback(win, nullptr);
    glfwSetKeyCallback(win, keys);
    return keys;
}
void type_text(std::string_view ascii) {
    GLFWwindow* win = current_window();
    const GLFWcharfun chars = glfwSetCharCallback(win, nullptr);
    glfwSetCharCallback(win, chars);
    for (char c : ascii) chars(win, static_cast<unsigned char>(c));
}
// Characters typed as a keyboard sends them: each key pressed, its character,
// the key released; all before the next frame.
void type_keys(std::string_view ascii) {
    GLFWwindow* win = current_window();
    const GLFWcharfun chars = glfwSetCharCallback(win, nullptr);
    glfwSetCharCallback(win, chars);
    for (char c : ascii) {
        const int key = c >= 'a' && c <= 'z'   ? GLFW_KEY_A + (c - 'a')
                        : c >= '0' && c <= '9' ? GLFW_KEY_0 + (c - '0')
                        : c == '.'             ? GLFW_KEY_PERIOD
                                               : GLFW_KEY_SPACE;
        key_handler()(win, key, 0, GLFW_PRESS, 0);
        chars(win, static_cast<unsigned char>(c));
        key_handler()(win, key, 0, GLFW_RELEASE, 0);
    }
}
// A key tapped between two frames: pressed and released before the next one.
void tap(int key, int mods = 0) {
    key_handler()(current_window(), key, 0, GLFW_PRESS, mods);
    key_handler()(current_window(), key, 0, GLFW_RELEASE, mods);
}
// How the keys of a Ctrl chord reach the window.
enum class ChordTiming {
    Held,        // Ctrl down over a few frames, the letter down over two frames
    Tapped,      // Ctrl down over a few frames; the letter down and up, then Ctrl
                 // up, all before the next frame
    Overlapped,  // Ctrl down over a frame; the letter down, Ctrl up, the letter up
                 // before the next frame, as `xdotool key ctrl+a`, key remappers
                 // and macros send it
    OneFrame,    // Ctrl down, letter down, Ctrl up, letter up, all between two frames
};
constexpr ChordTiming kChordTimings[] = {ChordTiming::Held, ChordTiming::Tapped, ChordTiming::Overlapped,
                                         ChordTiming::OneFrame};
const char* timing_name(ChordTiming t) {
    switch (t) {
        case ChordTiming::Held: return "held";
        case ChordTiming::Tapped: return "tapped";
        case ChordTiming::Overlapped: return "overlapped";
        case ChordTiming::OneFrame: return "one frame";
    }
    return "";
}
// A chord's key events, with frames drawn between them as the timing says.
void chord_keys(Opened& w, int key, ChordTiming timing) {
    GLFWwindow* win = current_window();
    const GLFWkeyfun keys = key_handler();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) w.window.frame();
    };
    keys(win, GLFW_KEY_LEFT_CONTROL, 37, GLFW_PRESS, 0);
    if (timing != ChordTiming::OneFrame) frames(timing == ChordTiming::Overlapped ? 1 : 3);
    keys(win, key, 0, GLFW_PRESS, GLFW_MOD_CONTROL);
    if (timing == ChordTiming::Held) frames(2);
    if (timing == ChordTiming::Overlapped || timing == ChordTiming::OneFrame) {
        keys(win, GLFW_KEY_LEFT_CONTROL, 37, GLFW_RELEASE, GLFW_MOD_CONTROL);
        keys(win, key, 0, GLFW_RELEASE, 0);
    } else {
        keys(win, key, 0, GLFW_RELEASE, GLFW_MOD_CONTROL);
        keys(win, GLFW_KEY_LEFT_CONTROL, 37, GLFW_RELEASE, GLFW_MOD_CONTROL);
    }
}
void quick_chord(Opened& w, int key, ChordTiming timing) {
    chord_keys(w, key, timing);
    w.settle();
}
void click(Opened& w, float x, float y) {
    GLFWwindow* win = current_window();
    const GLFWcursorposfun pos = glfwSetCursorPosCallback(win, nullptr);
    glfwSetCursorPosCallback(win, pos);
    const GLFWmousebuttonfun button = glfwSetMouseButtonCallback(win, nullptr);
    glfwSetMouseButtonCallback(win, button);
    // The toolkit reads the pointer's place from the window system.
    glfwSetCursorPos(win, x, y);
    pos(win, x, y);
    w.window.frame();
    w.window.frame();
    button(win, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    w.window.frame();
    w.window.frame();
    button(win, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    w.settle();
}
// The scroll position of the central page.
float page_scroll() {
    for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(win->Name).find("##page") != std::string_view::npos) return win->Scroll.y;
    return -1;
}

void scroll_page(Opened& w, int steps) {
    GLFWwindow* win = current_window();
    const GLFWcursorposfun pos = glfwSetCursorPosCallback(win, nullptr);
    glfwSetCursorPosCallback(win, pos);
    const GLFWscrollfun scroll = glfwSetScrollCallback(win, nullptr);
    glfwSetScrollCallback(win, scroll);
    glfwSetCursorPos(win, 800, 500);
    pos(win, 800, 500);
    for (int i = 0; i < steps; ++i) {
        scroll(win, 0, -5);
        w.window.frame();
    }
    w.settle();
}

void expect_figure_text_within_titles(Opened& w) {
    w.settle();
    const CapabilityPage* page = w.app().capability_page();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->figures.empty());
    const float fb = std::max(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
    // The em of the figure's largest text against the em of the card title.
    const float title_em = kFigureTitleSize * kEmPerTextSize * fb;
    EXPECT_LE(page->wanted_scale * kFigureLargestText, title_em + 0.01f);
    EXPECT_LE(page->figures_scale * kFigureLargestText, title_em + 0.01f);
    scroll_page(w, 12);
}

const Check kChecks[] = {
    {"question_card_shows_what_was_read", 1320, 860, nullptr, "light",
     [](Opened& w) {
         w.settle();
         w.app().question = "What is the stall speed of a 1000 kg aircraft with 16 m2 wings and CLmax 1.6?";
         ask_in_words(w.app());
         w.app().question = "edited afterwards";
         w.window.redraw();
         w.settle();
         EXPECT_EQ(w.app().asked,
                   "What is the stall speed of a 1000 kg aircraft with 16 m2 wings and CLmax 1.6?");
         // A question not read, then the box emptied: the card keeps the question.
         w.app().question = "zzqx frobnicate";
         ask_in_words(w.app());
         ASSERT_TRUE(w.app().not_read);
         w.app().question.clear();
         w.window.redraw();
         w.settle();
         EXPECT_EQ(w.app().asked, "zzqx frobnicate");
     }},
    {"answer_out_of_date", 1320, 860, "skyvane/skyv_density_altitude", "dark",
     [](Opened& w) {
         w.settle();
         const CapabilityPage* page = w.app().capability_page();
         ASSERT_TRUE(page->result && page->result->solved);
         EXPECT_FALSE(answer_out_of_date(*page));
         FormField* hp = w.field("hp");
         ASSERT_NE(hp, nullptr);
         hp->value = "2500";
         w.window.redraw();
         w.settle();
         EXPECT_TRUE(answer_out_of_date(*page));
         // h_rho_ft is a plain number in feet: its row shows "ft".
         bool feet = false;
         for (const ComputeOutput& o : page->result->outputs)
             feet = feet || (o.symbol == "h_rho_ft" && plain_number_unit(o) == "ft");
         EXPECT_TRUE(feet);
     }},
    // Every editing chord, however its keys are timed, acts once and in order
    // with the keys typed around it.
    {"quick_chords_in_a_box", 1320, 860, "skyvane/skyv_stall_speed", "light",
     [](Opened& w) {
         w.settle();
         ASSERT_NE(w.field("CLmax"), nullptr);
         w.app().pending_input = "CLmax";
         w.window.redraw();
         w.settle();
         ASSERT_TRUE(ImGui::GetIO().WantTextInput);
         const struct {
             int key;                // with Ctrl; 0: type `typed` instead
             const char* typed;
             const char* value;      // the box afterwards
             const char* clipboard;  // afterwards; null: not checked
         } steps[] = {
             {GLFW_KEY_A, nullptr, nullptr, nullptr},
             {0, "12", "12", nullptr},
             {GLFW_KEY_A, nullptr, "12", nullptr},  // all selected: typing replaces it
             {0, "7", "7", nullptr},
             {GLFW_KEY_A, nullptr, "7", nullptr},
             {GLFW_KEY_C, nullptr, "7", "7"},
             {GLFW_KEY_X, nullptr, "", "7"},
             {GLFW_KEY_Z, nullptr, "7", nullptr},
             {GLFW_KEY_Y, nullptr, "", nullptr},
             {GLFW_KEY_Z, nullptr, "7", nullptr},
             {GLFW_KEY_A, nullptr, "7", nullptr},
             {GLFW_KEY_V, nullptr, "2.25", nullptr},  // pastes over the selection
         };
         for (ChordTiming timing : kChordTimings) {
             glfwSetClipboardString(current_window(), "2.25");
             for (size_t i = 0; i < std::size(steps); ++i) {
                 if (steps[i].key != 0) {
                     if (steps[i].key == GLFW_KEY_V) glfwSetClipboardString(current_window(), "2.25");
                     quick_chord(w, steps[i].key, timing);
                 } else {
                     type_keys(steps[i].typed);
                     w.settle();
                 }
                 if (steps[i].value != nullptr) {
                     EXPECT_EQ(w.field("CLmax")->value, steps[i].value) << timing_name(timing) << ", step " << i;
                 }
                 if (steps[i].clipboard != nullptr) {
                     const char* clip = glfwGetClipboardString(current_window());
                     EXPECT_STREQ(clip != nullptr ? clip : "", steps[i].clipboard)
                         << timing_name(timing) << ", step " << i;
                 }
             }
             // A burst: "12", Ctrl+A, Backspace, "2.5", Backspace, "7", then Ctrl+A,
             // "9"; between two frames but those the chord's timing draws.
             type_keys("12");
             chord_keys(w, GLFW_KEY_A, timing);
             tap(GLFW_KEY_BACKSPACE);
             type_keys("2.5");
             tap(GLFW_KEY_BACKSPACE);
             type_keys("7");
             w.settle();
             EXPECT_EQ(w.field("CLmax")->value, "2.7") << timing_name(timing);
             chord_keys(w, GLFW_KEY_A, timing);
             type_keys("9");
             w.settle();
             EXPECT_EQ(w.field("CLmax")->value, "9") << timing_name(timing);
         }
     }},
    // The window-wide chords: Ctrl+K takes the search box, Ctrl+Enter computes.
    {"quick_window_chords", 1320, 860, "skyvane/skyv_stall_speed", "dark",
     [](Opened& w) {
         for (ChordTiming timing : kChordTimings) {
             w.settle();
             while (running_job_threads() > 0 || w.app().capability_page()->busy) w.window.frame();
             ImGui::ClearActiveID();
             w.window.redraw();
             w.settle();
             ASSERT_FALSE(ImGui::GetIO().WantTextInput);
             quick_chord(w, GLFW_KEY_K, timing);
             EXPECT_TRUE(ImGui::GetIO().WantTextInput) << timing_name(timing) << ": Ctrl+K did not reach the search box";
             type_keys("lift");
             w.settle();
             EXPECT_EQ(w.app().query, "lift") << timing_name(timing);
             tap(GLFW_KEY_ESCAPE);
             w.settle();
             const uint64_t job = w.app().job;
             quick_chord(w, GLFW_KEY_ENTER, timing);
             EXPECT_EQ(w.app().job, job + 1) << timing_name(timing) << ": Ctrl+Enter computed "
                                                     << w.app().job - job << " times";
         }
     }},
    {"esc_clears_search_and_keeps_focus", 1320, 860, nullptr, "dark",
     [](Opened& w) {
         w.settle();
         w.app().focus_search = true;
         w.window.redraw();
         w.settle();
         type_text("lift");
         w.settle();
         EXPECT_EQ(w.app().query, "lift");
         tap(GLFW_KEY_ESCAPE);
         w.settle();
         EXPECT_EQ(w.app().query, "");
         EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the search box lost the focus";
         type_text("drag");
         w.settle();
         EXPECT_EQ(w.app().query, "drag");
     }},
    // Esc closes what stands in front, a drop-down before the About window,
    // whether tapped between two frames or held over a few.
    {"esc_closes_drop_down_and_about", 1320, 860, "skyvane/skyv_lambert_problem", "dark",
     [](Opened& w) {
         w.settle();
         auto any_popup = [] { return ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup); };
         auto esc = [&](bool held) {
             GLFWwindow* win = current_window();
             key_handler()(win, GLFW_KEY_ESCAPE, 9, GLFW_PRESS, 0);
             if (held)
                 for (int i = 0; i < 3; ++i) w.window.frame();
             key_handler()(win, GLFW_KEY_ESCAPE, 9, GLFW_RELEASE, 0);
             w.settle();
         };
         auto open_drop_down = [&] {
             std::vector<ui::LayoutRecord> drawn;
             ui::record_layout(&drawn);
             w.window.redraw();
             w.window.frame();
             ui::record_layout(nullptr);
             const auto d = std::find_if(drawn.begin(), drawn.end(),
                                         [](const auto& r) { return r.kind == ui::LayoutItem::DropDown; });
             ASSERT_NE(d, drawn.end());
             click(w, (d->min.x + d->max.x) / 2, (d->min.y + d->max.y) / 2);
             ASSERT_TRUE(any_popup()) << "the drop-down did not open";
         };
         w.app().query = "lift";
         for (bool held : {false, true}) {
             const char* how = held ? "held" : "tapped";
             // The About window alone.
             w.app().about_open = true;
             w.window.redraw();
             w.settle();
             esc(held);
             EXPECT_FALSE(w.app().about_open) << how;
             EXPECT_EQ(w.app().query, "lift") << how;
             // A drop-down alone.
             open_drop_down();
             esc(held);
             EXPECT_FALSE(any_popup()) << how;
             // Both: the drop-down first.
             w.app().about_open = true;
             w.window.redraw();
             w.settle();
             open_drop_down();
             ASSERT_TRUE(w.app().about_open) << how;
             esc(held);
             EXPECT_FALSE(any_popup()) << how;
             EXPECT_TRUE(w.app().about_open) << how;
             esc(held);
             EXPECT_FALSE(w.app().about_open) << how;
             // Nothing in front: Esc is the widgets' (it leaves the page as it is).
             const FormField before = *w.field("tof");
             esc(held);
             EXPECT_EQ(w.field("tof")->value, before.value) << how;
             EXPECT_FALSE(w.app().about_open) << how;
         }
     }},
    {"home_button_opens_home_at_top", 1320, 860, nullptr, "light",
     [](Opened& w) {
         w.settle();
         scroll_page(w, 10);
         ASSERT_GT(page_scroll(), 100.0f);
         open_capability(w.app(), "skyvane", "skyv_stall_speed", true);
         w.settle();
         scroll_page(w, 10);
         ASSERT_GT(page_scroll(), 100.0f);
         click(w, 40, 22);  // the name at the top left
         EXPECT_TRUE(std::holds_alternative<HomePage>(w.app().page));
         EXPECT_EQ(page_scroll(), 0.0f);
     }},
    {"critical_mach_at_760", 760, 700, "skyvane/skyv_critical_mach", "light",
     [](Opened& w) { w.settle(); }},
    {"cjk_and_full_width", 1320, 860, "skyvane/skyv_stall_speed", "dark",
     [](Opened& w) {
         w.settle();
         // A question not read: its card repeats it in italics.
         w.app().question = "\u5931\u901f\u901f\u5ea6 \u3072\u3089\u304c\u306a \uff11\uff12\uff13 \ue000";
         ask_in_words(w.app());
         w.window.redraw();
         w.settle();
         ASSERT_TRUE(w.app().not_read) << "the question was read";
         w.field("W")->value = "\uff11\uff10\uff10\uff10\uff10";
         w.window.redraw();
         w.settle();
         const FontSet fonts = current_font_set();
         for (size_t f = 0; f < kFontFamilyCount; ++f) {
             const auto family = FontFamily(f);
             const ImFont* font = fonts.pick(family, kBodyTextSize);
             for (ImWchar c : {0x5931, 0x901F, 0x5EA6, 0x3072, 0xFF11})
                 EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << font_family_name(family) << ": no glyph for U+" << std::hex << int(c);
             // A character no face has is a box, not a question mark.
             ASSERT_NE(font->FindGlyph(0xE000), nullptr);
             EXPECT_EQ(font->FindGlyph(0xE000)->Codepoint, 0x25A1u) << font_family_name(family);
         }
     }},
    // However wide the page, a figure's text is no larger than its card's title.
    {"figure_text_at_1920", 1920, 1080, "skyvane/skyv_density_altitude", "light",
     [](Opened& w) { expect_figure_text_within_titles(w); }},
    {"figure_text_one_column", 1200, 900, "skyvane/skyv_density_altitude", "dark",
     [](Opened& w) { expect_figure_text_within_titles(w); }},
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
