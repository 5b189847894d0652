// Figure rasterisation: an SVG document of the figure generator made safe to
// draw (numbers bounded, long straight paths clipped, dark-theme greys) and
// rendered with the three embedded DejaVu faces into a straight-alpha RGBA image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct RgbaImage {
    uint32_t width = 0;   // 1 to 4096
    uint32_t height = 0;  // 1 to 4096
    std::vector<uint8_t> pixels;  // rows from the top, R G B A, straight alpha
};

inline constexpr uint32_t kMaxImageSide = 4096;

// The document rendered at `scale`; nothing when it cannot be parsed or built.
std::optional<RgbaImage> rasterize_svg(std::string_view svg, bool dark, float scale);

// The rewriting steps, exposed for their tests.
std::string sanitize_attributes(std::string_view svg);
std::string sanitize_svg_numbers(std::string_view value);
void svg_number(std::string& token, std::string& out);
std::string format_svg_number(double x);
std::string clip_path_data(std::string_view d);
std::string dark_theme_colours(std::string text);

}  // namespace desktop
