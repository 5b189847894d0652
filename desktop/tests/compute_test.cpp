// The compute job's request and reply, and the figure request it hands on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "compute.h"
#include "engine.h"
#include "explain.h"
#include "data.h"
#include "skyvane.h"
#include "num.h"
#include "restrict_warning.h"

namespace {

using desktop::CapabilityForm;
using desktop::FormField;

// Follows a computation from the filled form to the shown answer. build_request turns the rows
// into the engine's request text and, beside it, the inputs as the explanation will cite them;
// read_reply turns the engine's reply into outcome, rows, title and explanation. Many tests give
// read_reply hand-written replies and model data, so one rule can be seen at a time, while the job
// and form tests run the real engine on the registered model. The figure tests cover the request
// and list readers that serve the same page.
FormField field(const char* symbol, const char* value, const char* unit, const char* kind_unit,
                const char* type = "number") {
    FormField f;
    f.symbol = symbol;
    f.meaning = std::string("meaning of ") + symbol;
    f.value = value;
    f.unit = unit;
    f.kind_unit = kind_unit;
    f.input_type = type;
    return f;
}

TEST(ComputeRequest, RowsToRequestText) {
    CapabilityForm form;
    form.capability = "skyv_x";
    // U+3000 is the three bytes E3 80 80. The literal of the last row is split before the 5
    // because a hex escape would otherwise take that digit in as well.
    form.fields = {
        field("a", "  3.5 ", " km ", "m"),    // value and unit trimmed, one blank between
        field("b", "", "m", "m"),             // blank value: left out
        field("c", "2", "kg", "1"),           // dimensionless: the typed unit is ignored
        field("d", "4", "", "m"),             // no unit typed: the value alone
        field("e", "7", "s", ""),             // not a quantity
        field("t", "99", "m", "m"),           // the target's row is never sent
        field("f", "\xE3\x80\x80" "5\xE3\x80\x80", "", "m"),  // U+3000 trimmed
    };
    form.target = "t";
    desktop::ComputeRequest r = desktop::build_request(form);
    // Of the seven rows five are sent, in form order: b is blank and t is the target. Values go as
    // text with their unit, so the engine does the reading of units.
    EXPECT_EQ(r.text,
              R"({"key":"skyv_x","inputs":{"a":"3.5 km","c":"2","d":"4","e":"7","f":"5"},"target":"t"})");
    // The explanation gets the number and the unit apart, so 3.5 is a JSON number here while the
    // request holds it as text.
    EXPECT_EQ(qn::json_write(r.explanation_inputs["a"]), R"({"value":3.5,"unit":"km"})");
    EXPECT_EQ(qn::json_write(r.explanation_inputs["c"]), R"({"value":2,"unit":""})");
    // A number typed without a unit is in the SI unit the engine reads it in.
    EXPECT_EQ(qn::json_write(r.explanation_inputs["d"]), R"({"value":4,"unit":"m"})");
    EXPECT_EQ(qn::json_write(r.explanation_inputs["e"]), R"({"value":7,"unit":""})");

    CapabilityForm empty;
    empty.capability = "k";
    empty.fields = {field("a", " ", "m", "m")};
    // A form with nothing filled in still sends an inputs object, only an empty one, and a missing
    // target is written as null.
    EXPECT_EQ(desktop::build_request(empty).text, R"({"key":"k","inputs":{},"target":null})");
}

TEST(ComputeRequest, AValueTypedWithItsUnitIsSentAsTyped) {
    struct Case {
        const char* value;
        const char* unit_box;
        const char* sent;
        const char* explained;
    };
    // A unit found after the number in the value box replaces the unit box; otherwise the unit box
    // is appended. What follows the number must look like a unit, so the e of 1e5 and the * of 2 *
    // 3 do not count. The product is not a plain number and stays text for the explanation.
    const Case cases[] = {
        {"10 kN", "N", "10 kN", R"({"value":10,"unit":"kN"})"},
        {"10kN", "N", "10kN", R"({"value":10,"unit":"kN"})"},
        {"-2.5e3 lbf", "N", "-2.5e3 lbf", R"({"value":-2500.0,"unit":"lbf"})"},
        {"45°", "rad", "45°", R"({"value":45,"unit":"°"})"},
        {"10 кН", "N", "10 кН", R"({"value":10,"unit":"кН"})"},
        {"10", "kN", "10 kN", R"({"value":10,"unit":"kN"})"},           // a bare number takes the unit box
        {"1e5", "Pa", "1e5 Pa", R"({"value":100000.0,"unit":"Pa"})"},   // an exponent is no unit
        {"2 * 3", "m", "2 * 3 m", R"({"value":"2 * 3","unit":"m"})"},   // nor is an operator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CapabilityForm form;
        form.capability = "k";
        form.fields = {field("W", c.value, c.unit_box, "N")};
        desktop::ComputeRequest r = desktop::build_request(form);
        // The unit typed in the value box is sent with its spacing as it was, so 10kN is not
        // rewritten to 10 kN.
        EXPECT_EQ(r.text, std::string(R"({"key":"k","inputs":{"W":")") + c.sent + R"("},"target":null})");
        EXPECT_EQ(qn::json_write(r.explanation_inputs["W"]), c.explained);
    }
}

TEST(ComputeReply, ProgrammingExamplesBecomeTheFormsWords) {
    CapabilityForm form;
    form.capability = "skyv_stall_speed";
    form.fields = {field("W", "", "N", "N"), field("S", "16", "m^2", "m^2"), field("h", "", "m", "m")};
    // W is required and blank, S is filled and h is optional, so W is the only row the message may
    // ask for.
    form.fields[0].required = form.fields[1].required = true;
    form.fields[2].required = false;
    const qn::MissingInputs missing{"skyv_stall_speed", "W (weight, N)", "solve('skyv_stall_speed', W='... N')"};
    const std::string reply = R"({"outcome":"NEEDS_INPUT","message":")" + missing.message() + R"("})";
    // The engine's message holds a programming example that means nothing to someone at a form.
    // With the structured refusal at hand, the text is built from the form's blank required rows
    // and their meanings.
    EXPECT_EQ(desktop::read_reply(reply, form, nullptr, qn::Json::object(), &missing).message,
              "Fill in W (meaning of W), then press Compute.");
    // With W filled in, the form has no blank required row to point to, so the engine's own
    // description of the input is used instead.
    form.fields[0].value = "3";
    EXPECT_EQ(desktop::missing_in_form_words(missing, form), "This computation needs W (weight, N).");
    // Another key than the form's is named as it is.
    qn::MissingInputs other = missing;
    // The words "This computation" fit only the form's own capability; for another key its name
    // has to appear.
    other.key = "skyv_other";
    EXPECT_EQ(desktop::missing_in_form_words(other, form), "skyv_other needs W (weight, N).");
    // A message of another refusal is shown as the engine wrote it, whatever it quotes.
    EXPECT_EQ(desktop::read_reply(R"({"outcome":"INVALID_INPUT","message":"cannot read W='x. Example: y'"})", form,
                                  nullptr, qn::Json::object())
                  .message,
              "cannot read W='x. Example: y'");
}

TEST(ComputeRequest, TypedExplanationEntries) {
    struct Case {
        const char* value;
        const char* type;
        const char* json;
    };
    // Numbers are rewritten into valid JSON: leading zeros and a plus sign go, a bare .5 gains its
    // zero, and an exponent makes a floating-point number, so 1e3 becomes 1000.0. Text that is not
    // wholly a number stays text, and so does 1e999, which no double can hold. Only true and false
    // count as booleans, in either case.
    const Case cases[] = {
        {"007", "number", "7"},       {"-000", "number", "-0"},   {"+12", "number", "12"},
        {"1e3", "number", "1000.0"},  {"0.5", "number", "0.5"},   {".5", "number", "0.5"},
        {"1.2.3", "number", "\"1.2.3\""}, {"12abc", "number", "\"12abc\""}, {"e5", "number", "\"e5\""},
        {"TRUE", "boolean", "true"},  {"False", "boolean", "false"}, {"yes", "boolean", "\"yes\""},
        {"true", "text", "\"true\""}, {"1e999", "number", "\"1e999\""}, {"", "number", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(qn::json_write(desktop::typed_entry(c.value, c.type)), c.json) << c.value;
}

TEST(ComputeReply, ReadingTable) {
    // The capability name and the null model data leave the form's own meanings as the one source
    // of labels, which is why x has a label and s has none.
    CapabilityForm form;
    form.capability = "nothing_known";
    form.fields = {field("x", "1", "", "")};
    struct Case {
        const char* what;
        const char* reply;
        const char* outcome;
        bool solved;
        size_t rows;
        const char* first;  // symbol|label|text|full|unit of the first row
        const char* title;
    };
    // A reply that is not JSON, or whose outcome is not a text, becomes INTERNAL_ERROR instead of
    // a failure of the reader. Shown numbers are rounded to six significant digits, 1.23456789 to
    // 1.23457, while the full text keeps them all, and the unit 1 is shown as none. A title joins
    // name and equation unless both are the same. A malformed element of values still yields a
    // row, so the answer counts as solved.
    const Case cases[] = {
        {"not JSON", "oops", "INTERNAL_ERROR", false, 0, "", ""},
        {"outcome not a text", R"({"outcome":1,"message":"m"})", "INTERNAL_ERROR", false, 0, "", ""},
        {"needs input", R"({"outcome":"NEEDS_INPUT","message":"k needs x","value":null})", "NEEDS_INPUT", false, 0,
         "", ""},
        {"values rows", R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"m",)"
                        R"("values":[["x",1.23456789,"1"],["y",2,"m"]],"name":"N","equation":"E"})",
         "SOLVED", true, 2, "x|meaning of x|1.23457|1.23456789|", "N: E"},
        {"value without values or target", R"({"outcome":"SOLVED","message":"","value":2,"unit":"s","name":"N",)"
                                           R"("equation":"N"})",
         "SOLVED", true, 1, "value||2|2|s", "N"},
        {"values element not an array", R"({"outcome":"SOLVED","message":"","value":null,"unit":null,"values":[5]})",
         "SOLVED", true, 1, "||none|null|", ""},
        {"text and boolean values", R"({"outcome":"SOLVED","message":"","value":null,"unit":null,)"
                                    R"("values":[["s","abc",""],["b",true,""]]})",
         "SOLVED", true, 2, "s||abc|abc|", ""},
    };
    for (const Case& c : cases) {
        desktop::ComputeResult r = desktop::read_reply(c.reply, form, nullptr, qn::Json::object());
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.solved, c.solved) << c.what;
        // Fatal, because the first row is read below.
        ASSERT_EQ(r.outputs.size(), c.rows) << c.what;
        EXPECT_EQ(r.title, c.title) << c.what;
        if (c.rows) {
            // symbol|label|text|full text|unit
            const auto& o = r.outputs[0];
            std::string want = c.first;
            std::vector<std::string> part;
            // Splits at each bar and keeps empty parts, so value||2|2|s gives five parts with an
            // empty label. After the last bar find returns npos, and substr then takes the rest of
            // the text.
            for (size_t at = 0;;) {
                size_t bar = want.find('|', at);
                part.push_back(want.substr(at, bar - at));
                if (bar == std::string::npos) break;
                at = bar + 1;
            }
            ASSERT_EQ(part.size(), 5u);
            EXPECT_EQ(o.symbol, part[0]) << c.what;
            EXPECT_EQ(o.label, part[1]) << c.what;
            EXPECT_EQ(o.text, part[2]) << c.what;
            EXPECT_EQ(o.full_text, part[3]) << c.what;
            EXPECT_EQ(o.unit, part[4]) << c.what;
        }
    }
}

TEST(ComputeReply, ReplyTargetNamesTheSingleRow) {
    CapabilityForm form;
    form.capability = "k";
    form.target = "F";
    // Without a values list the single value needs a symbol. The target named in the reply comes
    // first and the form's target second; with neither, the row is called value, as in the table
    // above.
    auto r = desktop::read_reply(R"({"outcome":"SOLVED","message":"","value":1,"unit":"N"})", form, nullptr,
                                 qn::Json::object());
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(r.outputs[0].symbol, "F");
    r = desktop::read_reply(R"({"outcome":"SOLVED","message":"","value":1,"unit":"N","target":"G"})", form, nullptr,
                            qn::Json::object());
    EXPECT_EQ(r.outputs[0].symbol, "G");
}

TEST(ComputeJob, WorkedExampleOfABuiltCapability) {
    const desktop::ModelEntry& entry = desktop::model_registry().front();
    auto form = desktop::form_for("skyv_isa_properties");
    ASSERT_TRUE(form);
    // Returns the result together with the request text that was sent, so both can be checked from
    // one run.
    auto [result, request] = desktop::compute_capability(entry, *form);
    EXPECT_EQ(request.rfind(R"({"key":"skyv_isa_properties","inputs":{)", 0), 0u) << request;
    EXPECT_EQ(result.outcome, "SOLVED") << result.message;
    EXPECT_TRUE(result.solved);
    EXPECT_FALSE(result.outputs.empty());
    EXPECT_GE(result.elapsed_ms, 0.0);
    for (const auto& o : result.outputs) {
        EXPECT_FALSE(o.symbol.empty());
        EXPECT_FALSE(o.label.empty()) << o.symbol;  // from the model's output descriptions
    }
}

TEST(ComputeJob, EngineRefusalsReachTheResultUnchanged) {
    const desktop::ModelEntry& entry = desktop::model_registry().front();
    auto form = desktop::form_for("skyv_isa_properties");
    ASSERT_TRUE(form);
    // Clearing each prefilled value makes the engine refuse. The refusal arrives as an outcome
    // with a message and no rows, already put in the form's words.
    for (auto& f : form->fields) f.value = "";
    auto [missing, request] = desktop::compute_capability(entry, *form);
    EXPECT_EQ(request, R"({"key":"skyv_isa_properties","inputs":{},"target":null})");
    EXPECT_FALSE(missing.solved);
    EXPECT_EQ(missing.outcome, "NEEDS_INPUT") << missing.message;
    EXPECT_TRUE(missing.message.starts_with("Fill in ")) << missing.message;
    EXPECT_TRUE(missing.outputs.empty());

    // A form without rows for a key the engine does not know; the engine's message comes through
    // word for word.
    CapabilityForm unknown;
    unknown.capability = "skyv_no_such_thing";
    auto [r, req] = desktop::compute_capability(entry, unknown);
    EXPECT_EQ(r.outcome, "INVALID_INPUT");
    EXPECT_EQ(r.message, "unknown capability 'skyv_no_such_thing'");
}

// A figure request is read leniently: a field with an unusable value is treated as absent and the
// rest is still used. Only text that is not JSON gives no request at all.
QN_RESTRICT_WARNING_OFF
TEST(FigureRequest, ReadingRules) {
    std::string inputs;
    // Builds 70 inputs, i0 to i69. The reader keeps the first 64 in their order, so the last one
    // left is i63.
    for (int i = 0; i < 70; ++i) inputs += (i ? "," : "") + std::string("\"i") + std::to_string(i) + "\":\"1\"";
    auto v = desktop::read_figure_request(R"({"key":"k","inputs":{)" + inputs + R"(},"target":"t","budget":250,"ms":5})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->inputs.size(), 64u);
    EXPECT_EQ(v->inputs.back().first, "i63");
    EXPECT_EQ(v->target, "t");
    EXPECT_EQ(v->budget, 250u);
    EXPECT_EQ(v->ms, 5.0);
    // A budget has to be a plain whole number that is not negative and fits 64 bits. The last case
    // is above the largest such number, 18446744073709551615, and 1e3 is refused for its form
    // although its value is whole.
    for (const char* budget : {"2.5", "-3", "1e3", "\"7\"", "99999999999999999999"}) {
        auto r = desktop::read_figure_request(std::string(R"({"key":"k","budget":)") + budget + "}");
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->budget) << budget;
    }
    // A time must be a number above zero. The key in these requests is a number, not a text, and
    // reads as empty.
    for (const char* ms : {"0", "-1", "\"5\""}) {
        auto r = desktop::read_figure_request(std::string(R"({"key":1,"ms":)") + ms + "}");
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ms) << ms;
        EXPECT_EQ(r->key, "");
    }
    EXPECT_FALSE(desktop::read_figure_request("not json"));
}
QN_RESTRICT_WARNING_ON

TEST(FigureFetch, ListToFigures) {
    auto figs = desktop::figures_from_list(
        R"([{"slug":"a","title":"A","svg":"","caption":"C"},5,)"
        R"({"slug":"b","svg":"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"}])",
        false, 1.0f);
    // The 5 in the list becomes an empty figure instead of being skipped, so the others keep their
    // positions.
    ASSERT_EQ(figs.size(), 3u);
    EXPECT_EQ(figs[0].slug, "a");
    EXPECT_EQ(figs[0].caption, "C");
    EXPECT_FALSE(figs[0].image);  // empty SVG: no picture
    EXPECT_EQ(figs[1].slug, "");
    EXPECT_TRUE(figs[2].image);
    auto copy = figs;
    // Comparing the pointers shows that copying a list of figures does not duplicate the images.
    EXPECT_EQ(copy[2].image.get(), figs[2].image.get());  // copies share the pixels
    // Text after the closing bracket makes the whole list invalid, and an unreadable request below
    // likewise gives no figures.
    EXPECT_TRUE(desktop::figures_from_list("[] x", false, 1.0f).empty());
    EXPECT_TRUE(desktop::compute_figures(desktop::model_registry().front().record, "not json", false, 1.0f).empty());
}

}  // namespace

namespace {

TEST(ComputeReply, ExplanationTriesStandardThenShort) {
    CapabilityForm form;
    form.capability = "c";
    form.fields = {field("m", "3", "kg", "kg")};
    auto request = desktop::build_request(form);
    const char* reply = R"({"outcome":"SOLVED","message":"","value":2,"unit":"J","values":[["E",2,"J"]]})";
    struct Case {
        const char* standard;
        const char* short_text;
        const char* explanation;  // "" for none
    };
    // A template is used only if every placeholder in it can be filled. In the second case one
    // output is missing, so the whole standard text gives way to the short one. An empty standard
    // text counts as absent, and if both fail there is no explanation at all.
    const Case cases[] = {
        {"Mass {in:m} gives {out:E}.", "short {out:E}", "Mass 3 kg gives 2 J."},
        {"Needs {out:missing}.", "Short: {out:E}", "Short: 2 J"},
        {"", "Short: {val:m}", "Short: 3 kg"},
        {"{out:nope}", "{in:nope}", ""},
    };
    for (const Case& c : cases) {
        desktop::ModelData data;
        data.caps["c"].name = "C";
        desktop::Explain e;
        e.standard = c.standard;
        e.short_text = c.short_text;
        data.explain["c"] = e;
        // The inputs come from build_request, so the 3 kg in the text is what the form row held.
        auto r = desktop::read_reply(reply, form, &data, request.explanation_inputs);
        EXPECT_EQ(r.explanation.value_or(""), c.explanation) << c.standard;
    }
}

// A text output "note" (the stages an optimal staging leaves out) closes the
// explanation and is not shown among the values.
TEST(ComputeReply, NoteJoinsTheExplanation) {
    CapabilityForm form;
    form.capability = "c";
    // The note travels as an ordinary row of values with text and no unit; its symbol alone sets
    // it apart.
    const char* reply = R"({"outcome":"SOLVED","message":"","value":2,"unit":"J",)"
                        R"("values":[["E",2,"J"],["note","Stage 1 is left out.",""]]})";
    desktop::ModelData data;
    desktop::Explain e;
    e.standard = "It gives {out:E}.";
    data.explain["c"] = e;
    auto r = desktop::read_reply(reply, form, &data, qn::Json::object());
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(r.outputs[0].symbol, "E");
    EXPECT_EQ(r.explanation.value_or(""), "It gives 2 J. Stage 1 is left out.");
    // Without model data there is no template to fill, and the note then makes up the whole
    // explanation.
    r = desktop::read_reply(reply, form, nullptr, qn::Json::object());
    EXPECT_EQ(r.explanation.value_or(""), "Stage 1 is left out.");
}

// A caution (an answer beyond an assumption of its model) closes the
// explanation as a sentence of its own and stays among the assumptions the
// engine listed; an answer without one has neither.
TEST(ComputeReply, CautionJoinsTheExplanationAndTheAssumptions) {
    CapabilityForm form;
    form.capability = "c";
    desktop::ModelData data;
    desktop::Explain e;
    e.standard = "It flies at {out:V}.";
    data.explain["c"] = e;
    // The caution comes twice in the reply, as a row of values and as an assumption. The row is
    // taken out and joined to the explanation, gaining its opening word and a full stop, while the
    // assumption stays in the list.
    const char* cautioned = R"({"outcome":"SOLVED","message":"","value":390,"unit":"m/s",)"
                            R"("values":[["V",390,"m/s"],["caution","the speed found is Mach 1.30 at 10,094 m",""]],)"
                            R"("assumptions":["subsonic speeds","the speed found is Mach 1.30 at 10,094 m"]})";
    auto r = desktop::read_reply(cautioned, form, &data, qn::Json::object());
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(r.explanation.value_or(""), "It flies at 390 m/s. Caution: the speed found is Mach 1.30 at 10,094 m.");
    ASSERT_EQ(r.assumptions.size(), 2u);
    EXPECT_EQ(r.assumptions[1], "the speed found is Mach 1.30 at 10,094 m");
    const char* plain = R"({"outcome":"SOLVED","message":"","value":200,"unit":"m/s",)"
                        R"("values":[["V",200,"m/s"]],"assumptions":["subsonic speeds"]})";
    r = desktop::read_reply(plain, form, &data, qn::Json::object());
    EXPECT_EQ(r.explanation.value_or(""), "It flies at 200 m/s.");
    EXPECT_EQ(r.assumptions.size(), 1u);
}

}  // namespace

namespace {

// Takes the place of the model's lookup of defaults and knows two symbols of one capability. An
// empty Json says that there is no default.
qn::Json fake_default(std::string_view capability, std::string_view symbol) {
    if (capability != "c") return {};
    if (symbol == "gamma") return qn::Json::number(1.4);
    if (symbol == "g") return qn::Json::number(9.80665);
    return {};
}

// A value typed with its unit in the value box keeps that unit alone; optional
// inputs left blank take the default the run used, in the SI unit.
TEST(ComputeRequest, ExplanationInputsShowEachUnitOnce) {
    CapabilityForm form;
    form.capability = "c";
    form.fields = {field("F", "10 kN", "", "N"), field("gamma", "", "", "1"), field("g", " ", "", "m/s^2"),
                   field("T", "", "", "K"), field("M", "2", "", "1")};
    // Only blank optional rows may take a default. gamma, g and T are all optional and blank, but
    // the lookup has nothing for T.
    for (FormField& f : form.fields) f.required = f.symbol == "F" || f.symbol == "M";
    desktop::ComputeRequest r = desktop::build_request(form);
    // A separate step after build_request, which leaves blank rows out. The defaults extend only
    // the explanation's inputs and come after the typed ones, so F and M stand before gamma and g.
    desktop::add_input_defaults(r, form, &fake_default);
    EXPECT_EQ(qn::json_write(r.explanation_inputs),
              R"({"F":{"value":10,"unit":"kN"},"M":{"value":2,"unit":""},)"
              R"("gamma":{"value":1.4,"unit":""},"g":{"value":9.80665,"unit":"m/s^2"}})");
    desktop::ModelData data;
    data.caps["c"].name = "C";
    desktop::Explain e;
    e.standard = "F {in:F}, M {in:M}, gamma {in:gamma}, g {in:g}: {out:E}.";
    data.explain["c"] = e;
    const char* reply = R"({"outcome":"SOLVED","message":"","values":[["E",2.5,"J"]]})";
    EXPECT_EQ(desktop::read_reply(reply, form, &data, r.explanation_inputs).explanation.value_or(""),
              "F 10 kN, M 2, gamma 1.4, g 9.80665 m/s^2: 2.5 J.");
    // A blank input the run takes no default for (T) leaves a template that cites it unfilled.
    e.standard = "T {in:T}";
    // The map holds a copy of the template, so the changed one has to be stored again. With no
    // short text to fall back on, the explanation is then absent.
    data.explain["c"] = e;
    EXPECT_FALSE(desktop::read_reply(reply, form, &data, r.explanation_inputs).explanation.has_value());
}

}  // namespace

namespace {

// The numbers of a reply's "values", by symbol.
std::map<std::string, double> reply_numbers(const qn::Json& reply) {
    // Rows whose value is a text, such as a note, are left out, so only numbers are compared.
    std::map<std::string, double> out;
    for (const qn::Json& v : reply["values"].items())
        if (v[1].is_number()) out[v[0].text()] = *v[1].number_as_double();
    return out;
}

}  // namespace

// Every form of the model: each box is in the unit its label names, no prefill
// shows float noise, and Compute on the prefilled form gives the worked example's
// answer (the example's own values run as the model data gives them).
TEST(Forms, EveryBoxReadsWhatItsLabelSays) {
    const desktop::ModelEntry& entry = desktop::model_registry().front();
    const qn::ModelRecord& record = entry.record();
    const desktop::ModelData& data = desktop::first_model_data();
    ASSERT_EQ(data.caps.size(), 80u);
    for (const auto& [key, cap] : data.caps) {
        auto form = desktop::form_for(key);
        ASSERT_TRUE(form) << key;
        // Collects the example's values in the units of the model data, while the form may show
        // them in another unit. Running both is what shows that the conversion did not change the
        // problem.
        qn::Json example = qn::Json::object();
        for (const FormField& f : form->fields) {
            // Null for inputs that are not quantities of a known kind; these have no unit to
            // check.
            const qn::QuantityKind* kind = record.pack.find_kind(f.kind);
            if (kind) {
                // Finds the units the label names that fit the kind's dimension. A label that
                // names none puts no demand on the box.
                std::vector<std::string> named = desktop::label_units(f.meaning, kind->dim);
                if (!named.empty()) {
                    EXPECT_NE(std::find(named.begin(), named.end(), f.unit), named.end())
                        << key << " " << f.symbol << ": box in " << f.unit << " under '" << f.meaning << "'";
                }
            }
            // A tidy value is one the trimming leaves as it is, so comparing the two finds any
            // prefill that still carries noise.
            EXPECT_EQ(desktop::without_float_noise(f.value), f.value) << key << " " << f.symbol << " = " << f.value;
            auto it = cap.example.find(f.symbol);
            if (it != cap.example.end())
                example.set(f.symbol, qn::Json::string(it->second.first +
                                                       (it->second.second.empty() ? "" : " " + it->second.second)));
        }
        qn::Json want_request = qn::Json::object({{"key", qn::Json::string(key)}, {"inputs", example}});
        // The first run is the reference, built straight from the example; the second goes through
        // build_request as the Compute button's form does.
        auto want = qn::json_parse(qn::run_json(record, qn::json_write(want_request)));
        auto got = qn::json_parse(qn::run_json(record, desktop::build_request(*form).text));
        ASSERT_TRUE(want.ok() && got.ok()) << key;
        EXPECT_EQ((*got)["outcome"].text(), (*want)["outcome"].text()) << key << ": " << (*got)["message"].text();
        std::map<std::string, double> w = reply_numbers(*want);
        std::map<std::string, double> g = reply_numbers(*got);
        // Fatal, so the loop below is not entered with a different number of outputs.
        ASSERT_EQ(g.size(), w.size()) << key;
        // The tolerance is relative for values above 1 and absolute below: 101325 may differ by
        // about 0.0001, and a value of 0 by 1e-9.
        for (const auto& [symbol, value] : w)
            EXPECT_NEAR(g[symbol], value, 1e-9 * std::max(1.0, std::fabs(value))) << key << " " << symbol;
    }
}

TEST(Forms, FloatNoiseIsTrimmed) {
    // Noise is a long run of digits left by binary arithmetic, as in 0.30000000000000004. The
    // digits of 2718.2818284590453 do not round to something short and must stay. Lists, exponents
    // and words come back as they were.
    for (auto [text, tidy] : {std::pair{"19134409.799999997", "19134409.8"}, {"19134.409799999997", "19134.4098"},
                              {"2718.2818284590453", "2718.2818284590453"}, {"0.30000000000000004", "0.3"},
                              {"1e-07", "1e-07"}, {"0", "0"}, {"7000, 0, 0", "7000, 0, 0"}, {"abc", "abc"}})
        EXPECT_EQ(desktop::without_float_noise(text), tidy) << text;
}

// Units typed in a box, as pilots write them, reach the engine and the explanation.
TEST(ComputeRequest, UnitsAndNumbersAsPeopleTypeThem) {
    // A mass typed where a force is expected. The request passes it on as typed, and the
    // explanation adds how a weight in kg is understood, since the label speaks of weight.
    FormField w = field("W", "1,100 kg", "N", "N");
    w.kind = "force";
    w.meaning = "aircraft weight";
    auto [text, explain] = desktop::build_request(CapabilityForm{"c", {w}, std::nullopt, std::nullopt, "m", false});
    EXPECT_EQ(text, R"({"key":"c","inputs":{"W":"1,100 kg"},"target":null})");
    // The raw string needs a delimiter of its own, because the text contains a closing parenthesis
    // followed by a quote, which would end the plain form. The grouped number stays text, so its
    // comma is kept.
    EXPECT_EQ(qn::json_write(explain), R"x({"W":{"value":"1,100","unit":"kg (weight under standard gravity)"}})x");
    // A force that is no weight says nothing of gravity; a grouped number keeps its unit box.
    FormField t = field("T", "10 000", "N", "N");
    t.kind = "force";
    t.meaning = "thrust";
    auto [text2, explain2] = desktop::build_request(CapabilityForm{"c", {t}, std::nullopt, std::nullopt, "m", false});
    // The blank within 10 000 separates digits, not a unit, so the unit box is still appended.
    EXPECT_EQ(text2, R"({"key":"c","inputs":{"T":"10 000 N"},"target":null})");
}

// The boxes the class fault left in the wrong unit, and prefills that showed float noise.
TEST(Forms, BoxesInTheUnitTheirLabelNames) {
    // Each row gives a form's prefilled value and unit. An angle of 0.1 rad is 5.729577951308232
    // deg, so that long value is an exact conversion and not noise to trim. A row with an empty
    // value has no prefill, yet its box must still start in the right unit.
    struct Case {
        const char* cap;
        const char* symbol;
        const char* value;
        const char* unit;
    } cases[] = {
        {"skyv_naca4_thin_airfoil", "alpha", "5.729577951308232", "deg"},
        {"skyv_elliptic_wing_lifting_line", "alpha", "5.729577951308232", "deg"},
        {"skyv_satellite_coverage", "eps_min", "", "deg"},
        {"skyv_circular_orbit", "h", "19134.4098", "km"},
        {"skyv_escape_speed", "h", "0", "km"},
        {"skyv_sun_synchronous_inclination", "h", "700", "km"},
        {"skyv_bielliptic_transfer", "h2", "19134409.8", "m"},
        {"skyv_ballistic_entry_peak_deceleration", "H", "", "km"},
        {"skyv_oblique_shock", "theta", "10.62290962494955", "deg"},
        {"skyv_isa_properties", "h", "0", "m"},
    };
    for (const Case& c : cases) {
        auto form = desktop::form_for(c.cap);
        ASSERT_TRUE(form) << c.cap;
        auto it = std::find_if(form->fields.begin(), form->fields.end(), [&](const FormField& f) { return f.symbol == c.symbol; });
        // Fatal, because the iterator is followed right below.
        ASSERT_NE(it, form->fields.end()) << c.cap;
        EXPECT_EQ(it->value, c.value) << c.cap;
        EXPECT_EQ(it->unit, c.unit) << c.cap;
    }
}

namespace {

// A list of plain numbers is in the unit its meaning names; a list whose entries
// carry their own units shows them, and no second unit joins them.
TEST(ComputeRequest, ListInputsKeepOneUnitInTheExplanation) {
    struct Case {
        const char* typed;
        const char* unit;
    };
    // Bare numbers take km from the meaning text. In the last two cases a unit is already part of
    // what was typed, so the unit beside it stays empty.
    const Case cases[] = {{"[7000, 0, 0]", "km"}, {"7000, 0, 0", "km"}, {"7e6 m, 0 m, 0 m", ""}, {"[7000, 0, 0] km", ""}};
    for (const Case& c : cases) {
        CapabilityForm form;
        form.capability = "skyv_lambert_problem";
        FormField f;
        f.symbol = "r1";
        f.meaning = "departure position vector in km, e.g. '[7000, 0, 0]'";
        f.input_type = "vector";
        // The row counts as dimensionless and its unit box is left unset, so km can only come from
        // the meaning.
        f.kind_unit = "1";
        f.value = c.typed;
        form.fields.push_back(f);
        auto request = desktop::build_request(form);
        const qn::Json* r1 = request.explanation_inputs.find("r1");
        ASSERT_NE(r1, nullptr) << c.typed;
        EXPECT_EQ((*r1)["unit"].text(), c.unit) << c.typed;
        // Fills a template the way an explanation does, so the check is made on the text a reader
        // would see.
        auto text = qn::fill_template("from {in:r1}", qn::Json::object({{"inputs", request.explanation_inputs}}));
        ASSERT_TRUE(text.has_value()) << c.typed;
        // Looks for a second unit after the first: adding km to the third list would give 7e6 m, 0
        // m, 0 m km.
        EXPECT_EQ(text->find(" m km"), std::string::npos) << *text;
    }
}

}  // namespace
