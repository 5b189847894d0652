// The formula typesetter.
//
// A capability's equation and conditions come as formula trees in the model
// JSON: a node is a JSON array whose first element is its tag, e.g. the
// condition "V > 0" is ["g", [["i","V"], ["o",">"], ["n","0"]]]. The trees are
// validated, laid out into boxes of paint items and painted anew every frame;
// nothing is cached between frames.
//
//   tag  arguments                                     meaning
//   g    [nodes]                                       row, with mathematical spacing
//   i k  text                                          identifier (italic), bold identifier
//   n o p r  text                                      number, operator, punctuation, roman text
//   t    text                                          prose text
//   s    ems                                           horizontal space
//   _ ^  base, script                                  subscript, superscript
//   ^_   base, subscript, superscript                  both scripts
//   f    numerator, denominator [, 0 = no rule]        fraction
//   q    radicand [, index]                            root
//   d    opening, closing, body                        delimited group
//   a    kind, body                                    accent (hat bar vec dot ddot ring; else a wave)
//   L    operator, lower or null, upper or null        big operator
//   m    [[cells]], opening, closing [, "l"|"rl"|...]  matrix
//
// Geometry is in points, x to the right and y downward; a box's baseline is at
// y = 0, so it reaches from -ascent to +descent.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <imgui.h>

#include "fonts.h"
#include "json.h"

namespace desktop {

// ---- laid-out boxes

// One single-line run of text: top-left corner at (x, y), drawn with `font` at `size`.
struct MathText {
    float x = 0, y = 0;
    ImFont* font = nullptr;
    float size = 0;
    float width = 0;
    std::string text;
};
struct MathRect {  // filled rectangle between two corners
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct MathPolyline {  // open stroked line
    std::vector<ImVec2> points;
    float stroke = 0;
};
struct MathDisc {  // filled circle
    float cx = 0, cy = 0, r = 0;
};
struct MathRing {  // circle outline
    float cx = 0, cy = 0, r = 0, stroke = 0;
};
using MathItem = std::variant<MathText, MathRect, MathPolyline, MathDisc, MathRing>;

struct MathBox {
    std::vector<MathItem> items;  // relative to the left end of the baseline
    float width = 0;
    float ascent = 0;
    float descent = 0;
    bool single_letter = false;  // the box of an identifier of exactly one character
};

struct MathStyle {
    float font_size = 21;
    float base_size = 21;       // smaller sizes never fall below half of it
    bool display_style = true;  // top of an equation: larger fractions and operators
};

struct MathContext {
    const FontSet& fonts;
};

// ---- layout

MathBox layout_formula(const MathContext& ctx, const qn::Json& node, const MathStyle& style);
// Places `child` with its origin at (dx, dy) in the parent's frame; the parent's
// width is not touched.
void append_box(MathBox& parent, MathBox&& child, float dx, float dy);
// ["g", items]
qn::Json row_node(std::vector<qn::Json> items);
// The fault text of a malformed space node.
std::string_view space_error_text();

MathBox layout_text_run(const FontSet& fonts, std::string_view text, FontFamily family, float size);
MathBox layout_row(const MathContext& ctx, std::span<const qn::Json> elements, const MathStyle& style);
MathBox layout_fraction(const MathContext& ctx, const qn::Json& numerator, const qn::Json& denominator, bool rule,
                        const MathStyle& style);
MathBox layout_scripts(const MathContext& ctx, const qn::Json& base, const qn::Json* subscript,
                       const qn::Json* superscript, const MathStyle& style);

MathBox layout_delimiter(const FontSet& fonts, std::string_view delimiter, float ascent, float descent, float size);
MathBox layout_fenced(const FontSet& fonts, std::string_view opening, std::string_view closing, MathBox body,
                      float size);
MathBox layout_root(const MathContext& ctx, const qn::Json& radicand, const qn::Json* index, const MathStyle& style);
MathBox layout_accent(const MathContext& ctx, std::string_view kind, const qn::Json& body, const MathStyle& style);
MathBox layout_big_operator(const MathContext& ctx, std::string_view op, const qn::Json& lower, const qn::Json& upper,
                            const MathStyle& style);
MathBox layout_matrix(const MathContext& ctx, const qn::Json& rows, std::string_view opening,
                      std::string_view closing, std::string_view alignment, float size, float base_size);

// Lays the node out with the current context's fonts in display style at `size`.
MathBox layout_in_font_context(const qn::Json& node, float size);

// ---- validation and the self-test's probe

// The sizes at which pages draw an equation and a condition, in points.
inline constexpr float kEquationSize = 21.0f;
inline constexpr float kConditionSize = 15.5f;

// Nothing when the tree is well-formed, else the text of its first fault, depth first.
std::optional<std::string> validate_formula(const qn::Json& node);

struct MathMeasure {
    float width = 0, ascent = 0, descent = 0;
};
struct ProbeResult {
    std::optional<MathMeasure> measure;  // set on success
    std::string fault;                   // the failure text otherwise
    bool ok() const { return measure.has_value(); }
};
// Validates the tree and lays it out at `size` (display style); accepts a box that
// is finite and not empty.
ProbeResult typeset_probe(const FontSet& fonts, const qn::Json& node, float size);

// A GUI context without a window: the fonts are installed and built and one frame
// is open for as long as it lives, so formulas can be laid out and measured. The
// context that was current before is current again afterwards. The toolkit's
// current context is process-wide: use it on the thread that owns the GUI, or
// where no window exists (the self-test), never beside a running window on
// another thread. fonts() is empty when the atlas could not be built.
class HeadlessMath {
public:
    HeadlessMath();
    ~HeadlessMath();
    HeadlessMath(const HeadlessMath&) = delete;
    HeadlessMath& operator=(const HeadlessMath&) = delete;

    const FontSet& fonts() const { return fonts_; }
    ProbeResult probe(const qn::Json& node, float size) const { return typeset_probe(fonts_, node, size); }

private:
    ImGuiContext* previous_ = nullptr;
    ImGuiContext* ctx_ = nullptr;
    bool frame_open_ = false;
    FontSet fonts_;
};

// ---- painting and widgets (main thread, inside a frame)

// Paints the items moved by origin (y is the baseline) in one colour.
void paint_math_box(ImDrawList* painter, ImVec2 origin, std::span<const MathItem> items, ImU32 colour);

// One styled run of an equation's plain-text form: style 0 plain, 1 superscript, 2 subscript.
struct EquationRunView {
    std::string_view text;
    unsigned style = 0;
};

// The lines of an equation in a region `available` points wide: the whole tree
// at 21 points when it fits, otherwise its segments between wide spaces filled
// greedily into lines, each shrunk (to 70 % at the least) when still too wide.
std::vector<MathBox> layout_formula_lines(const FontSet& fonts, const qn::Json& math, float available);
// A condition at 15.5 points, once shrunk (to 11.625 at the least) when it does not fit.
MathBox layout_condition(const FontSet& fonts, const qn::Json& tree, float available);

// The equation widget: the typeset equation, broken into lines at its wide spaces
// and shrunk when it does not fit the available width; the plain-text runs when
// the tree is missing or malformed.
void draw_formula(const qn::Json* math, std::span<const EquationRunView> runs, ImU32 colour);

// One line of a conditions list: a bullet, then the typeset tree (shrunk to fit,
// never broken) or, without a tree, the condition's text.
void condition_row(ImU32 formula_colour, ImU32 bullet_colour, const qn::Json* tree, const qn::Json& text);

}  // namespace desktop
