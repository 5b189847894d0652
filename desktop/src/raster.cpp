/*
 * Turns SVG text into RGBA pixels whose colours are not premultiplied by alpha. rasterize_svg
 * drives the work: it bounds the numbers in geometry attributes, swaps colours for the dark theme
 * if asked, makes sure the figure fonts are set up, and then lets librsvg draw on a cairo surface
 * that it copies out. Paths made only of absolute moves and lines are cut at a large rectangle,
 * while other paths merely have their numbers clamped. The text steps keep no state between calls;
 * the font setup runs once and changes the fontconfig configuration of the whole process.
 */
#include "raster.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include "data.h"
#include "figures_metrics.h"
#include "num.h"
#include "restrict_warning.h"

// Each font is a pair of symbols for its first byte and the byte past its last; their difference
// is the size.
extern "C" const unsigned char desktop_dejavusans_ttf[];
extern "C" const unsigned char desktop_dejavusans_ttf_end[];
extern "C" const unsigned char desktop_dejavusans_bold_ttf[];
extern "C" const unsigned char desktop_dejavusans_bold_ttf_end[];
extern "C" const unsigned char desktop_dejavusansmono_ttf[];
extern "C" const unsigned char desktop_dejavusansmono_ttf_end[];

namespace desktop {

namespace {

constexpr double kNumberBound = 100000.0;
// A path whose coordinates all lie within this distance of zero is left as it is. Each edge of the
// clip rectangle lies farther out, so such a path would have nothing to cut.
constexpr double kPathThreshold = 3000.0;
constexpr double kClipXMin = -4000.0, kClipXMax = 4520.0, kClipYMin = -4000.0, kClipYMax = 4340.0;

constexpr std::array<std::string_view, 15> kRewritten{"d",  "x",  "y",  "r",  "cx", "cy",    "x1",     "y1",
                                                      "x2", "y2", "rx", "ry", "width", "height", "points"};

// The colon is not included, so a prefixed attribute name is read only from after its prefix.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------- numbers

std::string format_svg_number(double x) {
    // The largest double has 309 digits before the point; with sign, point and two decimals it
    // still fits, so the conversion cannot run out of room.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
    std::string s(buf, res.ptr);
    // Zeros are dropped only behind a decimal point: "12.50" becomes "12.5" and "3.00" becomes
    // "3", while "100.00" keeps the zeros of its whole part.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s.empty() || s == "-") return "0";
    return s;
}

// Writes the collected number to out and empties the token for the next one. Values within the
// bound, and tokens that do not parse, are copied letter for letter and keep their precision;
// 250000 becomes 100000.
void svg_number(std::string& token, std::string& out) {
    if (token.empty()) return;
    std::optional<double> v = qn::parse_decimal_text(token);
    // NaN fails this comparison and reaches the branch that writes 0.
    if (!v || std::fabs(*v) <= kNumberBound) {
        out += token;
    } else if (!std::isfinite(*v)) {
        out += '0';
    } else {
        out += format_svg_number(std::clamp(*v, -kNumberBound, kNumberBound));
    }
    token.clear();
}

std::string sanitize_svg_numbers(std::string_view value) {
    std::string out, token;
    out.reserve(value.size());
    for (char c : value) {
        if (is_digit(c) || c == '.') {
            token += c;
        } else if (c == '+' || c == '-') {
            // A sign starts a number or belongs to an exponent; otherwise it ends the number
            // before it. In "M10-250000" the 10 is written, the minus is copied directly and
            // 250000 is clamped, giving "M10-100000".
            if (token.empty() || token.back() == 'e' || token.back() == 'E') {
                token += c;
            } else {
                svg_number(token, out);
                out += c;
            }
        } else if (c == 'e' || c == 'E') {
            // Without digits before it, an "e" is an ordinary letter and is copied.
            if (!token.empty()) {
                token += c;
            } else {
                out += c;
            }
        } else {
            svg_number(token, out);
            out += c;
        }
    }
    // The last number may have no character after it to end it.
    svg_number(token, out);
    return out;
}

// ---------------------------------------------------------------- path clipping

namespace {

// Coordinates are kept as one flat list, x and y in turn for the letters M and L.
struct PathCommand {
    char letter;
    std::vector<double> numbers;
};

// Clips the segment p0 -> p1 to the clip rectangle; false when it misses.
bool clip_segment(double x0, double y0, double x1, double y1, double& t0, double& t1) {
    return qn::clip_segment_to_rect(x0, y0, x1, y1, kClipXMin, kClipYMin, kClipXMax, kClipYMax, t0, t1);
}

bool inside_clip(double x, double y) { return x >= kClipXMin && x <= kClipXMax && y >= kClipYMin && y <= kClipYMax; }

void write_point(std::string& out, char letter, double x, double y) {
    out += letter;
    out += format_svg_number(x);
    out += ',';
    out += format_svg_number(y);
    out += ' ';
}

}  // namespace

QN_RESTRICT_WARNING_OFF
std::string clip_path_data(std::string_view d) {
    // Reads the whole path before deciding anything, because a single unsupported command rules
    // out clipping for all of it.
    std::vector<PathCommand> commands;
    bool clippable = true;
    std::string number;
    auto end_number = [&] {
        if (number.empty()) return;
        std::optional<double> v = qn::parse_decimal_text(number);
        // A number before the first command letter belongs to nothing, so it rules out clipping
        // just as an unreadable one does.
        if (!v || commands.empty())
            clippable = false;
        else
            commands.back().numbers.push_back(*v);
        number.clear();
    };
    for (char c : d) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // The letter "e" is no path command but part of an exponent.
        if (letter && c != 'e' && c != 'E') {
            end_number();
            commands.push_back({c, {}});
        } else if (c == 'e' || c == 'E') {
            number += c;
        } else if (c == ' ' || c == ',') {
            end_number();
        } else if (c == '-') {
            // A minus also separates numbers: "10-5" is read as 10 and -5, whereas "1e-5" stays
            // one number.
            if (number.empty() || number.back() == 'e' || number.back() == 'E') {
                number += c;
            } else {
                end_number();
                number = "-";
            }
        } else {
            number += c;
        }
    }
    end_number();
    // Curves, arcs, closing and lower-case relative commands all end up here, since the clipping
    // below handles only absolute points in pairs.
    for (const PathCommand& cmd : commands)
        if ((cmd.letter != 'M' && cmd.letter != 'L') || cmd.numbers.size() % 2 != 0) clippable = false;
    if (!clippable) return sanitize_svg_numbers(d);

    bool beyond = false;
    // The negated comparison counts NaN as beyond the threshold.
    for (const PathCommand& cmd : commands)
        for (double v : cmd.numbers)
            if (!(std::fabs(v) <= kPathThreshold)) beyond = true;
    if (!beyond) return std::string(d);

    std::string out;
    bool has_prev = false, has_written = false;
    // px, py is the previous point of the input, even when it lies outside; wx, wy is the last
    // point written, which may be a cut point on the border.
    double px = 0, py = 0, wx = 0, wy = 0;
    for (const PathCommand& cmd : commands) {
        for (size_t i = 0; i + 1 < cmd.numbers.size(); i += 2) {
            double x = cmd.numbers[i], y = cmd.numbers[i + 1];
            // Further pairs after an M are lines, as SVG defines. A path that starts with L has no
            // point to draw from, so its first pair counts as a move.
            bool move = (cmd.letter == 'M' && i == 0) || !has_prev;
            if (move) {
                has_written = false;
                // A start outside is not written; the first segment that enters the rectangle
                // brings its own move.
                if (inside_clip(x, y)) {
                    write_point(out, 'M', x, y);
                    has_written = true;
                    wx = x;
                    wy = y;
                }
            } else {
                double t0, t1;
                // t0 and t1 are the visible share of the segment. For "M0,0 L8000,0 L8000,100
                // L0,100" the first line is cut at 0.565, the second misses, and the third enters
                // at 0.435, giving "M0,0 L4520,0 M4520,100 L0,100".
                if (clip_segment(px, py, x, y, t0, t1)) {
                    double sx = px + t0 * (x - px), sy = py + t0 * (y - py);
                    double ex = px + t1 * (x - px), ey = py + t1 * (y - py);
                    // Moves only where the pen is not already at the start of the visible part, so
                    // connected lines stay one subpath.
                    if (!(has_written && wx == sx && wy == sy)) write_point(out, 'M', sx, sy);
                    write_point(out, 'L', ex, ey);
                    has_written = true;
                    wx = ex;
                    wy = ey;
                }
            }
            // The uncut point is kept, so the next segment has its true direction.
            px = x;
            py = y;
            has_prev = true;
        }
    }
    std::string_view trimmed = trim_unicode(out);
    // When nothing is visible, a lone move remains, which keeps the attribute filled and draws no
    // line.
    return trimmed.empty() ? std::string("M0,0") : std::string(trimmed);
}
QN_RESTRICT_WARNING_ON

// ---------------------------------------------------------------- attribute pass

std::string sanitize_attributes(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    size_t pos = 0;
    while (true) {
        // Only double-quoted values with no blank around the equals sign are found; everything
        // else is copied unchanged.
        size_t eq = svg.find("=\"", pos);
        if (eq == std::string_view::npos) break;
        size_t name_start = eq;
        while (name_start > pos && is_name_char(svg[name_start - 1])) --name_start;
        size_t value_start = eq + 2;
        size_t close = svg.find('"', value_start);
        // An unclosed value ends the loop, and the text from pos on is copied as it is.
        if (close == std::string_view::npos) break;
        out.append(svg.substr(pos, value_start - pos));
        std::string_view name = svg.substr(name_start, eq - name_start);
        std::string_view value = svg.substr(value_start, close - value_start);
        // The name must follow a blank and match in full, so "stroke-width" is not taken for
        // "width". The test for name_start > 0 comes first because it guards the index.
        bool rewritten = name_start > 0 && svg[name_start - 1] == ' ' &&
                         std::find(kRewritten.begin(), kRewritten.end(), name) != kRewritten.end();
        if (!rewritten)
            out.append(value);
        else if (name == "d")
            out += clip_path_data(value);
        else
            out += sanitize_svg_numbers(value);
        out += '"';
        pos = close + 1;
    }
    out.append(svg.substr(pos));
    return out;
}

std::string dark_theme_colours(std::string text) {
    // The figures' opaque legend ground and text halo (white) become the dark theme's card
    // colour; the pink of the first series and its marker text (a deeper pink on white, 4.9:1)
    // a lighter pink that reads on it (5.1:1 where the light theme's pink gives 3.9:1).
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSwaps{
        {{"#85828f", "#b4b1bf"},
         {"#7f7c8a", "#b9b6c4"},
         {"#8a8794", "#a19eac"},
         {"#ffffff", "#1d1c25"},
         {"#e0306f", "#ec5a8c"},
         {"#d42a66", "#ec5a8c"}}};
    // The pairs run one after another over the whole text. No new colour is the source of a later
    // pair, so nothing is swapped twice.
    for (auto [from, to] : kSwaps) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// ---------------------------------------------------------------- figure fonts

namespace {

// A font handed to fontconfig from memory: an anonymous memory file that stays
// open for the life of the process (FreeType opens it again by its /proc path).
bool add_memory_font(FcConfig* config, const char* name, const unsigned char* begin, const unsigned char* end) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return false;
    size_t size = static_cast<size_t>(end - begin);
    size_t done = 0;
    // A write may take only part of the data, so it goes on from where the last one stopped; zero
    // or an error gives up.
    while (done < size) {
        ssize_t n = write(fd, begin + done, size - done);
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    return FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

// Generic families, and DejaVu Sans for text whose families are all unknown.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// Builds the figure font database once and makes it the process's fontconfig
// configuration, so the SVG toolkit's text layout sees only these three faces.
void figure_font_db() {
    static std::once_flag once;
    // Concurrent first callers wait until the setup is done. A failed setup also counts as done:
    // it is not tried again, and the configuration already in effect stays.
    std::call_once(once, [] {
        FcConfig* config = FcConfigCreate();
        if (!config) return;
        bool ok = add_memory_font(config, "DejaVuSans.ttf", desktop_dejavusans_ttf, desktop_dejavusans_ttf_end) &&
                  add_memory_font(config, "DejaVuSans-Bold.ttf", desktop_dejavusans_bold_ttf,
                                  desktop_dejavusans_bold_ttf_end) &&
                  add_memory_font(config, "DejaVuSansMono.ttf", desktop_dejavusansmono_ttf,
                                  desktop_dejavusansmono_ttf_end);
        ok = ok && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontRules), FcTrue);
        if (!ok || !FcConfigSetCurrent(config)) {
            FcConfigDestroy(config);
            return;
        }
        FcConfigDestroy(config);  // the library holds its own reference now
    });
}

// Rounds up so that a partial pixel is kept: 340.2 at scale 1 gives 341. Zero, negative and NaN
// products give 1. The limit is tested before the cast, since converting a float too large for the
// integer type is undefined.
uint32_t pixel_side(float doc, float scale) {
    float p = std::ceil(doc * scale);
    if (!(p > 0.0f)) return 1;
    if (p > static_cast<float>(kMaxImageSide)) return kMaxImageSide;
    return static_cast<uint32_t>(p);
}

}  // namespace

std::optional<RgbaImage> rasterize_svg(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    std::string text = sanitize_attributes(svg);
    if (dark) text = dark_theme_colours(std::move(text));
    // Must come before rendering, when the text is laid out with the current fontconfig
    // configuration.
    figure_font_db();

    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    gdouble doc_w = 0, doc_h = 0;
    // Fails when the document gives no size that converts to pixels, such as percentages; the size
    // of the viewBox is used then, and without one there is no image.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &doc_w, &doc_h)) {
        gboolean has_w = FALSE, has_h = FALSE, has_box = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle box{};
        rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &w, &has_h, &h, &has_box, &box);
        if (!has_box) {
            g_object_unref(handle);
            return std::nullopt;
        }
        doc_w = box.width;
        doc_h = box.height;
    }
    RgbaImage img;
    img.width = pixel_side(static_cast<float>(doc_w), scale);
    img.height = pixel_side(static_cast<float>(doc_h), scale);
    // Starts as transparent black. The size is widened before multiplying so that it is not
    // computed in 32 bits.
    img.pixels.assign(static_cast<size_t>(img.width) * img.height * 4, 0);

    // A scale of zero or NaN skips drawing and returns a single transparent pixel.
    if (std::isfinite(scale) && scale > 0.0f) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(img.width), static_cast<int>(img.height));
        cairo_t* cr = cairo_create(surface);
        // The viewport below is in document units and this scale maps it to pixels. If pixel_side
        // capped a side, the drawing is cut there rather than shrunk.
        cairo_scale(cr, scale, scale);
        RsvgRectangle viewport{0, 0, doc_w, doc_h};
        bool rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
        if (error) g_error_free(error);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixels are read directly.
        cairo_surface_flush(surface);
        if (!rendered) {
            cairo_surface_destroy(surface);
            g_object_unref(handle);
            return std::nullopt;
        }
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (uint32_t y = 0; y < img.height; ++y) {
            // Cairo's rows may be padded, so they are found by stride, while the output rows are
            // packed tightly.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            uint8_t* out = img.pixels.data() + static_cast<size_t>(y) * img.width * 4;
            for (uint32_t x = 0; x < img.width; ++x) {
                // ARGB32 is a 32-bit value in native byte order with alpha on top, so shifts work
                // on any byte order.
                uint32_t p = row[x];
                uint32_t a = p >> 24;
                uint32_t c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
                if (a != 255) {
                    double fa = a / 255.0;
                    for (uint32_t& ch : c) {
                        // Undoes cairo's premultiplied alpha and rounds: alpha 51 with a stored 20
                        // gives 20 / 0.2 + 0.5, cut to 100. Alpha 0 is handled apart to avoid
                        // dividing by zero.
                        double v = a == 0 ? 0.0 : ch / fa + 0.5;
                        ch = static_cast<uint32_t>(std::min(255.0, std::max(0.0, v)));
                    }
                }
                out[4 * x + 0] = static_cast<uint8_t>(c[0]);
                out[4 * x + 1] = static_cast<uint8_t>(c[1]);
                out[4 * x + 2] = static_cast<uint8_t>(c[2]);
                out[4 * x + 3] = static_cast<uint8_t>(a);
            }
        }
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    return img;
}

}  // namespace desktop
