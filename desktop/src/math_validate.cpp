// Checking formula trees before they are laid out, and the self-test's probe.
#include <charconv>
#include <cmath>

#include "data.h"
#include "fonts.h"
#include "math.h"
#include "math_text.h"

namespace desktop {

using math_detail::node_tag;

namespace {

using Fault = std::optional<std::string>;

// Also serves known tags with a wrong argument count. The count leaves out the tag, so ["f", x]
// gives "unknown node f with 1 arguments".
Fault unknown_node(const std::string& tag, size_t n) {
    return "unknown node " + tag + " with " + std::to_string(n) + " arguments";
}
Fault text_fault(const std::string& tag) { return tag + ": text"; }

// Walks the tree depth first and returns the first fault it meets, or an empty optional when it
// finds none. It calls itself for nested nodes, so the call stack grows with the nesting depth of
// the formula.
Fault validate_node(const qn::Json& v) {
    const std::string* tag_ptr = node_tag(v);
    if (tag_ptr == nullptr) return "not a node: " + qn::json_write(v);
    const std::string& tag = *tag_ptr;
    const auto& el = v.items();
    // Cannot wrap below zero, because node_tag accepts only arrays that hold at least the tag.
    const size_t n = el.size() - 1;
    auto check = [&](size_t i) { return validate_node(el[i]); };

    if (tag == "^_") {
        if (n != 3) return unknown_node(tag, n);
        for (size_t i = 1; i <= 3; ++i)
            if (Fault f = check(i)) return f;
        return {};
    }
    // The switch looks at one byte, so longer tags must be turned away here, or "frac" would pass
    // for "f". An empty tag ends here too.
    if (tag.size() != 1) return unknown_node(tag, n);
    switch (tag[0]) {
        case 'i':
        case 'k':
        case 'n':
        case 'o':
        case 'p':
        case 'r':
        case 't':
            if (n < 1 || !el[1].is_string()) return text_fault(tag);
            return {};
        case 's': {
            // A missing argument, a value that is not a number and a number with no double form
            // all leave this empty, so one test covers them together with the finite check.
            std::optional<double> ems = n >= 1 && el[1].is_number() ? el[1].number_as_double() : std::nullopt;
            if (!ems || !std::isfinite(*ems)) return std::string(space_error_text());
            return {};
        }
        case 'g':
            if (n < 1 || !el[1].is_array()) return "g: row";
            // An empty row is valid, while one bad element fails the whole row.
            for (const qn::Json& item : el[1].items())
                if (Fault f = validate_node(item)) return f;
            return {};
        case 'f':
            if (n < 2) return unknown_node(tag, n);
            if (Fault f = check(1)) return f;
            return check(2);
        case 'q':
            if (n < 1) return unknown_node(tag, n);
            if (Fault f = check(1)) return f;
            if (n >= 2) return check(2);
            return {};
        case '_':
        case '^':
            if (n != 2) return unknown_node(tag, n);
            if (Fault f = check(1)) return f;
            return check(2);
        case 'a':
            if (n != 2) return unknown_node(tag, n);
            if (!el[1].is_string()) return text_fault(tag);
            return check(2);
        case 'd':
            if (n != 3) return unknown_node(tag, n);
            if (!el[1].is_string() || !el[2].is_string()) return text_fault(tag);
            return check(3);
        case 'L':
            if (n != 3) return unknown_node(tag, n);
            if (!el[1].is_string()) return text_fault(tag);
            for (size_t i = 2; i <= 3; ++i)
                if (!el[i].is_null())
                    if (Fault f = check(i)) return f;
            return {};
        case 'm':
            // At least three arguments are required, so el[2] and el[3] exist when they are read
            // after the rows. Rows may differ in length, since only their cells are checked.
            if (n < 3) return unknown_node(tag, n);
            if (!el[1].is_array()) return "m: rows";
            for (const qn::Json& row : el[1].items()) {
                if (!row.is_array()) return "m: row";
                for (const qn::Json& cell : row.items())
                    if (Fault f = validate_node(cell)) return f;
            }
            if (!el[2].is_string() || !el[3].is_string()) return text_fault(tag);
            return {};
        default: return unknown_node(tag, n);
    }
}

// The shortest decimal text that reads back as the same float, without exponent.
std::string float_text(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // The longest fixed forms are those of tiny values, about fifty characters with sign and
    // leading zeros, so 64 bytes hold any finite float.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

}  // namespace

std::optional<std::string> validate_formula(const qn::Json& node) { return validate_node(node); }

// Sets either the fault or the measure. Validation comes first, so layout is reached only by trees
// that passed it.
ProbeResult typeset_probe(const FontSet& fonts, const qn::Json& node, float size) {
    ProbeResult result;
    if (Fault f = validate_formula(node)) {
        result.fault = std::move(*f);
        return result;
    }
    MathBox box = layout_formula(MathContext{fonts}, node, MathStyle{size, size, true});
    // A tree can be valid and still have nothing to show, such as an empty row; a box of no width
    // is reported as a fault with its three measures.
    if (std::isfinite(box.width) && std::isfinite(box.ascent) && std::isfinite(box.descent) && box.width > 0) {
        result.measure = MathMeasure{box.width, box.ascent, box.descent};
    } else {
        result.fault = "empty or not finite: " + float_text(box.width) + " x " + float_text(box.ascent) + "+" +
                       float_text(box.descent);
    }
    return result;
}

// The current ImGui context is remembered before a private one replaces it, because the calls
// below act on whichever context is current.
HeadlessMath::HeadlessMath() {
    previous_ = ImGui::GetCurrentContext();
    ctx_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from reading or writing settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // There is no window backend to supply a display size and time step, and NewFrame needs both.
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60.0f;
    // As the window does: the model's texts name the characters to bake.
    for (const ModelEntry& entry : model_registry()) want_glyphs(entry.json);
    install_fonts(ctx_);
    // Without a built atlas there is no frame and no font set; every probe then fails.
    if (io.Fonts->Build()) {
        ImGui::NewFrame();
        // Tells the destructor that a frame has to be ended.
        frame_open_ = true;
        fonts_ = font_set(*io.Fonts);
    }
}

// EndFrame works on the current context, so this object's own context is selected first. The
// previous one is put back last and must therefore still exist at this point, unless it was null.
HeadlessMath::~HeadlessMath() {
    ImGui::SetCurrentContext(ctx_);
    if (frame_open_) ImGui::EndFrame();
    ImGui::DestroyContext(ctx_);
    ImGui::SetCurrentContext(previous_);
}

}  // namespace desktop
