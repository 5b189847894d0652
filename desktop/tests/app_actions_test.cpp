// Page actions and start options of the window's application state, without a
// window: opening capabilities, the start options, asking in words.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app.h"
#include "services.h"

namespace desktop {
namespace {

constexpr std::string_view kDensity = "skyv_density_altitude";

// Waits until the open capability page has applied its job's message.
bool wait_for_result(DesktopApp& app, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // The test applies the messages itself, as no window loop runs here; without this call a
        // finished job would not reach the page.
        apply_job_messages(app);
        const CapabilityPage* page = app.capability_page();
        // Not being busy is not enough: a page opened without computing is idle too, but has no
        // result.
        if (page != nullptr && !page->busy && page->result) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Returns a pointer into the page's own form, or null for a symbol the form lacks. It is good only
// as long as the form's fields are not replaced.
const FormField* field(const CapabilityPage& page, std::string_view symbol) {
    for (const FormField& f : page.form.fields)
        if (f.symbol == symbol) return &f;
    return nullptr;
}

// The question reader of a test: the reply is set per test.
qn::Json g_reply;
// The backend takes plain function pointers, to which a capturing lambda does not convert, so the
// reply reaches this function through a global.
qn::Json fake_answer(std::string_view) { return g_reply; }
std::string no_hits(std::string_view, size_t) { return "[]"; }

// Gives the application a canned reading, so that these tests depend on what it does with a reply
// and not on how the engine understands words. SetUp installs only the functions; a test has to
// set g_reply before it asks.
class QuestionTest : public ::testing::Test {
protected:
    void SetUp() override { set_search_backend({&no_hits, &fake_answer}); }
    void TearDown() override {
        // The backend is shared by the whole process. Putting the engine's functions back matters
        // for tests outside this fixture that ask the real reader, such as
        // Answer.TheReaderAskedRowLeads.
        set_search_backend({});
        g_reply = qn::Json();
    }
    // Builds a reply in the shape of the question reader's. The inputs appear twice, at the top
    // and inside "request", and both targets are null. An answered reading is SOLVED and carries
    // "answer"; any other is NEEDS_INPUT with a message. "needs" is left out when the list is
    // empty.
    static qn::Json reading(std::string capability, std::vector<qn::JsonMember> inputs, bool answered,
                            std::vector<std::string> needs = {}) {
        qn::Json reply = qn::Json::object({
            {"capability", qn::Json::string(capability)},
            {"name", qn::Json::string("")},
            {"inputs", qn::Json::object(inputs)},
            {"target", qn::Json()},
            {"request", qn::Json::object({{"key", qn::Json::string(capability)},
                                          {"inputs", qn::Json::object(inputs)},
                                          {"target", qn::Json()}})},
            {"alternatives", qn::Json::array()},
            {"outcome", qn::Json::string(answered ? "SOLVED" : "NEEDS_INPUT")},
        });
        if (!needs.empty()) {
            qn::Json list = qn::Json::array();
            for (auto& n : needs) list.push_back(qn::Json::string(n));
            reply.append("needs", list);
        }
        reply.append("message", qn::Json::string(answered ? "" : "I need the outside air temperature."));
        if (answered) reply.append("answer", qn::Json::object({{"outcome", qn::Json::string("SOLVED")}}));
        return reply;
    }
};

// Follows one page from opening to result. The form is filled and the job started within the
// opening call, so those checks come first, and the outputs are looked at only after the wait.
TEST(OpenCapability, OpensThePagePrefilledAndComputesTheWorkedExample) {
    auto app = make_app_state({}, true);
    // Stands for a reading left by an earlier question, which opening a page directly has to
    // clear.
    app->read_as = std::make_pair(std::string("skyvane"), std::string("x"));
    open_capability(*app, "skyvane", kDensity, true);
    CapabilityPage* page = app->capability_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->id, kDensity);
    EXPECT_EQ(page->title, "Density altitude from pressure altitude and temperature");
    EXPECT_EQ(page->topic, "Standard atmosphere");
    EXPECT_NE(page->cap_data, nullptr);
    // This holds even when the job is already done, because its message is applied only in
    // wait_for_result.
    EXPECT_TRUE(page->busy);
    EXPECT_FALSE(app->read_as);
    EXPECT_TRUE(app->scroll_to_top);
    EXPECT_EQ(app->current.second, std::optional<std::string>(std::string(kDensity)));
    ASSERT_NE(field(*page, "T"), nullptr);
    EXPECT_EQ(field(*page, "T")->value, "288.15");

    ASSERT_TRUE(wait_for_result(*app));
    const ComputeResult& r = *page->result;
    EXPECT_EQ(r.outcome, "SOLVED") << r.message;
    ASSERT_FALSE(r.outputs.empty());
    // The figures are those of the standard atmosphere at sea level: 101325 Pa / (287.05 J/(kg K)
    // * 288.15 K) gives 1.225 kg/m^3.
    EXPECT_EQ(r.outputs[0].symbol, "rho");
    EXPECT_EQ(r.outputs[0].text, "1.225");
    EXPECT_EQ(r.outputs[0].unit, "kg/m^3");
}

// Ids are matched by exact case, so "Skyvane" is as unknown as "other". A known model with an
// unknown capability is refused as well, and does not fall back to the model's page.
TEST(OpenCapability, UnknownModelOrCapabilityChangesNothing) {
    auto app = make_app_state({}, true);
    for (auto [model, cap] : {std::pair{"Skyvane", kDensity}, std::pair{"other", kDensity},
                              std::pair{"skyvane", std::string_view("skyv_no_such_thing")}}) {
        // The job counter is compared too, since a refused call that advanced it would make a
        // running job's answer stale.
        const uint64_t job = app->job;
        open_capability(*app, model, cap, true);
        EXPECT_TRUE(std::holds_alternative<HomePage>(app->page)) << model << " " << cap;
        EXPECT_EQ(app->job, job);
        EXPECT_FALSE(app->scroll_to_top);
    }
}

TEST(OpenCapability, EveryPageOpenMakesEarlierJobsStale) {
    auto app = make_app_state({}, true);
    open_capability(*app, "skyvane", kDensity, false);
    // Taken before the second opening, so that the message made by hand below carries the first
    // page's job number.
    const uint64_t before = app->job;
    // A job of the earlier page, finished after the new page opened without computing.
    app->jobs->send(JobComputed{ComputeResult{"SOLVED", "", {}, "", {}, std::nullopt, 1.0, true}, {}, before, true});
    // The same capability is opened again on purpose: its id cannot tell the two pages apart, so
    // only the job number can.
    open_capability(*app, "skyvane", kDensity, false);
    EXPECT_GT(app->job, before);
    // The message is well formed and solved but carries the old number, so applying it must drop
    // it. Otherwise the new page would show an answer it did not ask for.
    apply_job_messages(*app);
    EXPECT_FALSE(app->capability_page()->result);
}

// The text is a model id, optionally followed by a slash and a capability id. With nothing after
// the slash, or no slash, the model's page opens. An unknown or wrongly cased part on either side
// leaves the home page, even when the model itself is known.
TEST(StartOptions, OpenAndAskAreAppliedAsWritten) {
    struct Case {
        std::optional<std::string> open;
        enum { Home, Model, Capability } page;
    };
    const Case cases[] = {
        {std::nullopt, Case::Home},
        {"skyvane", Case::Model},
        {"skyvane/", Case::Model},
        {"Skyvane/skyv_density_altitude", Case::Home},
        {"other/skyv_density_altitude", Case::Home},
        {"skyvane/skyv_no_such_thing", Case::Home},
        {"skyvane/skyv_density_altitude", Case::Capability},
    };
    for (const Case& c : cases) {
        auto app = make_app_state(LaunchOptions{c.open, std::nullopt, std::nullopt}, true);
        const std::string label = c.open.value_or("(none)");
        switch (c.page) {
            case Case::Home: EXPECT_TRUE(std::holds_alternative<HomePage>(app->page)) << label; break;
            case Case::Model: EXPECT_TRUE(std::holds_alternative<ModelPage>(app->page)) << label; break;
            case Case::Capability:
                ASSERT_NE(app->capability_page(), nullptr) << label;
                // The start option also computes the page it opens, as open_capability does when
                // its last argument is true.
                EXPECT_TRUE(app->capability_page()->busy) << label;
                break;
        }
    }
}

// The result is true for dark, and the second argument is the fallback. Only the exact words
// "dark" and "light" override it: "Light" with a true fallback stays true, and "Dark" with a false
// one stays false, just as when no theme is given.
TEST(StartOptions, ThemeValues) {
    EXPECT_TRUE(resolve_theme(std::string("dark"), false));
    EXPECT_FALSE(resolve_theme(std::string("light"), true));
    EXPECT_TRUE(resolve_theme(std::string("Light"), true));
    EXPECT_FALSE(resolve_theme(std::string("Dark"), false));
    EXPECT_TRUE(resolve_theme(std::nullopt, true));
}

TEST_F(QuestionTest, AskWinsOverOpenAndABlankQuestionDoesNothing) {
    g_reply = reading(std::string(kDensity), {}, false);
    // Both options are set. The reading is incomplete, yet its capability page opens and not the
    // model page that `open` names.
    auto asked = make_app_state(LaunchOptions{std::string("skyvane"), {}, std::string("density altitude?")}, true);
    ASSERT_NE(asked->capability_page(), nullptr);
    EXPECT_EQ(asked->capability_page()->id, kDensity);
    EXPECT_EQ(asked->question, "density altitude?");

    // A blank question still takes precedence over `open`: the home page shows although the
    // capability named there exists. The blanks stay in the box as written, and neither a reading
    // nor a notice is left.
    auto blank = make_app_state(LaunchOptions{std::string("skyvane/skyv_density_altitude"), {}, std::string("   ")}, true);
    EXPECT_TRUE(std::holds_alternative<HomePage>(blank->page));
    EXPECT_EQ(blank->question, "   ");
    EXPECT_FALSE(blank->ask);
    EXPECT_FALSE(blank->not_read);
}

TEST_F(QuestionTest, AQuestionNoCapabilityReadsLeavesANoticeAndThePage) {
    // A null capability with the outcome OUT_OF_SCOPE is how a reply says that nothing reads the
    // question.
    g_reply = qn::Json::object({{"capability", qn::Json()},
                                {"outcome", qn::Json::string("OUT_OF_SCOPE")},
                                {"message", qn::Json::string("no")}});
    auto app = make_app_state({}, true);
    // A page is opened first so that the test can tell staying on it from falling back to the home
    // page.
    open_capability(*app, "skyvane", kDensity, false);
    app->question = "What is the meaning of life?";
    ask_in_words(*app);
    ASSERT_TRUE(app->not_read);
    EXPECT_FALSE(app->ask);
    ASSERT_NE(app->capability_page(), nullptr);
    EXPECT_EQ(app->capability_page()->id, kDensity);
}

// Each input arrives as one text and is split into the field's value and unit, so "1000 m" becomes
// "1000" and "m". With nothing missing, the computation starts without a further step and no input
// is left pending.
TEST_F(QuestionTest, AnAnsweredReadingFillsTheFormAndComputes) {
    g_reply = reading(std::string(kDensity),
                      {{"hp", qn::Json::string("1000 m")}, {"T", qn::Json::string("281.65 K")}}, true);
    auto app = make_app_state(LaunchOptions{std::nullopt, std::nullopt, std::string("density altitude at 1000 m")},
                              true);
    ASSERT_TRUE(app->ask);
    CapabilityPage* page = app->capability_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(app->read_as, std::make_pair(std::string("skyvane"), std::string(kDensity)));
    EXPECT_EQ(field(*page, "hp")->value, "1000");
    EXPECT_EQ(field(*page, "hp")->unit, "m");
    EXPECT_EQ(field(*page, "T")->value, "281.65");
    EXPECT_TRUE(page->busy);
    EXPECT_FALSE(app->pending_input);
    ASSERT_TRUE(wait_for_result(*app));
    EXPECT_EQ(page->result->outcome, "SOLVED") << page->result->message;
}

TEST_F(QuestionTest, AnIncompleteReadingPointsToWhatItNeeds) {
    g_reply = reading(std::string(kDensity), {{"hp", qn::Json::string("1000 m")}}, false, {"T"});
    auto app = make_app_state({}, true);
    app->question = "density altitude at 1000 m";
    const uint64_t before = app->job;
    ask_in_words(*app);
    CapabilityPage* page = app->capability_page();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->busy);
    // The field is empty and does not show the worked example's 288.15, so a value the question
    // did not give cannot pass for one that it did.
    EXPECT_EQ(field(*page, "T")->value, "");
    // The pending input is the symbol listed in "needs", and it is set in place of starting a
    // computation.
    EXPECT_EQ(app->pending_input, std::optional<std::string>("T"));
    // Opening advanced the counter all the same.
    EXPECT_GT(app->job, before);
}

TEST_F(QuestionTest, AnAlternativeSharingNoInputComputesItsWorkedExample) {
    g_reply = reading(std::string(kDensity), {{"hp", qn::Json::string("1000 m")}}, false, {"T"});
    auto app = make_app_state({}, true);
    app->question = "density altitude at 1000 m";
    ask_in_words(*app);
    // The reading holds only "hp", which this capability does not take, so nothing carries over
    // from the question. The page then keeps its worked example and computes it, and read_as moves
    // to the chosen alternative.
    open_from_question(*app, "skyvane", "skyv_isa_properties");
    CapabilityPage* page = app->capability_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->id, "skyv_isa_properties");
    EXPECT_EQ(app->read_as, std::make_pair(std::string("skyvane"), std::string("skyv_isa_properties")));
    EXPECT_TRUE(page->busy);
}

TEST_F(QuestionTest, AnAlternativeSharingSomeInputsEmptiesTheOthersAndWaits) {
    g_reply = reading(std::string(kDensity), {{"T", qn::Json::string("250 K")}}, true);
    auto app = make_app_state({}, true);
    app->question = "q";
    ask_in_words(*app);
    // Chosen as an alternative of another reading that shares only "T".
    app->ask->hit.key = "skyv_other";
    // One shared input is enough to change the outcome: "T" carries over with its unit, while "hp"
    // is emptied and becomes the pending input. Computing here would mix the question's
    // temperature with the worked example's altitude.
    open_from_question(*app, "skyvane", kDensity);
    CapabilityPage* page = app->capability_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(field(*page, "T")->value, "250");
    EXPECT_EQ(field(*page, "T")->unit, "K");
    EXPECT_EQ(field(*page, "hp")->value, "");
    EXPECT_FALSE(page->busy);
    EXPECT_EQ(app->pending_input, std::optional<std::string>("hp"));
}

TEST_F(QuestionTest, TheCardsShowTheQuestionAsItWasRead) {
    // A reading: editing or emptying the ask box afterwards leaves it.
    g_reply = reading(std::string(kDensity), {{"hp", qn::Json::string("1000 m")}}, false, {"T"});
    auto app = make_app_state({}, true);
    app->question = "  density altitude at 1000 m ";
    ask_in_words(*app);
    // The cards use a trimmed copy taken at the moment of asking, so the text in the box can
    // change afterwards without touching them.
    EXPECT_EQ(app->asked, "density altitude at 1000 m");
    app->question.clear();
    EXPECT_EQ(app->asked, "density altitude at 1000 m");
    // A question not read replaces it; a blank one asks nothing and keeps it.
    g_reply = qn::Json::object({{"capability", qn::Json()},
                                {"outcome", qn::Json::string("OUT_OF_SCOPE")},
                                {"message", qn::Json::string("no")}});
    app->question = "zzz";
    ask_in_words(*app);
    ASSERT_TRUE(app->not_read);
    EXPECT_EQ(app->asked, "zzz");
    // Three blanks trim to nothing, so this call returns without asking and the copy stays "zzz".
    app->question = "   ";
    ask_in_words(*app);
    EXPECT_EQ(app->asked, "zzz");
}

TEST_F(QuestionTest, TheAnswerLeadsWithTheResultTheQuestionAskedFor) {
    g_reply = reading("skyv_stall_speed",
                      {{"W", qn::Json::string("10000 N")}, {"S", qn::Json::string("16 m^2")},
                       {"CLmax", qn::Json::string("1.6")}, {"h", qn::Json::string("0 m")}},
                      true);
    // The reply's own target: the request of a capability without a target choice has none.
    g_reply.set("target", qn::Json::string("V_stall_kt"));
    auto app = make_app_state({}, true);
    app->question = "stall speed in knots";
    ask_in_words(*app);
    CapabilityPage* page = app->capability_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->asked_target, std::optional<std::string>("V_stall_kt"));
    ASSERT_TRUE(wait_for_result(*app));
    ASSERT_TRUE(page->result->solved) << page->result->message;
    const std::vector<size_t> order = answer_order(page->result->outputs, page->asked_target);
    ASSERT_FALSE(order.empty());
    // answer_order returns indices and leaves the outputs where they are, so the leading row is
    // looked up through order[0].
    EXPECT_EQ(page->result->outputs[order[0]].symbol, "V_stall_kt");
}

// The lead moves to the front and the others keep their order: with V_kt leading, the rows V,
// V_kt, EAS give 1, 0, 2. A lead that is absent or not among the rows changes nothing, and without
// rows the order is empty.
TEST(Answer, RowOrder) {
    auto rows = [](std::vector<std::string> symbols) {
        std::vector<ComputeOutput> out;
        for (auto& s : symbols) out.push_back(ComputeOutput{s, "", "1", "1", ""});
        return out;
    };
    const struct {
        std::vector<std::string> symbols;
        std::optional<std::string> lead;
        std::vector<size_t> order;
    } cases[] = {
        {{"V", "V_kt", "EAS"}, std::string("V_kt"), {1, 0, 2}},
        {{"V", "V_kt", "EAS"}, std::string("V"), {0, 1, 2}},
        {{"V", "V_kt", "EAS"}, std::nullopt, {0, 1, 2}},
        {{"V", "V_kt", "EAS"}, std::string("absent"), {0, 1, 2}},
        {{}, std::string("V"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(answer_order(rows(c.symbols), c.lead), c.order);
}

// A unit is taken from the meaning only when the output has none of its own. Longer phrases have
// to win over the shorter ones inside them: "degrees per second" gives deg/s and not deg, "km/s"
// is not cut to km. Words outside the known set, such as "kilonewtons", give an empty text.
TEST(Answer, UnitsOfPlainNumbersFromTheirMeaning) {
    const struct {
        const char* meaning;
        const char* unit;  // the output's own unit
        const char* shown;
    } cases[] = {
        {"density altitude in feet", "", "ft"},
        {"stall speed in knots (TAS)", "", "kt"},
        {"range in km", "", "km"},
        {"departure velocity vector in km/s", "", "km/s"},
        {"bank angle in degrees", "", "deg"},
        {"sun-synchronous inclination in degrees (retrograde, > 90)", "", "deg"},
        {"turn rate in degrees per second", "", "deg/s"},
        {"node drift rate in degrees per day (negative = westward regression)", "", "deg/day"},
        {"orbital period in minutes", "", "min"},
        {"revolutions per day (86400 s)", "", "1/day"},
        {"glide range, km", "", "km"},
        {"wind correction angle, degrees (positive = right of course)", "", "deg"},
        {"upstream Prandtl-Meyer angle (deg)", "", "deg"},
        {"flight time in hours", "", "h"},
        {"drag in kilonewtons", "", ""},
        {"lift coefficient", "", ""},
        {"range in kmph", "", ""},           // not a whole word
        {"density altitude in feet", "m", ""},  // has a unit of its own
    };
    for (const auto& c : cases) {
        ComputeOutput o{"x", c.meaning, "1", "1", c.unit};
        EXPECT_EQ(plain_number_unit(o), c.shown) << c.meaning;
    }
}

// The label gains "(optional)" only when the input is optional and its meaning does not already
// say that word by itself. The hint of a vector or matrix shows how to write one, whether required
// or not. For an optional number it depends on has_default, so that "leave empty for the default"
// is not promised where the run has none.
TEST(Form, OptionalInputsSayItOnceAndPromiseADefaultOnlyWhereOneExists) {
    const struct {
        const char* meaning;
        bool required, has_default;
        const char* type;
        const char* label;
        const char* hint;  // null: none
    } cases[] = {
        {"chord", true, false, "number", "chord", nullptr},
        {"chord", false, true, "number", "chord (optional)", "leave empty for the default"},
        {"exit pressure (optional, with pa and Ae)", false, false, "number",
         "exit pressure (optional, with pa and Ae)", "may be left empty"},
        {"ambient pressure (optional)", false, false, "number", "ambient pressure (optional)", "may be left empty"},
        {"Optional: nozzle exit area", false, false, "number", "Optional: nozzle exit area", "may be left empty"},
        // "optionally" and "non-optional" are not the word said of the input
        {"bank angle, optionally signed", false, true, "number", "bank angle, optionally signed (optional)",
         "leave empty for the default"},
        {"gravity (default 9.80665 m/s^2)", false, true, "number", "gravity (default 9.80665 m/s^2) (optional)",
         "leave empty for the default"},
        {"position vector in km", true, false, "vector", "position vector in km", "e.g. 1, 2, 3"},
        {"weights", false, false, "matrix", "weights (optional)", "e.g. [[1, 2], [3, 4]]"},
    };
    for (const auto& c : cases) {
        FormField f;
        f.meaning = c.meaning;
        f.required = c.required;
        f.has_default = c.has_default;
        f.input_type = c.type;
        EXPECT_EQ(input_meaning_label(f), c.label);
        const char* hint = input_hint(f);
        // Null means no hint. Writing "(none)" on both sides keeps a mismatch readable in the
        // test's output.
        EXPECT_STREQ(hint != nullptr ? hint : "(none)", c.hint != nullptr ? c.hint : "(none)") << c.meaning;
    }
    // The rocket's pressure term: three optional inputs without a default.
    std::optional<CapabilityForm> form = form_for("skyv_rocket_thrust");
    ASSERT_TRUE(form);
    for (const FormField& f : form->fields)
        if (f.symbol == "pe") {
            EXPECT_EQ(input_meaning_label(f), "exit pressure (optional, with pa and Ae)");
            EXPECT_STREQ(input_hint(f), "may be left empty");
        }
}

// Sweeps the whole catalogue, so a new capability whose wording the label or unit rules do not
// cover fails here. The form of each capability is checked first, then its outputs.
TEST(Answer, WorkedExamplesShowAUnitOnEveryPlainNumberNamedInFeetKnotsOrDegrees) {
    // Every capability's plain-number output whose meaning names a unit in words.
    size_t named = 0;
    for (const IndexModel& m : catalogue())
        for (const IndexTopic& t : m.topics)
            for (const CatalogueCap& c : t.caps) {
                std::optional<CapabilityForm> form = form_for(c.id);
                ASSERT_TRUE(form) << c.id;
                // "optional" once on the label of every optional input, and a
                // default promised only where the run has one.
                const ModelEntry* entry = find_model_entry(m.id);
                ASSERT_NE(entry, nullptr);
                for (const FormField& f : form->fields) {
                    const std::string label = input_meaning_label(f);
                    // The word must be present exactly when the input is optional or its meaning
                    // contains the word. The second search starts one character after the first
                    // hit, so it finds a doubled "(optional) (optional)".
                    const size_t at = label.find("optional");
                    EXPECT_EQ(at != std::string::npos, !f.required || f.meaning.find("optional") != std::string::npos)
                        << c.id << " " << f.symbol;
                    if (at != std::string::npos) {
                        EXPECT_EQ(label.find("optional", at + 1), std::string::npos) << label;
                    }
                    // In a form with a target choice every optional input counts as having a
                    // default. In other forms the registry entry must supply one that is not null.
                    // A required input has none in either case.
                    const bool has_default = !f.required && (form->has_target_choice ||
                                                             !entry->input_default(c.id, f.symbol).is_null());
                    EXPECT_EQ(f.has_default, has_default) << c.id << " " << f.symbol;
                }
                const ModelData* data = model_data(m.id);
                const CapData* cap = data != nullptr ? data->find_cap(c.id) : nullptr;
                // Only the unit check is skipped for a capability without data; its form has been
                // checked by now.
                if (cap == nullptr) continue;
                for (const auto& out : cap->outputs) {
                    if (!out.unit.empty()) continue;
                    // The leading blank or comma keeps a phrase from matching inside another word.
                    // " in km" also matches "in km/s", which does no harm, as the check asks only
                    // for some unit and not for a particular one.
                    for (const char* words : {" in feet", " in knots", " in km", " in degrees", " in minutes", ", km",
                                              ", degrees", "(deg)", " in hours"})
                        if (out.meaning.find(words) != std::string::npos) {
                            ++named;
                            EXPECT_NE(plain_number_unit(ComputeOutput{out.symbol, out.meaning, "1", "1", ""}), "")
                                << c.id << " " << out.symbol << ": " << out.meaning;
                        }
                }
            }
    // Keeps the sweep from passing because it found nothing to check, for instance when no data
    // was loaded. The count is of matched phrases, so an output that matches two of them counts
    // twice.
    EXPECT_GT(named, 20u);
}

TEST(Answer, OutOfDateOnceTheInputsChangeUntilComputedAgain) {
    auto app = make_app_state({}, true);
    open_capability(*app, "skyvane", "skyv_stall_speed", true);
    ASSERT_TRUE(wait_for_result(*app));
    // The reference serves both rounds below, so it relies on start_compute keeping this page
    // object in place.
    CapabilityPage& page = *app->capability_page();
    EXPECT_FALSE(answer_out_of_date(page));
    // A field's text and its unit are edited separately, because a change of either must make the
    // answer out of date. The edits add up: the second round starts from the form that the first
    // one computed.
    const auto edits = std::vector<std::function<void(CapabilityForm&)>>{
        [](CapabilityForm& f) { f.fields[0].value += "1"; },
        [](CapabilityForm& f) { f.fields[0].unit = "kN"; },
    };
    for (const auto& edit : edits) {
        edit(page.form);
        EXPECT_TRUE(answer_out_of_date(page));
        start_compute(*app);
        EXPECT_FALSE(answer_out_of_date(page));  // busy: the new answer is on its way
        ASSERT_TRUE(wait_for_result(*app));
        EXPECT_FALSE(answer_out_of_date(page));
    }
}

// Runs outside the fixture, so the engine's own reader handles these questions. They differ only
// in "in knots", which must move V_stall_kt to the front; without it V_stall leads.
TEST(Answer, TheReaderAskedRowLeads) {
    const struct {
        const char* question;
        const char* first;
    } cases[] = {
        {"What is the stall speed in knots with W = 10 kN, S = 16 m^2, CLmax = 1.6, h = 0 m?", "V_stall_kt"},
        {"What is the stall speed with W = 10 kN, S = 16 m^2, CLmax = 1.6, h = 0 m?", "V_stall"},
    };
    for (const auto& c : cases) {
        auto app = make_app_state({}, true);
        app->question = c.question;
        ask_in_words(*app);
        ASSERT_TRUE(app->ask) << c.question;
        ASSERT_TRUE(wait_for_result(*app));
        const CapabilityPage& page = *app->capability_page();
        ASSERT_TRUE(page.result->solved) << page.result->message;
        EXPECT_EQ(page.result->outputs[answer_order(page.result->outputs, page.asked_target)[0]].symbol, c.first)
            << c.question;
    }
}

TEST(Home, TheHomeButtonOpensHomeAtTheTop) {
    auto app = make_app_state({}, true);
    open_capability(*app, "skyvane", kDensity, false);
    // Opening the page has set the flag, so it is cleared first; otherwise the last check would
    // pass even if go_home left it alone.
    app->scroll_to_top = false;
    go_home(*app);
    EXPECT_TRUE(std::holds_alternative<HomePage>(app->page));
    EXPECT_TRUE(app->scroll_to_top);
}

}  // namespace
}  // namespace desktop
