// The window shell: a GLFW window with an OpenGL 3 context, Dear ImGui on top,
// the event loop and the per-frame update; figure textures; the window icon.
#include <cmath>

#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <malloc.h>
#include <iterator>
#include <utility>

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui_internal.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "app.h"
#include "app_ui.h"
#include "fonts.h"
#include "titles.h"

extern "C" {
extern const unsigned char desktop_icon_png[], desktop_icon_png_end[];
}

namespace desktop {

namespace {

// Textures may be made and released: the window's context is current on the
// main thread.
std::atomic<bool> g_gl_ready{false};
// A close asked for by a signal (SIGTERM, SIGINT); the loop closes the window.
volatile sig_atomic_t g_close_signal = 0;
// Input arrived since the last frame.
std::atomic<bool> g_input_seen{false};
std::string g_glfw_error;

void on_close_signal(int) { g_close_signal = 1; }

void wake_window() {
    if (g_gl_ready.load()) glfwPostEmptyEvent();
}

void on_glfw_error(int, const char* text) { g_glfw_error = text != nullptr ? text : "unknown error"; }

// Marks input; the toolkit's own callbacks are chained after these.
void seen_cursor(GLFWwindow*, double, double) { g_input_seen = true; }
void seen_button(GLFWwindow*, int, int, int) { g_input_seen = true; }
void seen_scroll(GLFWwindow*, double, double) { g_input_seen = true; }
void seen_key(GLFWwindow*, int, int, int, int) { g_input_seen = true; }

// The toolkit reads keys as up or down once a frame and handles one key of a
// text box a frame: keys pressed and released between two frames would be
// lost, and several keys in one frame (Ctrl+A then Backspace, typed quickly)
// would be read together, in no order. So keys and characters wait in a queue
// and reach the toolkit in their order, each frame taking events up to the one
// that would change what an earlier event of the same frame means:
//  - a second press of a key other than a modifier,
//  - the release of a key pressed in the same frame,
//  - a modifier pressed or released after a key other than a modifier was
//    pressed in the same frame.
// A chord is thereby read with the modifiers it was pressed with, whatever the
// timing of its key events: `xdotool key ctrl+a`, key remappers and macros
// release Ctrl before A, often in the frame that sees A go down.
struct InputEvent {
    int key = 0, scancode = 0, action = 0, mods = 0;
    unsigned int codepoint = 0;  // a character, when not 0
};
std::deque<InputEvent> g_input_queue;

bool is_modifier(int key) {
    switch (key) {
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL:
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT:
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT:
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER: return true;
        default: return false;
    }
}

void on_key(GLFWwindow*, int key, int scancode, int action, int mods) {
    g_input_seen = true;
    g_input_queue.push_back({key, scancode, action, mods, 0});
}

void on_char(GLFWwindow*, unsigned int codepoint) {
    g_input_seen = true;
    if (codepoint != 0) g_input_queue.push_back({0, 0, 0, 0, codepoint});
}

// Whether the queued key event waits for the next frame, given the keys
// pressed in this one and whether one of them was not a modifier.
bool waits_for_next_frame(const InputEvent& e, const std::vector<int>& pressed, bool key_taken) {
    if (e.action == GLFW_REPEAT) return false;
    if (e.action == GLFW_RELEASE && std::find(pressed.begin(), pressed.end(), e.key) != pressed.end()) return true;
    return key_taken;  // a second key, or a modifier changing under the first
}

// Before a frame: the queued events this frame reads reach the toolkit.
void deliver_input(GLFWwindow* window) {
    std::vector<int> pressed;
    bool key_taken = false;
    while (!g_input_queue.empty()) {
        const InputEvent e = g_input_queue.front();
        if (e.codepoint == 0) {
            if (waits_for_next_frame(e, pressed, key_taken)) break;
            if (e.action == GLFW_PRESS) {
                pressed.push_back(e.key);
                key_taken = key_taken || !is_modifier(e.key);
            }
            ImGui_ImplGlfw_KeyCallback(window, e.key, e.scancode, e.action, e.mods);
        } else {
            ImGui_ImplGlfw_CharCallback(window, e.codepoint);
        }
        g_input_queue.pop_front();
    }
}

void seen_char(GLFWwindow*, unsigned int) { g_input_seen = true; }
void seen_focus(GLFWwindow*, int) { g_input_seen = true; }
void seen_enter(GLFWwindow*, int) { g_input_seen = true; }
// The window was resized or uncovered: its content is drawn again.
void seen_size(GLFWwindow*, int, int) { g_input_seen = true; }
void seen_refresh(GLFWwindow*) { g_input_seen = true; }

// What the toolkit keeps of the navigation panel between frames.
struct NavPanel {
    float width = 330.0f;
    bool dragging = false;
};

bool pressed(int key, bool repeat) { return ImGui::IsKeyPressed(key, repeat); }

// Removes this frame's press of a key from the input.
void consume(int key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = false;
    io.KeysDownDuration[key] = -1.0f;
}

void handle_shortcuts(DesktopApp& app) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && pressed(GLFW_KEY_K, false)) {
        consume(GLFW_KEY_K);
        app.focus_search = true;
    }
    // Esc closes what stands in front: an open drop-down first, else the About
    // window. Only what is left reaches the widgets (Esc in the search box
    // empties it).
    if (pressed(GLFW_KEY_ESCAPE, false)) {
        if (ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup)) {
            ImGui::ClosePopupsExceptModals();
            consume(GLFW_KEY_ESCAPE);
        } else if (app.about_open) {
            app.about_open = false;
            consume(GLFW_KEY_ESCAPE);
        }
    }
    // The focus record of the last frame, before any widget of this one exists.
    const bool focused = ImGui::GetActiveID() != 0;
    const bool enter = pressed(GLFW_KEY_ENTER, true) || pressed(GLFW_KEY_KP_ENTER, true);
    if (io.KeyCtrl && enter) {
        consume(GLFW_KEY_ENTER);
        consume(GLFW_KEY_KP_ENTER);
        start_compute(app);
    } else if (enter && app.capability_page() != nullptr && !focused) {
        start_compute(app);
    }
}

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

void update(DesktopApp& app, NavPanel& nav, const std::string& title) {
    apply_job_messages(app);
    // Figures that arrived drawn in the other theme (a switch during their job).
    start_rerasterize(app);
    const Palette p = palette_for(app.dark);
    handle_shortcuts(app);

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const ImVec2 origin = vp->Pos, size = vp->Size;

    // Top bar: full width, as tall as its contents.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f, 9.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, p.surface);
    ImGui::SetNextWindowPos(origin);
    ImGui::SetNextWindowSize(ImVec2(size.x, 0.0f));
    ImGui::Begin("##top", nullptr, kPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
    top_panel_body(p.accent, app);
    const float top_h = std::max(ImGui::GetWindowHeight(), 20.0f);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(origin.x, origin.y + top_h - 0.5f),
                                        ImVec2(origin.x + size.x, origin.y + top_h - 0.5f), p.border, 1.0f);
    ImGui::End();
    ImGui::PopStyleColor();

    // Navigation panel on the left, its right edge dragged between 250 and 560.
    nav.width = std::clamp(nav.width, 250.0f, 560.0f);
    const float body_y = origin.y + top_h, body_h = std::max(size.y - top_h, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 12.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, p.surface);
    ImGui::SetNextWindowPos(ImVec2(origin.x, body_y));
    ImGui::SetNextWindowSize(ImVec2(nav.width, body_h));
    ImGui::Begin("##nav", nullptr, kPanelFlags);
    search_panel(app, p);
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    // Central page: what is left.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 14.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, p.bg);
    ImGui::SetNextWindowPos(ImVec2(origin.x + nav.width, body_y));
    ImGui::SetNextWindowSize(ImVec2(std::max(size.x - nav.width, 1.0f), body_h));
    ImGui::Begin("##central", nullptr, kPanelFlags);
    central_panel_body(app, p);
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);

    // The navigation panel's edge: a line, and a handle to drag it by.
    {
        ImGuiIO& io = ImGui::GetIO();
        const float x = origin.x + nav.width;
        const ImRect edge(ImVec2(x - 3.0f, body_y), ImVec2(x + 3.0f, body_y + body_h));
        const bool hovered = !ImGui::IsAnyItemActive() && edge.Contains(io.MousePos) &&
                             !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup);
        if (hovered && ImGui::IsMouseClicked(0)) nav.dragging = true;
        if (nav.dragging) {
            nav.width = std::clamp(io.MousePos.x - origin.x, 250.0f, 560.0f);
            if (!ImGui::IsMouseDown(0)) nav.dragging = false;
        }
        if (hovered || nav.dragging) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        const ImU32 line = nav.dragging ? p.accent : hovered ? ImGui::GetColorU32(ImGuiCol_SeparatorHovered) : p.border;
        ImGui::GetBackgroundDrawList()->AddLine(ImVec2(x - 0.5f, body_y), ImVec2(x - 0.5f, body_y + body_h), line,
                                                hovered || nav.dragging ? 2.0f : 1.0f);
    }

    // The About window.
    if (app.about_open) {
        bool open = true;
        const std::string name = "About " + title;
        ImGui::SetNextWindowSize(ImVec2(420.0f, 0.0f), ImGuiCond_Always);
        ImGui::SetNextWindowPos(ImVec2(origin.x + size.x * 0.5f, origin.y + size.y * 0.4f), ImGuiCond_Appearing,
                                ImVec2(0.5f, 0.5f));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, p.raised);
        if (ImGui::Begin(name.c_str(), &open,
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings))
            about_body(p.muted, p.accent);
        ImGui::End();
        ImGui::PopStyleColor();
        app.about_open = open;
    }
}

// The atlas pixels once the GPU holds them, and the heap pages freed by building
// it (FreeType's bitmaps, the packer's rectangles) given back to the system.
void release_font_pixels() {
    ImGui::GetIO().Fonts->ClearTexData();
    malloc_trim(0);
}

// Notes the characters of the texts the state holds (what was typed, what the
// engine answered), so the next frame has their glyphs.
void want_state_glyphs(const DesktopApp& app) {
    want_glyphs(app.query);
    want_glyphs(app.question);
    want_glyphs(app.asked);
    if (app.not_read) want_glyphs(app.not_read->message);
    if (app.ask) want_glyphs(app.ask->message);
    const CapabilityPage* page = app.capability_page();
    if (page == nullptr) return;
    for (const FormField& f : page->form.fields) {
        want_glyphs(f.value);
        want_glyphs(f.unit);
    }
    if (page->result) {
        want_glyphs(page->result->message);
        for (const ComputeOutput& o : page->result->outputs) {
            want_glyphs(o.text);
            want_glyphs(o.unit);
        }
    }
}

struct DecodedIcon {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    ~DecodedIcon() {
        if (pixels != nullptr) stbi_image_free(pixels);
    }
};

}  // namespace

// ---------------------------------------------------------------- textures

GpuTexture::~GpuTexture() {
    if (id != 0 && g_gl_ready.load()) {
        const GLuint name = id;
        glDeleteTextures(1, &name);
    }
}

std::vector<FigureView> figures_to_textures(std::vector<RasterFigure> figures) {
    std::vector<FigureView> views;
    views.reserve(figures.size());
    for (RasterFigure& f : figures) {
        FigureView view;
        view.figure = std::move(f);
        const RgbaImage* image = view.figure.image.get();
        if (image != nullptr && g_gl_ready.load() && image->width > 0 && image->height > 0 &&
            image->pixels.size() >= size_t(image->width) * image->height * 4) {
            // Straight alpha as the rasteriser gives it: the renderer blends straight alpha.
            auto texture = std::make_shared<GpuTexture>();
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            // Drawn pixel for pixel once re-rasterised at the size shown; scaled
            // linearly until then.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x812F /* GL_CLAMP_TO_EDGE */);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, 0x812F);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(image->width), GLsizei(image->height), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->pixels.data());
            texture->id = name;
            texture->width = image->width;
            texture->height = image->height;
            view.texture = std::move(texture);
            // The GPU holds the pixels; the SVG is kept to draw them again.
            view.figure.image.reset();
        }
        views.push_back(std::move(view));
    }
    return views;
}

// ---------------------------------------------------------------- the window

struct AppWindow::Impl {
    GLFWwindow* window = nullptr;
    ImGuiContext* ctx = nullptr;
    bool glfw_up = false;
    bool backends_up = false;
    std::string title;
    std::unique_ptr<DesktopApp> app;
    bool applied_dark = true;
    NavPanel nav;
    // Frames still to draw after the last change: the toolkit settles a layout
    // (sizes measured in one frame, used in the next) within a few frames.
    int settle_frames = 3;
    // Something moves by itself (the spinner) or input is held down: draw at
    // the display's pace instead of waiting for events.
    bool animating = false;
    uint64_t frames_drawn = 0;
    bool fonts_uploaded = false;
    // Kept only when asked for (keep_frames), for the window's own checks.
    bool keep_frames = false;
    RgbaImage last_frame;
};

AppWindow::AppWindow() : impl_(std::make_unique<Impl>()) {}

AppWindow::~AppWindow() { close(); }

DesktopApp* AppWindow::app() { return impl_->app.get(); }

uint64_t AppWindow::frames_drawn() const { return impl_->frames_drawn; }

const RgbaImage& AppWindow::last_frame() const { return impl_->last_frame; }

void AppWindow::redraw() { impl_->settle_frames = std::max(impl_->settle_frames, 3); }

void AppWindow::resize(int width, int height) {
    Impl& w = *impl_;
    if (w.window == nullptr) return;
    w.keep_frames = true;
    glfwSetWindowSize(w.window, width, height);
    // The window system answers asynchronously; wait until the new size arrived
    // (however busy the machine, within reason).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        int fw = 0, fh = 0;
        glfwPollEvents();
        glfwGetFramebufferSize(w.window, &fw, &fh);
        if (fw == width && fh == height) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    w.settle_frames = std::max(w.settle_frames, 3);
}

bool AppWindow::open(const LaunchOptions& options, std::string& error) {
    Impl& w = *impl_;
    // Cleared before the handlers are installed: a signal that arrives once
    // they are is kept.
    g_close_signal = 0;
    struct sigaction action {};
    action.sa_handler = &on_close_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // Few heaps: each compute thread would otherwise keep one of its own, with
    // the memory its job freed.
    mallopt(M_ARENA_MAX, 2);
    glfwSetErrorCallback(&on_glfw_error);
    if (glfwInit() == GLFW_FALSE) {
        error = g_glfw_error.empty() ? "the window system is not available" : g_glfw_error;
        return false;
    }
    w.glfw_up = true;
    w.title = app_title();
    const std::string app_id = program_name();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // The toolkit draws flat triangles: no depth or stencil buffer.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, app_id.c_str());
    w.window = glfwCreateWindow(1320, 860, w.title.c_str(), nullptr, nullptr);
    if (w.window == nullptr) {
        error = g_glfw_error.empty() ? "no OpenGL 3 window could be created" : g_glfw_error;
        close();
        return false;
    }
    glfwSetWindowSizeLimits(w.window, 760, 520, GLFW_DONT_CARE, GLFW_DONT_CARE);
    {
        DecodedIcon icon;
        int channels = 0;
        icon.pixels = stbi_load_from_memory(desktop_icon_png, int(desktop_icon_png_end - desktop_icon_png),
                                            &icon.width, &icon.height, &channels, 4);
        if (icon.pixels != nullptr) {
            GLFWimage image{icon.width, icon.height, icon.pixels};
            glfwSetWindowIcon(w.window, 1, &image);
        }
    }
    glfwMakeContextCurrent(w.window);
    glfwSwapInterval(1);

    glfwSetCursorPosCallback(w.window, &seen_cursor);
    glfwSetMouseButtonCallback(w.window, &seen_button);
    glfwSetScrollCallback(w.window, &seen_scroll);
    glfwSetKeyCallback(w.window, &seen_key);
    glfwSetCharCallback(w.window, &seen_char);
    glfwSetWindowFocusCallback(w.window, &seen_focus);
    glfwSetCursorEnterCallback(w.window, &seen_enter);
    glfwSetFramebufferSizeCallback(w.window, &seen_size);
    glfwSetWindowRefreshCallback(w.window, &seen_refresh);

    IMGUI_CHECKVERSION();
    w.ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is saved between runs
    io.LogFilename = nullptr;
    // A steady text cursor: a blinking one would need frames while nothing happens.
    io.ConfigInputTextCursorBlink = false;
    ImGui_ImplGlfw_InitForOpenGL(w.window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    // In front of the toolkit's, which the queue calls.
    glfwSetKeyCallback(w.window, &on_key);
    glfwSetCharCallback(w.window, &on_char);
    w.backends_up = true;
    g_gl_ready = true;

    // The application: fonts, theme (the window system reports no theme of its
    // own here, so the fallback is dark), state, warm-up, start action. The model's
    // own texts name every character its pages draw beyond the base ranges.
    for (const ModelEntry& entry : model_registry()) want_glyphs(entry.json);
    install_fonts(w.ctx);
    w.applied_dark = resolve_theme(options.theme, true);
    apply_theme(w.applied_dark);
    start_warm_up();
    w.app = make_app_state(options, w.applied_dark, &wake_window);
    w.settle_frames = 3;
    return true;
}

bool AppWindow::frame() {
    using clock = std::chrono::steady_clock;
    Impl& w = *impl_;
    if (w.window == nullptr || !w.app) return false;
    DesktopApp& app = *w.app;
    if (w.animating || w.settle_frames > 0)
        glfwPollEvents();
    else
        // Nothing moves: sleep until input or a job's message arrives. The timeout
        // only bounds how long one call blocks; waking draws nothing by itself.
        glfwWaitEventsTimeout(0.5);
    if (g_close_signal != 0) glfwSetWindowShouldClose(w.window, GLFW_TRUE);
    if (glfwWindowShouldClose(w.window) != GLFW_FALSE) return false;
    if (g_input_seen.exchange(false)) w.settle_frames = std::max(w.settle_frames, 3);
    const bool job_news = app.jobs->pending() > 0;
    if (job_news || w.applied_dark != app.dark) w.settle_frames = std::max(w.settle_frames, 3);
    if (!w.animating && w.settle_frames == 0) return true;
    const clock::time_point frame_start = clock::now();

    if (w.applied_dark != app.dark) {
        w.applied_dark = app.dark;
        apply_theme(w.applied_dark);
    }
    if (fonts_outdated()) {
        // Characters met in the last frame: bake them and upload the new atlas.
        install_fonts(w.ctx);
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        release_font_pixels();
    }
    ImGui_ImplOpenGL3_NewFrame();
    if (!w.fonts_uploaded) {
        // The renderer uploaded the atlas in NewFrame; its pixels are not needed here.
        w.fonts_uploaded = true;
        release_font_pixels();
    }
    deliver_input(w.window);
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    update(app, w.nav, w.title);
    // Figures the page now shows at another size are drawn again at it.
    start_rerasterize(app);
    want_state_glyphs(app);
    if (fonts_outdated()) w.settle_frames = std::max(w.settle_frames, 2);
    ImGui::Render();
    int fb_w = 0, fb_h = 0;
    glfwGetFramebufferSize(w.window, &fb_w, &fb_h);
    glViewport(0, 0, fb_w, fb_h);
    const ImVec4 clear = ImGui::ColorConvertU32ToFloat4(palette_for(app.dark).bg);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (w.keep_frames && fb_w > 0 && fb_h > 0) {
        RgbaImage& shot = w.last_frame;
        shot.width = uint32_t(fb_w);
        shot.height = uint32_t(fb_h);
        shot.pixels.resize(size_t(fb_w) * size_t(fb_h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, fb_w, fb_h, GL_RGBA, GL_UNSIGNED_BYTE, shot.pixels.data());
        // GL rows run from the bottom.
        const size_t row = size_t(fb_w) * 4;
        for (size_t y = 0; y < size_t(fb_h) / 2; ++y)
            std::swap_ranges(shot.pixels.begin() + std::ptrdiff_t(y * row),
                             shot.pixels.begin() + std::ptrdiff_t((y + 1) * row),
                             shot.pixels.begin() + std::ptrdiff_t((size_t(fb_h) - 1 - y) * row));
    }
    glfwSwapBuffers(w.window);
    ++w.frames_drawn;
    // A job's result replaced the page's figures: give the freed memory back.
    if (job_news) malloc_trim(0);
    if (w.settle_frames > 0) --w.settle_frames;
    // Input still queued is read in the frames that follow.
    if (!g_input_queue.empty()) w.settle_frames = std::max(w.settle_frames, 2);

    // Keys and buttons held down repeat and drag by the toolkit's clock, which
    // needs frames; so does the spinner of a running computation.
    const ImGuiIO& io = ImGui::GetIO();
    const bool key_down = std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool d) { return d; });
    const CapabilityPage* page = app.capability_page();
    w.animating = (page != nullptr && page->busy) || ImGui::IsAnyMouseDown() || key_down;
    // About 60 frames a second where the buffer swap does not wait.
    const auto spent = clock::now() - frame_start;
    if ((w.animating || w.settle_frames > 0) && spent < std::chrono::milliseconds(15))
        std::this_thread::sleep_for(std::chrono::milliseconds(15) - spent);
    return true;
}

void AppWindow::close() {
    Impl& w = *impl_;
    // The state goes first: its textures need the context.
    w.app.reset();
    g_input_queue.clear();
    if (w.backends_up) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        w.backends_up = false;
    }
    g_gl_ready = false;
    if (w.ctx != nullptr) {
        ImGui::DestroyContext(w.ctx);
        w.ctx = nullptr;
    }
    if (w.window != nullptr) {
        glfwDestroyWindow(w.window);
        w.window = nullptr;
    }
    if (w.glfw_up) {
        glfwTerminate();
        w.glfw_up = false;
    }
}

int run_app_window(const LaunchOptions& options, std::string& error) {
    {
        AppWindow window;
        if (!window.open(options, error)) return 1;
        while (window.frame()) {
        }
    }
    // Computations still running would meet the process's static data being torn
    // down; end at once instead (nothing is saved anyway).
    if (running_job_threads() > 0) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

}  // namespace desktop
