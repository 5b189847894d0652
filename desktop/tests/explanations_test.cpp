// The explanation under every capability's worked example: each one fills, and
// reads right (every value shows its unit once; nothing is left unfilled).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "compute.h"
#include "data.h"
#include "explain.h"
#include "lib.h"
#include "units.h"

namespace {

using desktop::CapabilityForm;

// Unit names that templates might spell out after a value.
const std::set<std::string>& unit_names() {
    static const std::set<std::string> names = {
        "meter",   "meters",  "metre",   "metres",   "kilometer", "kilometers", "kilometre", "kilometres",
        "second",  "seconds", "minute",  "minutes",  "hour",      "hours",      "days",      "radian",
        "radians", "degree",  "degrees", "feet",     "foot",      "knots",      "kelvin",    "Kelvin",
        "newton",  "newtons", "pascal",  "pascals",  "watt",      "watts",      "kilogram",  "kilograms",
        "psf",     "°",
    };
    return names;
}

// The first word of a text, without the punctuation that may end it.
std::string first_word(std::string_view rest) {
    size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    rest.remove_prefix(b);
    std::string w(rest.substr(0, rest.find(' ')));
    while (!w.empty() && (w.back() == '.' || w.back() == ',' || w.back() == ';' || w.back() == ':' || w.back() == ')'))
        w.pop_back();
    return w;
}

bool is_unit_word(const std::string& w) {
    if (w.empty()) return false;
    if (unit_names().count(w)) return true;
    return w != "1" && qn::parse_quantity(w).ok();  // "1" is the unit of a pure number
}

// The words after a placeholder, for the two readings of a doubled unit: "{out:h} m"
// and "{out:h} in meters".
bool unit_follows(std::string_view after) {
    std::string w = first_word(after);
    // "in" is read as a preposition here ("in meters", "in air"), never as the inch.
    if (w == "in") {
        size_t at = after.find("in");
        return is_unit_word(first_word(after.substr(at + 2)));
    }
    return is_unit_word(w);
}

// The unit that the name of a plain-number output states: R_km is in km, i_deg in
// degrees, T_min in minutes, h_ft in feet; none for the others.
std::optional<std::string> unit_in_name(const std::string& symbol) {
    static const std::regex suffix(R"(_(km|deg|deg_day|min|ft|kt|h|days|psf|kN|kg_m2)$)");
    std::smatch m;
    if (!std::regex_search(symbol, m, suffix)) return std::nullopt;
    return m[1].str();
}

struct Rendered {
    std::string capability;
    qn::Json context;
    const desktop::Explain* templates = nullptr;
    std::optional<std::string> shown;
};

// Every capability's worked example run as the window runs it.
const std::vector<Rendered>& rendered() {
    static const std::vector<Rendered> all = [] {
        std::vector<Rendered> out;
        const desktop::ModelEntry& entry = desktop::model_registry().front();
        const desktop::ModelData& data = desktop::first_model_data();
        for (const auto& [id, cap] : data.caps) {
            Rendered r;
            r.capability = id;
            std::optional<CapabilityForm> form = desktop::form_for(id);
            if (!form) {
                out.push_back(std::move(r));
                continue;
            }
            desktop::ComputeRequest request = desktop::build_request(*form);
            desktop::add_input_defaults(request, *form, entry.input_default);
            auto reply = qn::json_parse(qn::run_json(entry.record(), request.text));
            if (reply.ok()) r.context = desktop::explanation_context(*reply, *form, request.explanation_inputs);
            r.templates = data.find_explain(id);
            r.shown = desktop::compute_capability(entry, *form).first.explanation;
            out.push_back(std::move(r));
        }
        return out;
    }();
    return all;
}

TEST(Explanations, EveryWorkedExampleExplains) {
    size_t explained = 0;
    for (const Rendered& r : rendered()) {
        EXPECT_TRUE(r.shown.has_value()) << r.capability;
        if (r.shown) ++explained;
        if (std::getenv("QN_SHOW_EXPLANATIONS")) std::cout << r.capability << ": " << r.shown.value_or("-") << "\n\n";
    }
    EXPECT_EQ(explained, 80u);
}

TEST(Explanations, BothTemplatesReadRight) {
    static const std::regex number_value(R"((^|[ (\[])-?[0-9.]+(e[-+][0-9]+)?( |,|\.|$))");
    static const std::regex leftover(R"(\b(None|nan|inf|-inf)\b)");
    const qn::Pack& pack = desktop::model_registry().front().record().pack;
    for (const Rendered& r : rendered()) {
        ASSERT_NE(r.templates, nullptr) << r.capability;
        const qn::Procedure* proc = qn::find_procedure(pack.procedures, r.capability);
        ASSERT_NE(proc, nullptr) << r.capability;
        for (const std::optional<std::string>* t : {&r.templates->standard, &r.templates->short_text}) {
            ASSERT_TRUE(t->has_value() && !(*t)->empty()) << r.capability;
            const std::string& tmpl = **t;
            SCOPED_TRACE(r.capability + ": " + tmpl);
            std::optional<std::string> filled = qn::fill_template(tmpl, r.context);
            if (filled) {
                EXPECT_EQ(filled->find_first_of("{}"), std::string::npos) << *filled;
                EXPECT_FALSE(std::regex_search(*filled, leftover)) << *filled;
            }
            // Placeholder by placeholder: a value that carries a unit is not followed by
            // one more; a plain number whose name states a unit is.
            for (size_t at = tmpl.find('{'); at != std::string::npos; at = tmpl.find('{', at + 1)) {
                auto ph = qn::parse_placeholder(std::string_view(tmpl).substr(at + 1));
                ASSERT_TRUE(ph.has_value()) << tmpl.substr(at);
                std::string_view after = std::string_view(tmpl).substr(at + 1 + ph->length);
                const qn::Json* group = r.context.find(ph->kind == "in" ? "inputs" : "outputs");
                const qn::Json* entry = group ? group->find(ph->name) : nullptr;
                if (!entry && ph->kind != "in") entry = r.context["inputs"].find(ph->name);
                std::string unit = entry && (*entry)["unit"].is_string() ? (*entry)["unit"].text() : std::string();
                if (!unit.empty() && unit != "1") {
                    EXPECT_FALSE(unit_follows(after)) << "{" << ph->kind << ":" << ph->name << "} " << unit
                                                      << " then" << after.substr(0, 30);
                    continue;
                }
                bool plain_output = false;
                for (const qn::OutputSpec& o : proc->outputs)
                    if (o.symbol == ph->name && o.kind == "number") plain_output = true;
                if (plain_output && unit_in_name(ph->name))
                    EXPECT_TRUE(unit_follows(after) || first_word(after) == "per")
                        << "{" << ph->kind << ":" << ph->name << "} shows no unit";
            }
        }
    }
}

}  // namespace
