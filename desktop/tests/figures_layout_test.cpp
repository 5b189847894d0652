// Every figure of every worked example, of random inputs in range and of
// extreme inputs, read as the SVG it is and as the picture drawn from it: no
// text outside the picture, across the plot frame or over another text; each
// text drawn inside the box the layout measured for it (so at the size it was
// measured with); every coordinate finite; neighbouring tick labels different;
// vectors in the plane only for geometric quantities; no symbol written as code and no text cut
// where it would fit whole; titles not cut inside a parenthesis, choices
// named by what is chosen, bars "of one unit" in one unit, heading values of one unit in
// the order of the answers they show. With QN_FIGURE_DUMP=<dir>
// the SVGs and their pictures in both themes are written there for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "compute.h"
#include "data.h"
#include "figures.h"
#include "figures_metrics.h"
#include "num.h"
#include "pack.h"
#include "raster.h"
#include "units.h"

namespace desktop {
namespace {

struct Case {
    std::string name;  // capability, with the changed input for an extreme case
    CapabilityForm form;
};

std::vector<Case> worked_examples() {
    std::vector<Case> out;
    const ModelEntry& entry = model_registry().front();
    const IndexModel* index = find_index_model(catalogue(), entry.id);
    if (!index) return out;
    for (const IndexTopic& topic : index->topics)
        for (const CatalogueCap& cap : topic.caps)
            if (std::optional<CapabilityForm> form = form_for(cap.id)) out.push_back({cap.id, *form});
    return out;
}

// Each number, integer and list input of each worked example set to values at the ends of the
// double range, to zero and to other awkward values.
std::vector<Case> extreme_cases(const std::vector<Case>& examples) {
    std::vector<Case> out;
    for (const Case& c : examples)
        for (size_t i = 0; i < c.form.fields.size(); ++i) {
            const std::string& type = c.form.fields[i].input_type;
            std::vector<const char*> values;
            if (type == "number")
                values = {"0", "1e300", "-1e300", "1e-300", "1.7e308", "-1", "1e-9", "1e9", "123456.789"};
            else if (type == "integer")
                values = {"0", "1", "1000000"};
            else if (type == "vector")
                values = {"0, 0", "1e300, 1e300, 1e300", "-1, 2", "1e-300, 3"};
            for (const char* v : values) {
                Case e = c;
                e.form.fields[i].value = v;
                e.name = c.name + " " + c.form.fields[i].symbol + "=" + v;
                out.push_back(std::move(e));
            }
        }
    return out;
}

// Each number and integer input of each worked example drawn at random: inside the declared
// range when the input has one in the unit the form shows, else within a factor of ten of the
// example's value (its sign kept); three draws per example, the same on every run.
std::vector<Case> random_cases(const std::vector<Case>& examples) {
    std::vector<Case> out;
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const ModelEntry& entry = model_registry().front();
    for (const Case& c : examples) {
        const qn::Procedure* proc = qn::find_procedure(entry.record().pack.procedures, c.name);
        for (int draw = 0; draw < 3; ++draw) {
            Case r = c;
            r.name = c.name + " random " + std::to_string(draw + 1) + ":";
            for (FormField& f : r.form.fields) {
                if (f.input_type != "number" && f.input_type != "integer") continue;
                std::optional<double> example = qn::parse_decimal_text(f.value);
                if (!example) continue;
                const qn::InputSpec* decl = nullptr;
                if (proc)
                    for (const qn::InputSpec& in : proc->inputs)
                        if (in.symbol == f.symbol) decl = &in;
                double v;
                bool in_kind_unit = f.unit.empty() || f.unit == f.kind_unit;
                if (decl && decl->min && decl->max && in_kind_unit && decl->max->value > decl->min->value &&
                    std::isfinite(decl->max->value - decl->min->value))
                    v = decl->min->value + unit(rng) * (decl->max->value - decl->min->value);
                else if (*example == 0)
                    v = 100 * unit(rng);
                else
                    v = *example * std::pow(10.0, 2 * unit(rng) - 1);
                if (decl && decl->min) v = std::max(v, decl->min->value);
                if (decl && decl->max) v = std::min(v, decl->max->value);
                if (f.input_type == "integer") v = std::round(v);
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.4g", v);
                f.value = buf;
                r.name += " " + f.symbol + "=" + f.value;
            }
            out.push_back(std::move(r));
        }
    }
    return out;
}

bool has_word(std::string low, std::string_view word) {
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return low.find(word) != std::string::npos;
}

// The faults of one figure's SVG, one line each.
std::vector<std::string> layout_faults(const std::string& svg) {
    std::vector<std::string> faults;
    // Coordinates: every number-valued attribute finite.
    for (const char* attr : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " r=\"",
                             " width=\"", " height=\"", " d=\"", " transform=\""}) {
        for (size_t p = svg.find(attr); p != std::string::npos; p = svg.find(attr, p + 1)) {
            size_t a = p + std::string_view(attr).size(), e = svg.find('"', a);
            std::string v = svg.substr(a, e - a);
            if (has_word(v, "nan") || has_word(v, "inf")) faults.push_back("not finite:" + std::string(attr) + v);
        }
    }
    std::vector<qn::TextBox> boxes = qn::svg_text_boxes(svg);
    bool framed = svg.find("<rect class=\"qnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>") != std::string::npos;
    qn::TextBox frame{"", "", 96, 44, 504, 278};
    std::vector<const qn::TextBox*> x_ticks, y_ticks;
    const size_t body = svg.find("</desc>");
    for (const qn::TextBox& b : boxes) {
        if (b.text == "inf" || b.text == "-inf" || b.text == "nan") faults.push_back("not finite label: " + b.text);
        if (b.x0 < -0.01 || b.x1 > 520.01 || b.y0 < -0.01 || b.y1 > 340.01)
            faults.push_back("outside the picture: \"" + b.text + "\"");
        bool inside = b.x0 >= frame.x0 && b.x1 <= frame.x1 && b.y0 >= frame.y0 && b.y1 <= frame.y1;
        if (framed && !inside && b.overlaps(frame) &&
            !(b.x1 <= frame.x0 + 0.01 || b.x0 >= frame.x1 - 0.01 || b.y1 <= frame.y0 + 0.01 || b.y0 >= frame.y1 - 0.01))
            faults.push_back("across the plot frame: \"" + b.text + "\"");
        if (b.cls == "qnp-t" && b.y1 > 286 && b.y0 < 302) x_ticks.push_back(&b);
        if (b.cls == "qnp-t" && b.x1 > 89.9 && b.x1 < 90.1) y_ticks.push_back(&b);
    }
    (void)body;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].overlaps(boxes[j]))
                faults.push_back("texts overlap: \"" + boxes[i].text + "\" and \"" + boxes[j].text + "\"");
    for (const auto* ticks : {&x_ticks, &y_ticks})
        for (size_t i = 1; i < ticks->size(); ++i)
            if ((*ticks)[i]->text == (*ticks)[i - 1]->text) faults.push_back("tick labels repeat: " + (*ticks)[i]->text);
    return faults;
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t\n") == std::string_view::npos; }

// Each text of a figure drawn alone, at the size its style gives: the ink must lie inside the
// box the layout measured for the text and reach across most of its length, so that the size
// drawn is the size measured. Texts already checked (same element, same place) are skipped.
std::vector<std::string> drawn_text_faults(const std::string& svg, std::set<std::string>& seen, std::mutex& m) {
    std::vector<std::string> faults;
    std::vector<qn::TextBox> boxes = qn::svg_text_boxes(svg);
    size_t p = 0;
    for (const qn::TextBox& b : boxes) {
        p = svg.find("<text", p);
        size_t e = svg.find("</text>", p);
        if (p == std::string::npos || e == std::string::npos) break;
        std::string element = svg.substr(p, e + 7 - p);
        p = e + 7;
        if (blank(b.text)) continue;
        {
            std::lock_guard<std::mutex> lock(m);
            if (!seen.insert(element).second) continue;
        }
        // A halo around a text is its ground, not its ink: the glyphs alone are measured.
        static constexpr const char* kNoHalo = "text{stroke:none!important}";
        const bool upright = element.find("rotate(-90)") != std::string::npos;
        const double size = upright ? b.x1 - b.x0 : b.y1 - b.y0;  // ascent plus descent is the font size
        const double pad = 8 + size;
        const double w = std::ceil(b.x1 - b.x0 + 2 * pad), h = std::ceil(b.y1 - b.y0 + 2 * pad);
        const double tx = pad - b.x0, ty = pad - b.y0;
        std::string doc = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + qn::fixed1(w) + "\" height=\"" +
                          qn::fixed1(h) + "\" viewBox=\"0 0 " + qn::fixed1(w) + " " + qn::fixed1(h) +
                          "\" font-family=\"system-ui, sans-serif\" font-size=\"12\"><style>" + qn::figure_style_sheet() +
                          kNoHalo + "</style><g transform=\"translate(" + qn::fixed1(tx) + "," + qn::fixed1(ty) + ")\">" + element +
                          "</g></svg>";
        auto img = rasterize_svg(doc, false, 1.0f);
        if (!img) {
            faults.push_back("text not drawn: \"" + b.text + "\"");
            continue;
        }
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = -1, y1 = -1;
        for (uint32_t y = 0; y < img->height; ++y)
            for (uint32_t x = 0; x < img->width; ++x)
                if (img->pixels[(static_cast<size_t>(y) * img->width + x) * 4 + 3] >= 96) {
                    x0 = std::min<int64_t>(x0, x);
                    y0 = std::min<int64_t>(y0, y);
                    x1 = std::max<int64_t>(x1, x + 1);
                    y1 = std::max<int64_t>(y1, y + 1);
                }
        if (x1 < 0) continue;  // no ink (a blank glyph)
        // Ink in the figure's coordinates, against the measured box; along the text a pixel of
        // rounding, across it the room accents and brackets take beyond the measured ascent.
        const double ix0 = x0 - tx, iy0 = y0 - ty, ix1 = x1 - tx, iy1 = y1 - ty;
        const double along = 1.5, across = 1.5 + 0.2 * size;
        const double sx = upright ? across : along, sy = upright ? along : across;
        char where[160];
        std::snprintf(where, sizeof where, " drawn over %.1f..%.1f x %.1f..%.1f, measured %.1f..%.1f x %.1f..%.1f", ix0,
                      ix1, iy0, iy1, b.x0, b.x1, b.y0, b.y1);
        if (ix0 < b.x0 - sx || ix1 > b.x1 + sx || iy0 < b.y0 - sy || iy1 > b.y1 + sy)
            faults.push_back("text drawn outside its measured box: \"" + b.text + "\"" + where);
        const double length = upright ? b.y1 - b.y0 : b.x1 - b.x0, inked = upright ? iy1 - iy0 : ix1 - ix0;
        if (length > 2 * size && inked < length - 0.4 * size - 2)
            faults.push_back("text drawn smaller than measured: \"" + b.text + "\"" + where);
    }
    return faults;
}

// Names listed in the vectors figure's caption ("Each vector drawn from the origin: a = (1, 2), b = (...)").
std::vector<std::string> plane_names(const std::string& caption) {
    std::vector<std::string> names;
    size_t p = caption.find(": ");
    while (p != std::string::npos) {
        size_t a = p + 2, e = caption.find(" = (", a);
        if (e == std::string::npos) break;
        names.push_back(caption.substr(a, e - a));
        p = caption.find("), ", e);
        if (p != std::string::npos) p += 1;
    }
    return names;
}

bool geometric_unit(const std::string& unit) {
    if (unit.empty() || unit == "1") return false;
    auto q = qn::parse_quantity(unit);
    return q.ok() && q->dim.exp[qn::kDimM].num != 0;
}

// The faults of a figure's words: a title cut inside a parenthesis; a choice named by its prompt
// ("for each choice of which branch: subsonic or supersonic"); bars side by side "of one unit"
// whose answers are shown in different units (a unit written in the meaning counts: "..., degrees").
std::vector<std::string> wording_faults(const std::string& title, const std::string& caption) {
    std::vector<std::string> faults;
    int depth = 0;
    for (char ch : title) depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
    if (depth != 0) faults.push_back("title cut inside a parenthesis: " + title);
    if (size_t at = title.find(" for each choice of "); at != std::string::npos) {
        std::string chosen = title.substr(at + 20);
        if (chosen.find(':') != std::string::npos || chosen.find(" or ") != std::string::npos)
            faults.push_back("choice named by its prompt: " + title);
    }
    const std::string lead = "Every answer of one unit for your inputs: ";
    if (caption.rfind(lead, 0) == 0) {
        std::string list = caption.substr(lead.size(), caption.find(". Your inputs:") - lead.size());
        std::set<std::string> units;
        for (size_t a = 0; a < list.size();) {
            size_t e = list.find("; ", a);
            std::string part = list.substr(a, e == std::string::npos ? std::string::npos : e - a);
            a = e == std::string::npos ? list.size() : e + 2;
            size_t eq = part.rfind(" = "), open = part.find(" ("), close = part.rfind(')', eq);
            if (eq == std::string::npos || open == std::string::npos || close == std::string::npos) continue;
            std::string meaning = part.substr(open + 2, close - open - 2);
            std::string value = part.substr(eq + 3);
            size_t sp = value.find(' ');
            std::string unit = sp == std::string::npos ? qn::words_unit(meaning) : value.substr(sp + 1);
            units.insert(unit);
        }
        if (units.size() > 1) faults.push_back("bars of one unit in several units: " + caption);
    }
    return faults;
}

// True when a visible text holds a symbol written as code: "_" inside a word ("rho_rhostar").
bool code_like(std::string_view text) {
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '_' && std::isalnum(static_cast<unsigned char>(text[i - 1])) &&
            std::isalnum(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

// The faults of the visible texts of a figure: a symbol written as code, and a text cut with "…"
// where the whole of it would have fitted. `names` are the quantities the figure may name (the
// meanings of the capability's inputs and outputs): a cut text whose start is one of them, with
// the part after the "…" (a unit) added, is whole at 11 px in the room of its place (an x title
// 432 wide, a y title 234 on up to two lines, a marker text 400 at its own size, a legend label
// 150) would have fitted.
std::vector<std::string> visible_text_faults(const std::vector<qn::TextBox>& boxes, const std::vector<std::string>& names) {
    std::vector<std::string> faults;
    const std::string ellipsis = "\u2026";
    for (const qn::TextBox& b : boxes) {
        if (code_like(b.text)) faults.push_back("symbol written as code: \"" + b.text + "\"");
        size_t cut = b.text.find(ellipsis);
        if (cut == std::string::npos) continue;
        const bool y_title = b.cls == "qnp-l" && b.x1 < 40, x_title = b.cls == "qnp-l" && b.y0 > 300;
        qn::TextFont f = qn::class_font(b.cls);
        double room = 0;
        if (x_title) room = 432, f.size = 11;
        else if (y_title) room = 234, f.size = 11;
        else if (b.cls == "qnp-mk") room = 400;
        else if (b.cls == "qnp-lt") room = 150;
        else continue;
        std::string head = b.text.substr(0, cut), tail = b.text.substr(cut + ellipsis.size());
        auto low = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        for (const std::string& n : names) {
            if (n.size() <= head.size() || low(n).rfind(low(head), 0) != 0) continue;
            std::string whole = n + tail;
            bool fits = qn::text_width(f, whole) <= room;
            // A y title may take two lines.
            for (size_t at = whole.find(' '); y_title && !fits && at != std::string::npos; at = whole.find(' ', at + 1))
                fits = qn::text_width(f, whole.substr(0, at)) <= room && qn::text_width(f, whole.substr(at + 1)) <= room;
            if (fits) faults.push_back("cut although it fits: \"" + b.text + "\" (whole: \"" + whole + "\")");
        }
    }
    return faults;
}

// An answer as the heading may name it: its symbol as a reader writes it, or its words.
struct NamedValue {
    std::string symbol, meaning;
    double value = 0;
};

// The faults of a heading's values ("a = 1.2 m;  b = 3 m"): two of one unit whose texts read in
// the other order than the answers they show (a smaller one shown larger).
std::vector<std::string> heading_order_faults(const std::string& heading, const std::vector<NamedValue>& answers) {
    struct Shown {
        std::string text, unit;
        double value;
        const NamedValue* answer;
    };
    auto low = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    std::vector<Shown> shown;
    for (size_t a = 0; a < heading.size();) {
        size_t e = heading.find(';', a);
        if (e == std::string::npos) e = heading.size();
        std::string part = heading.substr(a, e - a);
        a = e + 1;
        size_t eq = part.find(" = ");
        if (eq == std::string::npos) continue;
        std::string name = part.substr(part.find_first_not_of(' '), eq - part.find_first_not_of(' '));
        std::string rest = part.substr(eq + 3);
        size_t sp = rest.find(' ');
        std::string number = rest.substr(0, sp), unit = sp == std::string::npos ? "" : rest.substr(sp + 1);
        char* end = nullptr;
        double v = std::strtod(number.c_str(), &end);
        if (number.empty() || *end != '\0') continue;
        for (const NamedValue& n : answers)
            if (low(name) == low(qn::reader_symbol(n.symbol, n.meaning, unit)) || low(name) == low(qn::short_words(n.meaning)))
                shown.push_back({part, unit, v, &n});
    }
    std::vector<std::string> faults;
    for (const Shown& x : shown)
        for (const Shown& y : shown)
            if (x.answer != y.answer && x.unit == y.unit && x.answer->value < y.answer->value && x.value > y.value)
                faults.push_back("heading values out of order: \"" + x.text + "\" shows " + qn::format_sig(x.answer->value, 12) +
                                 ", \"" + y.text + "\" " + qn::format_sig(y.answer->value, 12));
    return faults;
}

struct Checked {
    std::vector<std::string> faults;
    size_t figures = 0;
};

std::set<std::string> drawn_seen;
std::mutex drawn_mutex;

Checked check_case(const Case& c, const std::string& dump) {
    Checked out;
    const ModelEntry& entry = model_registry().front();
    auto [result, request] = compute_capability(entry, c.form);
    if (!result.solved) return out;
    auto list = qn::json_parse(qn::figure_list_json(entry.record(), request));
    if (!list.ok()) {
        out.faults.push_back(c.name + ": figure list is not JSON");
        return out;
    }
    for (const qn::Json& f : list->items()) {
        ++out.figures;
        const std::string& svg = f["svg"].text();
        for (const std::string& fault : layout_faults(svg))
            out.faults.push_back(c.name + " / " + f["slug"].text() + ": " + fault);
        for (const std::string& fault : drawn_text_faults(svg, drawn_seen, drawn_mutex))
            out.faults.push_back(c.name + " / " + f["slug"].text() + ": " + fault);
        for (const std::string& fault : wording_faults(f["title"].text(), f["caption"].text()))
            out.faults.push_back(c.name + " / " + f["slug"].text() + ": " + fault);
        std::vector<std::string> names;
        for (const FormField& fl : c.form.fields) names.push_back(qn::quantity_name(fl.meaning));
        for (const ComputeOutput& o : result.outputs) names.push_back(qn::quantity_name(o.label));
        for (const std::string& fault : visible_text_faults(qn::svg_text_boxes(svg.substr(svg.find("</desc>"))), names))
            out.faults.push_back(c.name + " / " + f["slug"].text() + ": " + fault);
        {
            std::vector<NamedValue> answers;
            for (const ComputeOutput& o : result.outputs) {
                char* end = nullptr;
                double v = std::strtod(o.full_text.c_str(), &end);
                if (!o.full_text.empty() && *end == '\0') answers.push_back({o.symbol, o.label, v});
            }
            std::string heading;
            for (const qn::TextBox& b : qn::svg_text_boxes(svg))
                if (b.cls == "qnp-mt") heading += (heading.empty() ? "" : ";") + b.text;
            for (const std::string& fault : heading_order_faults(heading, answers))
                out.faults.push_back(c.name + " / " + f["slug"].text() + ": " + fault);
        }
        if (f["title"].text() == "The vectors in the plane") {
            for (const std::string& name : plane_names(f["caption"].text())) {
                std::string unit = "?";
                for (const ComputeOutput& o : result.outputs)
                    if (o.symbol == name) unit = o.unit;
                for (const FormField& fl : c.form.fields)
                    if (fl.symbol == name) unit = fl.kind_unit;
                if (!geometric_unit(unit))
                    out.faults.push_back(c.name + ": vector " + name + " (unit \"" + unit + "\") drawn in the plane");
            }
        }
        if (!dump.empty()) {
            std::string name = c.name + "-" + std::to_string(out.figures);
            for (char& ch : name)
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '.') ch = '_';
            std::string stem = dump + "/" + name;
            std::ofstream(stem + ".svg") << svg;
            for (bool dark : {false, true}) {
                auto img = rasterize_svg(svg, dark, 1.0f);
                if (!img) continue;
                std::ofstream pam(stem + (dark ? "-dark.pam" : "-light.pam"), std::ios::binary);
                pam << "P7\nWIDTH " << img->width << "\nHEIGHT " << img->height
                    << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
                pam.write(reinterpret_cast<const char*>(img->pixels.data()), static_cast<std::streamsize>(img->pixels.size()));
            }
        }
    }
    return out;
}

// Each case on one of a few threads (each computation and its figures stay on one
// thread): `check` reads a case, `gather` takes its result under a lock.
template <class Check, class Gather>
void on_threads(const std::vector<Case>& cases, Check check, Gather gather) {
    std::mutex m;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < cases.size();) {
                auto one = check(cases[i]);
                std::lock_guard<std::mutex> lock(m);
                gather(one);
            }
        });
    for (std::thread& t : pool) t.join();
}

Checked check_all(const std::vector<Case>& cases, const std::string& dump) {
    Checked total;
    on_threads(cases, [&](const Case& c) { return check_case(c, dump); },
               [&](const Checked& one) {
                   total.figures += one.figures;
                   total.faults.insert(total.faults.end(), one.faults.begin(), one.faults.end());
               });
    return total;
}

std::string dump_dir() {
    const char* d = std::getenv("QN_FIGURE_DUMP");
    return d ? d : "";
}

// The cases checked; with a dump asked for, their pictures go to its folder `sub` (the top when empty).
Checked check_into(const std::vector<Case>& cases, const std::string& sub) {
    std::string dump = dump_dir();
    if (!dump.empty()) std::filesystem::create_directories(sub.empty() ? dump : dump + "/" + sub);
    return check_all(cases, dump.empty() || sub.empty() ? dump : dump + "/" + sub);
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size() && i < 60; ++i) s += v[i] + "\n";
    if (v.size() > 60) s += "... and " + std::to_string(v.size() - 60) + " more\n";
    return s;
}

TEST(FigureLayout, EveryWorkedExampleFigureReadsRight) {
    std::vector<Case> cases = worked_examples();
    ASSERT_EQ(cases.size(), 80u);
    Checked all = check_into(cases, "");
    EXPECT_GE(all.figures, 150u);
    EXPECT_TRUE(all.faults.empty()) << all.faults.size() << " faults:\n" << joined(all.faults);
}

TEST(FigureLayout, FiguresAtRandomInputsInRangeReadRight) {
    std::vector<Case> cases = random_cases(worked_examples());
    ASSERT_EQ(cases.size(), 240u);
    Checked all = check_into(cases, "random");
    EXPECT_GT(all.figures, 200u);
    EXPECT_TRUE(all.faults.empty()) << all.faults.size() << " faults:\n" << joined(all.faults);
}

TEST(FigureLayout, FiguresAtExtremeInputsReadRight) {
    std::vector<Case> cases = extreme_cases(worked_examples());
    ASSERT_GT(cases.size(), 300u);
    Checked all = check_into(cases, "extreme");
    EXPECT_GT(all.figures, 0u);
    EXPECT_TRUE(all.faults.empty()) << all.faults.size() << " faults:\n" << joined(all.faults);
}

TEST(FigureLayout, WordingChecksSeeTheFaultsSeenBefore) {
    struct Row {
        const char* title;
        const char* caption;
        bool fault;
    } rows[] = {
        {"The computed values side by side",
         "Every answer of one unit for your inputs: beta_deg (wave angle at the maximum, degrees) = 64.67; M2 "
         "(downstream Mach number) = 0.92. Your inputs: M1 = 2.",
         true},
        {"The computed values side by side",
         "Every answer of one unit for your inputs: lambda_deg (Earth central angle to the coverage edge, degrees) = 60; "
         "nadir_deg (off-nadir angle to the edge, degrees) = 30. Your inputs: h = 6378 km.",
         false},
        {"Mach number for each choice of which branch: subsonic or supersonic", "", true},
        {"Mach number for each choice of branch", "", false},
        {"F L*/D with the Darcy friction factor f (= 4... as Mach number varies", "", true},
        {"f L*/D with the Darcy friction factor f... as Mach number varies", "", false},
    };
    for (const Row& r : rows) EXPECT_EQ(!wording_faults(r.title, r.caption).empty(), r.fault) << r.title;

    // Visible texts: symbols written as code, and texts cut where they would have fitted whole.
    struct Text {
        const char* cls;
        const char* text;
        double x0, y0;  // where it starts: an x title under the box, a y title beside it
        bool fault;
    } texts[] = {
        {"qnp-t", "rho_rhostar", 120, 286, true},
        {"qnp-t", "\u03c1/\u03c1*", 120, 286, false},
        {"qnp-lt", "V_stall = EAS_stall", 300, 28, true},
        {"qnp-lt", "Vstall = EASstall", 300, 28, false},
        {"qnp-mk", "c_star = 1722 m/s at Tc = 3000 K", 120, 60, true},
        {"qnp-mt", "c* = 1722 m/s;  \u0393 = 0.6485", 96, 8, false},
        {"qnp-mt", "Total delta-v = 1590 m/s;  dv1 = 864.8 m/s", 96, 8, false},
        // "perigee altitude (or the altitude of a circular orbit)" fits whole at 11 px.
        {"qnp-l", "Perigee altitude\u2026 (m)", 200, 312, true},
        {"qnp-l", "Perigee altitude (m)", 200, 312, false},
        // "Earth central angle to the coverage edge (deg)" fits on two lines.
        {"qnp-l", "Earth central angle to the\u2026 (deg)", 4, 60, true},
        // Too long for the room even at 11 px: the cut stands.
        {"qnp-l", "Distance from the wing aerodynamic centre to the\u2026 / mean chord", 40, 312, false},
    };
    const std::vector<std::string> names{"perigee altitude (or the altitude of a circular orbit)",
                                         "Earth central angle to the coverage edge",
                                         "distance from the wing aerodynamic centre to the tail aerodynamic centre"};
    for (const Text& t : texts) {
        qn::TextBox b{t.cls, t.text, t.x0, t.y0, t.x0 + 20, t.y0 + 15};
        if (std::string(t.cls) == "qnp-l" && t.x0 < 40) b.x1 = t.x0 + 15, b.y1 = t.y0 + 200;
        EXPECT_EQ(!visible_text_faults({b}, names).empty(), t.fault) << t.text;
    }
}

TEST(FigureLayout, HeadingOrderCheckSeesTheFaults) {
    // The burnout speed a ten-millionth under the ideal one.
    const std::vector<NamedValue> answers{{"v_b", "burnout velocity", 2941.9949999},
                                          {"dv_ideal", "ideal delta-v", 2941.995},
                                          {"t_b", "burn time", 2941.9}};
    struct Row {
        const char* heading;
        bool fault;
    } rows[] = {
        {"vb = 2942 m/s;  dv ideal = 2941.995 m/s", true},
        {"Burnout velocity = 2942 m/s;  dv ideal = 2941.995 m/s", true},
        {"vb = 2941.995 m/s;  dv ideal = 2941.995 m/s", false},  // equal to the digits shown
        {"vb = 2942 m/s;  dv ideal = 2942 m/s", false},
        {"vb = 2942 m/s;  tb = 2941.9 s", false},  // another unit
        {"vb = 2942 m/s", false},
        {"vb = [1, 2] m/s;  dv ideal = 2941.995 m/s", false},  // not a number
    };
    for (const Row& r : rows) EXPECT_EQ(!heading_order_faults(r.heading, answers).empty(), r.fault) << r.heading;
}

TEST(FigureLayout, NoVectorsInThePlaneForStagingLists) {
    for (const char* key : {"skyv_optimal_staging", "skyv_multistage_delta_v"}) {
        std::optional<CapabilityForm> form = form_for(key);
        ASSERT_TRUE(form) << key;
        const ModelEntry& entry = model_registry().front();
        auto [result, request] = compute_capability(entry, *form);
        ASSERT_TRUE(result.solved) << key;
        auto list = qn::json_parse(qn::figure_list_json(entry.record(), request));
        ASSERT_TRUE(list.ok());
        EXPECT_FALSE(list->items().empty()) << key;
        for (const qn::Json& f : list->items()) EXPECT_NE(f["title"].text(), "The vectors in the plane") << key;
    }
}

}  // namespace
}  // namespace desktop

// ---------------------------------------------------------------- merged lines and markers

namespace desktop {
namespace {

// The value of attribute `name` in the element starting at `at`.
std::optional<double> attribute(const std::string& svg, size_t at, std::string_view name) {
    size_t end = svg.find('>', at);
    size_t p = svg.find(" " + std::string(name) + "=\"", at);
    if (p == std::string::npos || p > end) return std::nullopt;
    return std::strtod(svg.c_str() + p + name.size() + 3, nullptr);
}

// The marker ring's distance from the drawn curve of the series it marks (the first): its line,
// and its dots where it is drawn as dots (few or discrete samples); a dot standing for one sample
// cut off from the line on both sides counts only with `lone_dots`. None when the figure has no
// marker, infinite when that series draws nothing it may lie on.
std::optional<double> marker_distance(const std::string& svg, bool lone_dots = false) {
    size_t ring = svg.find("<circle class=\"qnp-mc\"");
    if (ring == std::string::npos) return std::nullopt;
    const double mx = *attribute(svg, ring, "cx"), my = *attribute(svg, ring, "cy");
    double best = INFINITY;
    size_t path = svg.find("<path class=\"qnp-c\" d=\"");
    size_t dots = 0, lone = 0, vertices = 0;
    for (size_t p = svg.find("<circle class=\"qnp-d\""); p != std::string::npos; p = svg.find("<circle class=\"qnp-d\"", p + 1))
        ++dots;
    const char* d = path == std::string::npos ? "" : svg.c_str() + path + 23;
    for (const char* s = d; *s && *s != '"'; ++s) {
        vertices += *s == 'M' || *s == 'L';
        if (*s == 'M') {
            const char* next = std::strchr(s, ' ');
            lone += !next || next[1] != 'L';
        }
    }
    if (lone_dots || dots > lone || vertices == 0)
        for (size_t p = svg.find("<circle class=\"qnp-d\""); p != std::string::npos; p = svg.find("<circle class=\"qnp-d\"", p + 1))
            best = std::min(best, std::hypot(*attribute(svg, p, "cx") - mx, *attribute(svg, p, "cy") - my));
    const char* s = d;
    double px = NAN, py = NAN;
    while (*s == 'M' || *s == 'L') {
        const bool joined = *s == 'L';
        char* end = nullptr;
        double x = std::strtod(s + 1, &end), y = std::strtod(end + 1, &end);
        if (joined) {  // the segment from (px, py) to (x, y)
            double dx = x - px, dy = y - py, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? std::clamp(((mx - px) * dx + (my - py) * dy) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(px + t * dx - mx, py + t * dy - my));
        }
        px = x, py = y;
        s = end;
        while (*s == ' ') ++s;
    }
    return best;
}

// The faults of a line drawn under several names: "a = b" whose series differ at some sample,
// "a \u2248 b" whose series differ in one of the four digits shown.
std::vector<std::string> merged_line_faults(const std::vector<qn::DrawnLinePlot>& plots) {
    std::vector<std::string> faults;
    for (const qn::DrawnLinePlot& plot : plots)
        for (const qn::PlotSeries& line : plot.drawn) {
            // The names joined into the line, each with the joiner before it.
            std::vector<std::pair<std::string, std::string>> parts{{"", ""}};
            for (size_t i = 0; i < line.name.size();) {
                bool cut = false;
                for (const char* joiner : {" = ", " \u2248 "})
                    if (line.name.compare(i, std::strlen(joiner), joiner) == 0) {
                        parts.push_back({joiner, ""});
                        i += std::strlen(joiner);
                        cut = true;
                    }
                if (!cut) parts.back().second += line.name[i++];
            }
            auto given = [&](const std::string& name) -> const qn::PlotSeries* {
                for (const qn::PlotSeries& s : plot.given)
                    if (s.name == name) return &s;
                return nullptr;
            };
            const qn::PlotSeries* first = given(parts[0].second);
            for (size_t k = 1; k < parts.size() && first; ++k) {
                const qn::PlotSeries* other = given(parts[k].second);
                if (!other || other->points.size() != first->points.size()) {
                    faults.push_back("line \"" + line.name + "\" joins a series it was not given");
                    continue;
                }
                for (size_t i = 0; i < first->points.size(); ++i) {
                    const qn::PlotPoint &a = first->points[i], &b = other->points[i];
                    if (!a.defined && !b.defined) continue;
                    bool same = a.defined && b.defined &&
                                (parts[k].first == " = " ? std::fabs(a.y - b.y) <= 1e-12 * std::fabs(a.y)
                                                         : qn::format_sig(a.y, 4) == qn::format_sig(b.y, 4));
                    if (!same) {
                        faults.push_back("line \"" + line.name + "\" joins " + parts[0].second + " = " +
                                         (a.defined ? qn::format_sig(a.y, 6) : "none") + " and " + parts[k].second +
                                         " = " + (b.defined ? qn::format_sig(b.y, 6) : "none"));
                        break;
                    }
                }
            }
        }
    return faults;
}

// The figures of one case: every line drawn under joined names joins values the figure shows as
// equal, and every marker lies on the drawn curve of the series it marks.
std::vector<std::string> merge_and_marker_faults(const Case& c) {
    std::vector<std::string> faults;
    const ModelEntry& entry = model_registry().front();
    auto [result, request] = compute_capability(entry, c.form);
    if (!result.solved) return faults;
    std::vector<qn::DrawnLinePlot> plots;
    qn::record_line_plots(&plots);
    auto list = qn::json_parse(qn::figure_list_json(entry.record(), request));
    qn::record_line_plots(nullptr);
    for (const std::string& f : merged_line_faults(plots)) faults.push_back(c.name + ": " + f);
    if (!list.ok()) return faults;
    bool joined = std::any_of(plots.begin(), plots.end(), [](const qn::DrawnLinePlot& p) {
        return std::any_of(p.drawn.begin(), p.drawn.end(),
                           [](const qn::PlotSeries& s) { return s.name.find(" \u2248 ") != std::string::npos; });
    });
    for (const qn::Json& f : list->items()) {
        const std::string& svg = f["svg"].text();
        // The marker's text may round its input ("at m0 \u2248 2718 kg"); nothing else says \u2248
        // unless lines were joined.
        auto approx = [](std::string_view t) {
            size_t n = 0;
            for (size_t at = t.find("\u2248"); at != std::string_view::npos; at = t.find("\u2248", at + 1)) ++n;
            return n;
        };
        size_t in_marker = 0;
        for (const qn::TextBox& b : qn::svg_text_boxes(svg))
            if (b.cls == "qnp-mk") in_marker += approx(b.text);
        if (!joined && approx(svg) > in_marker)
            faults.push_back(c.name + " / " + f["slug"].text() + ": \u2248 drawn with no line joined");
        auto d = marker_distance(svg);
        if (d && !(*d <= 1.0))
            faults.push_back(c.name + " / " + f["slug"].text() + ": marker " + qn::format_sig(*d, 3) +
                             " px off its curve");
    }
    return faults;
}

std::vector<std::string> merge_and_marker_faults(const std::vector<Case>& cases) {
    std::vector<std::string> faults;
    on_threads(cases, [](const Case& c) { return merge_and_marker_faults(c); },
               [&](const std::vector<std::string>& one) { faults.insert(faults.end(), one.begin(), one.end()); });
    return faults;
}

// Each number input of each worked example a thousand and a million times smaller than in the
// example (a speed of 0.05 m/s where it was 50): the sweep then starts next to a pole at zero.
std::vector<Case> near_zero_cases(const std::vector<Case>& examples) {
    std::vector<Case> out;
    for (const Case& c : examples)
        for (size_t i = 0; i < c.form.fields.size(); ++i) {
            if (c.form.fields[i].input_type != "number") continue;
            std::optional<double> example = qn::parse_decimal_text(c.form.fields[i].value);
            if (!example || *example == 0) continue;
            for (double scale : {1e-3, 1e-6}) {
                Case e = c;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.4g", *example * scale);
                e.form.fields[i].value = buf;
                e.name = c.name + " " + c.form.fields[i].symbol + "=" + buf;
                out.push_back(std::move(e));
            }
        }
    return out;
}

TEST(FigureLayout, JoinedLinesAndMarkersTellTheTruthEverywhere) {
    const std::vector<Case> worked = worked_examples();
    for (const auto& [what, cases] : {std::make_pair("worked", worked), std::make_pair("random", random_cases(worked)),
                                      std::make_pair("extreme", extreme_cases(worked)),
                                      std::make_pair("near zero", near_zero_cases(worked))}) {
        std::vector<std::string> faults = merge_and_marker_faults(cases);
        EXPECT_TRUE(faults.empty()) << what << ": " << faults.size() << " faults:\n" << joined(faults);
    }
}

TEST(FigureLayout, JoinedLineAndMarkerChecksSeeTheFaults) {
    // A line joining values a shown digit apart, and one joining equal values.
    qn::PlotSeries mp{"mp", {{true, 1, 1718}, {true, 2, 1300}}}, m0{"m0", {{true, 1, 2718}, {true, 2, 2300}}},
        near{"m0", {{true, 1, 1718.04}, {true, 2, 1300.02}}};
    EXPECT_FALSE(merged_line_faults({{{mp, m0}, {{"mp \u2248 m0", mp.points}}, {}}}).empty());
    EXPECT_TRUE(merged_line_faults({{{mp, near}, {{"mp \u2248 m0", mp.points}}, {}}}).empty());
    EXPECT_FALSE(merged_line_faults({{{mp, near}, {{"mp = m0", mp.points}}, {}}}).empty());
    // A marker on a segment, on a dot, and away from a line that starts after it.
    const std::string on = "<path class=\"qnp-c\" d=\"M100.0,50.0 L200.0,150.0\"/><circle class=\"qnp-mc\" cx=\"150.0\" cy=\"100.0\" r=\"6\"/>";
    const std::string dots = "<path class=\"qnp-c\" d=\"M100.0,50.0 L200.0,150.0\"/><circle class=\"qnp-d\" cx=\"100.0\" cy=\"50.0\" r=\"3\"/>"
                             "<circle class=\"qnp-d\" cx=\"200.0\" cy=\"150.0\" r=\"3\"/><circle class=\"qnp-mc\" cx=\"200.0\" cy=\"150.0\" r=\"6\"/>";
    // A sample cut off from the line on both sides: a dot of its own, which a marker lies on only
    // where the sweep had no answer beside it, not where the line was broken next to it.
    const std::string dot = "<path class=\"qnp-c\" d=\"M100.0,50.0 M200.0,150.0 L300.0,150.0\"/><circle class=\"qnp-d\" cx=\"100.0\" cy=\"50.0\" r=\"3\"/>"
                            "<circle class=\"qnp-mc\" cx=\"100.0\" cy=\"50.0\" r=\"6\"/>";
    const std::string off = "<path class=\"qnp-c\" d=\"M96.0,49.5 M104.2,117.4 L114.5,146.5\"/><circle class=\"qnp-mc\" cx=\"96.0\" cy=\"49.5\" r=\"6\"/>";
    EXPECT_LE(*marker_distance(on), 0.1);
    EXPECT_LE(*marker_distance(dots), 0.1);
    EXPECT_LE(*marker_distance(dot, true), 0.1);
    EXPECT_GT(*marker_distance(dot), 50);
    EXPECT_GT(*marker_distance(off), 50);
    EXPECT_FALSE(marker_distance("<path class=\"qnp-c\" d=\"M1,1 L2,2\"/>"));
}

}  // namespace
}  // namespace desktop
