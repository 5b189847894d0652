// Every figure of every worked example, and of extreme inputs, read as the SVG
// it is: no text outside the picture, across the plot frame or over another
// text; every coordinate finite; neighbouring tick labels different; vectors in
// the plane only for geometric quantities. With QN_FIGURE_DUMP=<dir> the SVGs
// and their pictures in both themes are written there for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "compute.h"
#include "data.h"
#include "figures.h"
#include "figures_metrics.h"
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

struct Checked {
    std::vector<std::string> faults;
    size_t figures = 0;
};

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
            std::string stem = dump + "/" + f["slug"].text();
            for (char& ch : stem)
                if (ch == ' ' || ch == '=') ch = '_';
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

// The cases on a few threads (each computation and its figures stay on one thread).
Checked check_all(const std::vector<Case>& cases, const std::string& dump) {
    Checked total;
    std::mutex m;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < cases.size();) {
                Checked one = check_case(cases[i], dump);
                std::lock_guard<std::mutex> lock(m);
                total.figures += one.figures;
                total.faults.insert(total.faults.end(), one.faults.begin(), one.faults.end());
            }
        });
    for (std::thread& t : pool) t.join();
    return total;
}

std::string dump_dir() {
    const char* d = std::getenv("QN_FIGURE_DUMP");
    return d ? d : "";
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
    Checked all = check_all(cases, dump_dir());
    EXPECT_GE(all.figures, 150u);
    EXPECT_TRUE(all.faults.empty()) << all.faults.size() << " faults:\n" << joined(all.faults);
}

TEST(FigureLayout, FiguresAtExtremeInputsReadRight) {
    std::vector<Case> cases = extreme_cases(worked_examples());
    ASSERT_GT(cases.size(), 300u);
    std::string dump = dump_dir();
    Checked all = check_all(cases, dump.empty() ? dump : dump + "/extreme");
    EXPECT_GT(all.figures, 0u);
    EXPECT_TRUE(all.faults.empty()) << all.faults.size() << " faults:\n" << joined(all.faults);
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
