// Figure rasterisation: the rewriting of documents and the rendering itself.
#include <string>

#include <unistd.h>

#include <cstdio>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "raster.h"

namespace {

using desktop::rasterize_svg;

// Tests the figure renderer at two levels. The first tests call the text rewriting steps alone:
// bounding attribute numbers, clipping path data, formatting numbers and swapping colours for the
// dark theme. The later ones hand whole SVG documents to rasterize_svg and read the size and RGBA
// bytes that come back, mostly through a helper that counts pixels with some alpha. The last test
// asks fontconfig which faces it would pick, and has to render a figure first because that is what
// fills the font configuration it inspects.
std::string attr(const std::string& name, const std::string& value, char before = ' ') {
    return std::string("<rect") + before + name + "=\"" + value + "\"/>";
}

TEST(RasterRewrite, BoundedAttributeValues) {
    struct Case {
        std::string in, out;
    };
    // Coordinates are held to the range -100000 to 100000, number by number inside a value:
    // "5-300000" is read as 5 and -300000, so only its second half changes. A number too large for
    // a double becomes 0, and text that is no plain number, such as "1.2.3", stays as written.
    // Names outside the bounded set keep their values, and so does a name that follows a tab
    // instead of a space.
    const Case cases[] = {
        {attr("width", "200000"), attr("width", "100000")},
        {attr("r", "-250000.5"), attr("r", "-100000")},
        {attr("x", "1e999"), attr("x", "0")},
        {attr("x1", "-7e5"), attr("x1", "-100000")},
        {attr("cx", "1.2.3"), attr("cx", "1.2.3")},
        {attr("height", "abc"), attr("height", "abc")},
        {attr("y", "5-300000"), attr("y", "5-100000")},
        {attr("stroke-width", "900000"), attr("stroke-width", "900000")},
        {attr("font-size", "900000"), attr("font-size", "900000")},
        {attr("data-x", "900000"), attr("data-x", "900000")},
        {attr("x", "900000", '\t'), attr("x", "900000", '\t')},
        {attr("points", "0,0 5e5,3"), attr("points", "0,0 100000,3")},
        {"<rect x=\"900000", "<rect x=\"900000"},  // no closing quote: the rest as written
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::sanitize_attributes(c.in), c.out) << c.in;
}

TEST(RasterRewrite, PathClipping) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In these cases x is kept between -4000 and 4520. The first line is cut at 4520 of 10000, a
    // share of 0.452, so its y becomes 100 * 0.452 = 45.2. A line wholly outside leaves only
    // "M0,0", and one that comes back in resumes at the border point. Paths with curves are not
    // cut, only their numbers bounded, and a path with a missing coordinate comes back as it was.
    const Case cases[] = {
        {"M0,0 L10000,100", "M0,0 L4520,45.2"},
        {"M5000,5000 L6000,6000", "M0,0"},
        {"M-5000,10 L100,10", "M-4000,10 L100,10"},
        {"M 0 0 5000 0", "M0,0 L4520,0"},
        {"M0,0 L100,100 L2000,2000", "M0,0 L100,100 L2000,2000"},
        {"M0,0 C5000,0 0,0 1,1", "M0,0 C5000,0 0,0 1,1"},
        {"M0,0 C500000,0 0,0 1,1", "M0,0 C100000,0 0,0 1,1"},
        {"M0,0 L5000", "M0,0 L5000"},
        {"M0,0 L5000,0 L6000,0 L100,0", "M0,0 L4520,0 L100,0"},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::clip_path_data(c.in), c.out) << c.in;
}

TEST(RasterRewrite, NumberFormatting) {
    // Two decimals at most, with trailing zeros dropped. 0.125 is an exact tie and goes to the
    // even digit, 0.12; the double nearest 1.005 lies just below it, so it gives 1.00 and then
    // "1". The sign of a small negative number survives as "-0".
    const std::pair<double, const char*> cases[] = {
        {4520, "4520"}, {45.2, "45.2"}, {0.125, "0.12"}, {1.005, "1"}, {-0.001, "-0"}, {100000, "100000"}, {0, "0"}};
    for (auto [x, text] : cases) EXPECT_EQ(desktop::format_svg_number(x), text) << x;
}

TEST(RasterRewrite, DarkThemeGreys) {
    // Matching is on the lower-case spelling, so #8A8794 stays, while the two alpha digits after a
    // matched colour are carried over unchanged.
    EXPECT_EQ(desktop::dark_theme_colours("fill:#8a879455;stroke:#8A8794;x:#85828f;y:#7f7c8a"),
              "fill:#a19eac55;stroke:#8A8794;x:#b4b1bf;y:#b9b6c4");
    EXPECT_EQ(desktop::dark_theme_colours(".qnp-lg{fill:#ffffff}"), ".qnp-lg{fill:#1d1c25}");  // the legend ground
    // The marker text's pink, lighter on the dark ground, its translucent forms with it.
    EXPECT_EQ(desktop::dark_theme_colours(".qnp-c{stroke:#e0306f}.qnp-b{fill:#e0306f99}"),
              ".qnp-c{stroke:#ec5a8c}.qnp-b{fill:#ec5a8c99}");
    // The marker text's deeper pink on white takes the same lighter pink.
    EXPECT_EQ(desktop::dark_theme_colours(".qnp-mk{fill:#d42a66}"), ".qnp-mk{fill:#ec5a8c}");
}

// The viewBox equals the width and height, so one user unit is one pixel at scale 1 and two at
// scale 2. The pixel regions in the tests below depend on these text positions and on the stroke
// at y 300.
const char* kFigure =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340" width="520" height="340">)"
    R"(<style>.t{font-family:monospace;font-size:40px;fill:#000}.s{font-family:sans-serif;font-size:40px}</style>)"
    R"(<text class="t" x="10" y="60">Mach 2.00</text>)"
    R"(<text class="s" x="10" y="160" font-weight="bold">Lift</text>)"
    R"(<path d="M0,300 L520,300" stroke="#8a8794" stroke-width="4"/></svg>)";

// Counts pixels whose alpha is not zero, whatever their colour. The right and bottom edges are
// exclusive and clipped to the image, so a region larger than the image is allowed.
size_t painted(const desktop::RgbaImage& img, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    size_t n = 0;
    for (uint32_t y = y0; y < y1 && y < img.height; ++y)
        for (uint32_t x = x0; x < x1 && x < img.width; ++x) n += img.pixels[(y * img.width + x) * 4 + 3] != 0;
    return n;
}

TEST(Rasterize, TextIsDrawnWithTheEmbeddedFaces) {
    auto img = rasterize_svg(kFigure, false, 2.0f);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1040u);
    EXPECT_EQ(img->height, 680u);
    // The loops below index the buffer directly, so a wrong size has to stop the test here.
    ASSERT_EQ(img->pixels.size(), 1040u * 680u * 4u);
    EXPECT_GT(painted(*img, 0, 40, 600, 130), 500u);    // the monospace line
    EXPECT_GT(painted(*img, 0, 240, 300, 330), 200u);   // the bold line
    // The region ends at row 500 because the stroke, at y 300 and 4 units wide, covers rows 596 to
    // 604 at scale 2.
    EXPECT_EQ(painted(*img, 700, 0, 1040, 500), 0u);    // nothing drawn there
    // The last pixel of the image: row 679, column 1039, four bytes each. All four bytes must be
    // zero, so an untouched pixel carries no background colour.
    const uint8_t* corner = &img->pixels[(679 * 1040 + 1039) * 4];
    EXPECT_EQ(corner[0] + corner[1] + corner[2] + corner[3], 0);
    // The monospace text is set in DejaVu Sans Mono: its nine glyphs have one
    // advance each (0.602 em), so the line ends near 10 + 9 * 24.08 user units.
    uint32_t right = 0;
    // Finds the rightmost painted column, looking only at the rows of the monospace line so that
    // the other text and the stroke can't widen it.
    for (uint32_t y = 40; y < 130; ++y)
        for (uint32_t x = 0; x < 1040; ++x)
            if (img->pixels[(y * 1040 + x) * 4 + 3]) right = std::max(right, x);
    // Halving turns pixels at scale 2 into user units. The expected end is 10 + 216.72 = 226.72,
    // and the tolerance of half an advance leaves room for the blank edge of the last glyph.
    EXPECT_NEAR(right / 2.0, 10 + 9 * 24.08, 12.0);
}

TEST(Rasterize, StraightAlphaAndDarkTheme) {
    const char* doc = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
                      R"(<rect x="0" y="0" width="4" height="4" fill="#8a8794" fill-opacity="0.5"/></svg>)";
    auto light = rasterize_svg(doc, false, 1.0f);
    auto dark = rasterize_svg(doc, true, 1.0f);
    ASSERT_TRUE(light && dark);
    // With straight alpha the red byte keeps the full 0x8a, which is 138, at half opacity.
    // Premultiplied bytes would give about 69 here.
    EXPECT_NEAR(light->pixels[0], 0x8a, 1);
    EXPECT_NEAR(light->pixels[3], 128, 1);
    EXPECT_NEAR(dark->pixels[0], 0xa1, 1);
}

TEST(Rasterize, SizesAndFailures) {
    EXPECT_FALSE(rasterize_svg("", false, 1.0f));
    EXPECT_FALSE(rasterize_svg("<svg", false, 1.0f));
    auto at1 = rasterize_svg(kFigure, false, 1.0f);
    ASSERT_TRUE(at1);
    EXPECT_EQ(at1->width, 520u);
    EXPECT_EQ(at1->height, 340u);
    // 3000 * 2 = 6000 is cut to 4096, while the height stays 10 * 2 = 20: the cap on one side does
    // not shrink the other.
    auto wide = rasterize_svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="3000" height="10"/>)", false, 2.0f);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 4096u);
    EXPECT_EQ(wide->height, 20u);
    // A scale of zero still gives an image, one transparent pixel, because each side is at least
    // 1.
    auto zero = rasterize_svg(kFigure, false, 0.0f);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->width, 1u);
    EXPECT_EQ(zero->height, 1u);
    EXPECT_EQ(zero->pixels, std::vector<uint8_t>(4, 0));
}

TEST(Rasterize, ExternalResourcesAreNotLoaded) {
    // An opaque picture on disk, referred to by absolute and relative addresses.
    char dir[] = "/tmp/quelon-raster-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why dir is an array and not a
    // pointer to a literal.
    ASSERT_TRUE(mkdtemp(dir));
    const std::string png = std::string(dir) + "/red.png";
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    for (const std::string& href : {"file://" + png, png, std::string("red.png")}) {
        const std::string doc = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
                                R"( width="8" height="8"><image xlink:href=")" +
                                href + R"(" width="8" height="8"/></svg>)";
        auto img = rasterize_svg(doc, false, 1.0f);
        ASSERT_TRUE(img) << href;
        // The document itself must render; only the picture is left out, so the result is an image
        // with nothing painted.
        EXPECT_EQ(painted(*img, 0, 0, 8, 8), 0u) << href;
    }
    // rmdir removes only an empty directory, so the file goes first.
    std::remove(png.c_str());
    rmdir(dir);
}

// Returns the family fontconfig settles on for a request, with " Bold" added when the matched face
// is at least bold, since both weights share one family name. The result is empty if nothing
// matched.
std::string matched_family(const char* family, int weight = FC_WEIGHT_REGULAR) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(p, FC_WEIGHT, weight);
    // Both substitutions have to run before the match: the first applies the configuration's
    // rules, such as aliases for generic names, and the second fills in the properties still
    // unset.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    std::string out;
    FcChar8* name = nullptr;
    // The name points into the matched pattern, so it is copied into out before that pattern is
    // destroyed.
    if (m && FcPatternGetString(m, FC_FAMILY, 0, &name) == FcResultMatch) out = reinterpret_cast<char*>(name);
    int w = 0;
    if (m && FcPatternGetInteger(m, FC_WEIGHT, 0, &w) == FcResultMatch && w >= FC_WEIGHT_BOLD) out += " Bold";
    if (m) FcPatternDestroy(m);
    FcPatternDestroy(p);
    return out;
}

TEST(Rasterize, FigureFontsAreTheThreeEmbeddedFaces) {
    ASSERT_TRUE(rasterize_svg(kFigure, false, 1.0f));  // builds the font database
    FcConfig* config = FcConfigGetCurrent();
    // The font sets belong to the configuration and must not be freed here.
    FcFontSet* app = FcConfigGetFonts(config, FcSetApplication);
    FcFontSet* sys = FcConfigGetFonts(config, FcSetSystem);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->nfont, 3);
    EXPECT_TRUE(!sys || sys->nfont == 0);
    // There is no serif face among the three, so serif falls back to DejaVu Sans, as does a family
    // nobody has heard of.
    const std::pair<const char*, const char*> generic[] = {
        {"serif", "DejaVu Sans"},           {"sans-serif", "DejaVu Sans"},
        {"monospace", "DejaVu Sans Mono"},  {"Some Unknown Face", "DejaVu Sans"},
    };
    for (auto [family, face] : generic) EXPECT_EQ(matched_family(family), face) << family;
    EXPECT_EQ(matched_family("sans-serif", FC_WEIGHT_BOLD), "DejaVu Sans Bold");
}

}  // namespace
