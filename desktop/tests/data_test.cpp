// The model JSON, the catalogue, forms and the program's names.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data.h"
#include "skyvane.h"
#include "titles.h"

namespace {

using desktop::parse_catalogue;
using desktop::parse_model_json;

// A small model document; `cap` is spliced in as the one capability's object.
std::string model_doc(const std::string& cap, const std::string& top = "") {
    // `top` is spliced in front of "caps", so a non-empty value has to end with its own comma.
    // With `cap` set to {"name":"N"} and no `top`, the result is
    // {"id":"m","display":"M","caps":{"c":{"name":"N"}}}.
    return R"({"id":"m","display":"M",)" + top + R"("caps":{"c":)" + cap + "}}";
}

// Each row pairs a document with whether the parser should return a value. Most rejected rows
// depart from an accepted document in one respect, so a failing row points to one rule.
TEST(ModelJson, AcceptanceTable) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    // Adjacent raw literals join into one string. The object also carries things the parser must
    // tolerate: the unknown keys "extra" and "more", a number among the conditions, a null in
    // "cond_math" and a null "target".
    const std::string full_cap =
        R"({"name":"N","kind":"procedure","purpose":"P","eq":[["V",0],["s",2]],"conditions":["a",1],)"
        R"("outputs":[{"symbol":"x","meaning":"m","unit":"m/s","extra":1}],"question":"Q?","math":["i","V"],)"
        R"("example":{"W":["1",""]},"cond_math":[["i","a"],null],"target":null,"more":[1,2]})";
    // Absent and null are different cases: a document without "version" is accepted, while
    // "version":null is rejected. A repeated "id" is refused even when both values agree. Style
    // 256 is the first value past the upper limit and -1 the first below zero.
    const Case cases[] = {
        {"full capability", model_doc(full_cap), true},
        {"name only", model_doc(R"({"name":"N"})"), true},
        {"without version and dist", R"({"id":"m","display":"M","caps":{}})", true},
        {"unknown top-level keys skipped", R"({"id":"m","display":"M","topics":[1],"field":null,"caps":{}})", true},
        {"trailing white space", "{\"id\":\"m\",\"display\":\"M\",\"caps\":{}} \n\t", true},
        {"missing id", R"({"display":"M","caps":{}})", false},
        {"missing display", R"({"id":"m","caps":{}})", false},
        {"missing caps", R"({"id":"m","display":"M"})", false},
        {"repeated id", R"({"id":"m","id":"m","display":"M","caps":{}})", false},
        {"null version", R"({"id":"m","display":"M","version":null,"caps":{}})", false},
        {"capability without name", model_doc(R"({"kind":"procedure"})"), false},
        {"repeated key in a capability", model_doc(R"({"name":"N","purpose":"a","purpose":"b"})"), false},
        {"run of one element", model_doc(R"({"name":"N","eq":[["V"]]})"), false},
        {"style above 255", model_doc(R"({"name":"N","eq":[["V",256]]})"), false},
        {"style negative", model_doc(R"({"name":"N","eq":[["V",-1]]})"), false},
        {"example pair of one", model_doc(R"({"name":"N","example":{"W":["1"]}})"), false},
        {"example pair of three", model_doc(R"({"name":"N","example":{"W":["1","","x"]}})"), false},
        {"target of a number", model_doc(R"({"name":"N","target":3})"), false},
        {"text after the object", R"({"id":"m","display":"M","caps":{}} x)", false},
        {"not JSON", "{", false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and `what` names the
    // row that failed.
    for (const Case& c : cases) EXPECT_EQ(parse_model_json(c.text).has_value(), c.accepted) << c.what;
}

// Repeated keys are treated differently by level. Fixed keys such as "id" or "purpose" may not
// repeat, but a repeated capability id or example symbol is accepted and the later entry wins.
// Here "c" ends up named "N", not "old", and "W" ends up as 2 kg, not 1.
TEST(ModelJson, FieldsAndReplacementRules) {
    auto m = parse_model_json(
        R"({"id":"m","display":"M","caps":{"c":{"name":"old"},"c":{"name":"N","eq":[["V",0],["s",2]],)"
        R"("example":{"W":["1",""],"W":["2","kg"]},"math":null,"cond_math":[null,["i","a"]]}},)"
        R"("explain":{"c":{"short":null,"standard":"S {out:x}"}}})");
    ASSERT_TRUE(m);
    // Keys missing from the document leave empty strings, so a caller cannot tell an absent
    // version from an empty one.
    EXPECT_EQ(m->dist, "");
    EXPECT_EQ(m->version, "");
    const desktop::CapData* cap = m->find_cap("c");
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->name, "N");
    // The size is asserted first because the next line indexes the second run.
    ASSERT_EQ(cap->eq.size(), 2u);
    EXPECT_EQ(cap->eq[1].style, 2);
    EXPECT_EQ(cap->example.at("W"), (std::pair<std::string, std::string>{"2", "kg"}));
    // A null "math" counts as having none, and the absent "target" likewise reads as unset.
    EXPECT_FALSE(cap->has_math());
    EXPECT_FALSE(cap->target);
    // A null in "cond_math" keeps its place as a null element. Dropping it would give size 1 and
    // shift the run that follows to index 0.
    ASSERT_EQ(cap->cond_math.size(), 2u);
    EXPECT_TRUE(cap->cond_math[0].is_null());
    const desktop::Explain* e = m->find_explain("c");
    ASSERT_TRUE(e);
    // A null "short" leaves that text unset without discarding its sibling, and the {out:x} marker
    // in "standard" comes through unexpanded.
    EXPECT_FALSE(e->short_text);
    EXPECT_EQ(e->standard, "S {out:x}");
}

TEST(ModelJson, EmbeddedModelIsReadOnceAndComplete) {
    // Each thread writes its own slot, and both are joined before the slots are read, so the test
    // itself has no data race. Equal pointers then show that both callers got the same object
    // rather than two parsed copies.
    const desktop::ModelData* seen[2] = {};
    std::thread a([&] { seen[0] = desktop::model_data("skyvane"); });
    std::thread b([&] { seen[1] = desktop::model_data("skyvane"); });
    a.join();
    b.join();
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->id, "skyvane");
    EXPECT_EQ(seen[0]->display, "Skyvane");
    EXPECT_EQ(seen[0]->version, "1.0.3");
    EXPECT_GE(seen[0]->caps.size(), 15u);
    for (const auto& [id, cap] : seen[0]->caps) {
        EXPECT_EQ(cap.kind, "procedure") << id;
        EXPECT_TRUE(cap.has_math()) << id;
    }
    // An unknown model id yields a null pointer, so callers have to check before dereferencing.
    EXPECT_EQ(desktop::model_data("other"), nullptr);
}

// `cap` is a whole JSON array of three texts: id, name and kind. As in model_doc, a non-empty
// `extra` must bring its trailing comma, since it lands just before "topics".
std::string catalogue_entry(const std::string& id, const std::string& extra = "",
                            const std::string& cap = R"(["k","Name","procedure"])") {
    return R"({"id":")" + id + R"(","display":"D","field":"F","summary":"S","version":"1",)" + extra +
           R"("topics":[{"name":"T","caps":[)" + cap + "]}]}";
}

TEST(Catalogue, AcceptanceTable) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
        size_t kept;
    };
    // Validation covers entries that would be filtered out as well: the malformed rows use id "a",
    // not the wanted "skyvane", yet the whole catalogue is refused. A well-formed catalogue with
    // no matching entry is still a success, with zero kept. Repeated entries are not merged.
    const Case cases[] = {
        {"two entries, one ours", "[" + catalogue_entry("a") + "," + catalogue_entry("skyvane") + "]", true, 1},
        {"extra keys skipped", "[" + catalogue_entry("skyvane", R"("x":[1],)") + "]", true, 1},
        {"no entry of ours", "[" + catalogue_entry("a") + "]", true, 0},
        {"repeated entry kept twice", "[" + catalogue_entry("skyvane") + "," + catalogue_entry("skyvane") + "]", true,
         2},
        {"without version", R"([{"id":"a","display":"D","field":"F","summary":"S","topics":[]}])", false, 0},
        {"repeated key", "[" + catalogue_entry("a", R"("id":"b",)") + "]", false, 0},
        {"capability of two texts", "[" + catalogue_entry("a", "", R"(["k","Name"])") + "]", false, 0},
        {"capability of four texts", "[" + catalogue_entry("a", "", R"(["k","N","procedure","x"])") + "]", false, 0},
        {"topic without caps", R"([{"id":"a","display":"D","field":"F","summary":"S","version":"1",)"
                               R"("topics":[{"name":"T"}]}])",
         false, 0},
        {"not an array", "{}", false, 0},
        {"text after the array", "[] x", false, 0},
    };
    for (const Case& c : cases) {
        auto r = parse_catalogue(c.text, "skyvane");
        EXPECT_EQ(r.ok(), c.accepted) << c.what;
        // The result has a value to measure only on success, so `kept` is not compared in rejected
        // rows.
        if (r.ok()) {
            EXPECT_EQ(r->size(), c.kept) << c.what;
        }
    }
    auto r = parse_catalogue("[\n  {\"id\": }]", "skyvane");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("line 2"), std::string::npos) << r.error().message;
}

TEST(Catalogue, EmbeddedCatalogueKeepsOurEntryWithEveryCapabilityNamed) {
    const auto& cat = desktop::catalogue();
    // One entry must remain after filtering, which also makes cat[0] valid. The counts of 13
    // topics and 80 capabilities below are exact, so they have to change together with the
    // embedded catalogue.
    ASSERT_EQ(cat.size(), 1u);
    const desktop::IndexModel& m = cat[0];
    EXPECT_EQ(m.display, "Skyvane");
    EXPECT_EQ(m.field, "Engineering");
    EXPECT_EQ(m.version, "1.0.3");
    ASSERT_EQ(m.topics.size(), 13u);
    EXPECT_EQ(m.topics.front().name, "Aerodynamics");
    EXPECT_EQ(m.topics.back().name, "Standard atmosphere");
    size_t caps = 0;
    const desktop::ModelData& data = desktop::first_model_data();
    for (const auto& t : m.topics) {
        for (const auto& c : t.caps) {
            ++caps;
            EXPECT_EQ(c.kind, "procedure");
            EXPECT_FALSE(c.name.empty());
            // The display name is the model's own wherever the model has the capability.
            if (const desktop::CapData* cap = data.find_cap(c.id)) {
                // A listed capability that the model data lacks skips this comparison, but it is
                // still counted and must still have a name.
                EXPECT_EQ(c.name, cap->name) << c.id;
            }
        }
    }
    EXPECT_EQ(caps, 80u);
}

TEST(Titles, NamesAndGroupedCounts) {
    EXPECT_EQ(desktop::app_title(), "Quelon Skyvane");
    EXPECT_EQ(desktop::app_title_for({}), "Quelon");
    EXPECT_EQ(desktop::program_name(), "quelon-skyvane");
    // The values sit around the grouping boundaries: 999 takes no comma and 1000 is the first that
    // does. The last is the largest uint64_t, whose 20 digits leave a leading group of two.
    const std::pair<uint64_t, const char*> counts[] = {
        {0, "0"}, {100, "100"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1234567, "1,234,567"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (auto [n, text] : counts) EXPECT_EQ(desktop::group_thousands(n), text);
}

TEST(Titles, SkipCurrentAlternative) {
    auto hit = [](std::string_view model, const char* key) {
        desktop::SearchHit h;
        h.model = model;
        h.key = key;
        return h;
    };
    // Drains the iterator until next() returns null and records each hit as "model/key", so both
    // the order and the omissions can be compared.
    auto keys = [](desktop::SkipCurrentAlternative it) {
        std::vector<std::string> out;
        while (const desktop::SearchHit* h = it.next()) out.push_back(std::string(h->model) + "/" + h->key);
        return out;
    };
    desktop::SearchHit first = hit("skyvane", "a");
    std::vector<desktop::SearchHit> rest = {hit("skyvane", "b"), hit("skyvane", "a"), hit("skyvane", "c")};
    // The separate first hit comes ahead of `rest`, and hits equal to the current one are dropped
    // wherever they occur. With "a" current, the sequence a, b, a, c becomes b, c.
    EXPECT_EQ(keys({&first, rest, "skyvane", "a"}), (std::vector<std::string>{"skyvane/b", "skyvane/c"}));
    // Duplicates of other hits are kept: with "b" current, "a" appears twice.
    EXPECT_EQ(keys({&first, rest, "skyvane", "b"}),
              (std::vector<std::string>{"skyvane/a", "skyvane/a", "skyvane/c"}));
    std::vector<desktop::SearchHit> same = {hit("skyvane", "a")};
    EXPECT_TRUE(keys({&first, same, "skyvane", "a"}).empty());
    std::vector<desktop::SearchHit> two_models = {hit("x", "k"), hit("y", "k")};
    // A null first hit is allowed and the walk starts with the list. Both hits share the key "k"
    // with the current one but differ in model, so neither is skipped; a match needs both parts.
    EXPECT_EQ(keys({nullptr, two_models, "z", "k"}), (std::vector<std::string>{"x/k", "y/k"}));
}

// ---------------------------------------------------------------- forms

TEST(Forms, RowsFromThePackAndTheWorkedExample) {
    auto form = desktop::form_for("skyv_critical_mach");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->model, "skyvane");
    EXPECT_FALSE(form->target);
    EXPECT_FALSE(form->has_target_choice);
    // These point into form->fields, so they are valid only while `form` is alive and its rows are
    // unchanged.
    const desktop::FormField* cp0 = nullptr;
    const desktop::FormField* rule = nullptr;
    for (const auto& f : form->fields) {
        if (f.symbol == "Cp0") cp0 = &f;
        if (f.symbol == "rule") rule = &f;
    }
    ASSERT_TRUE(cp0 && rule);
    EXPECT_EQ(cp0->value, "-0.43");
    EXPECT_EQ(cp0->unit, "");
    EXPECT_EQ(rule->input_type, "choice");
    EXPECT_EQ(rule->choices, (std::vector<std::string>{"prandtl-glauert", "karman-tsien"}));
    EXPECT_EQ(rule->value, "prandtl-glauert");

    struct Optional {
        const char* cap;
        const char* symbol;
        const char* unit;
    };
    // Optional inputs start with an empty value and are not marked required, yet a unit is still
    // offered where there is one: K for T, empty text for gamma.
    for (Optional o : {Optional{"skyv_calibrated_airspeed", "T", "K"}, Optional{"skyv_mach_from_pitot", "gamma", ""}}) {
        auto f = desktop::form_for(o.cap);
        ASSERT_TRUE(f) << o.cap;
        auto it = std::find_if(f->fields.begin(), f->fields.end(), [&](const auto& x) { return x.symbol == o.symbol; });
        ASSERT_NE(it, f->fields.end()) << o.cap;
        EXPECT_EQ(it->value, "") << o.cap;
        EXPECT_EQ(it->unit, o.unit) << o.cap;
        EXPECT_FALSE(it->required) << o.cap;
    }
    // An empty id and an id this program's pack does not have both give no form, rather than a
    // form without rows.
    EXPECT_FALSE(desktop::form_for(""));
    EXPECT_FALSE(desktop::form_for("tens_axial_stress_and_strain_of_a_bar"));
}

// The pack alone is enough to build a form; the model data is an optional addition. Passing null
// must leave the number of rows unchanged, with empty values and each unit taken from the row's
// kind.
TEST(Forms, WithoutModelDataEveryRowStartsEmptyWithItsKindUnit) {
    const qn::Pack& pack = skyvane::model_record().pack;
    auto with = desktop::build_form(pack, &desktop::first_model_data(), "skyvane", "skyv_isa_properties");
    auto without = desktop::build_form(pack, nullptr, "skyvane", "skyv_isa_properties");
    ASSERT_TRUE(with && without);
    // Equal sizes are asserted first because the loop uses one index for both forms.
    ASSERT_EQ(with->fields.size(), without->fields.size());
    for (size_t i = 0; i < with->fields.size(); ++i) {
        EXPECT_EQ(without->fields[i].value, "");
        EXPECT_EQ(without->fields[i].unit, without->fields[i].kind_unit);
        EXPECT_EQ(with->fields[i].unit, with->fields[i].kind_unit);  // the data's example units are empty
    }
    bool dimensionless_seen = false;
    for (const auto& [name, kind] : pack.kinds) {
        if (kind.unit == "1") {
            EXPECT_EQ(desktop::kind_unit(pack, name), "1");
            dimensionless_seen = true;
        }
    }
    // "number" and an unknown kind name both give empty text, unlike a kind whose unit is "1",
    // which is returned as it stands.
    EXPECT_EQ(desktop::kind_unit(pack, "number"), "");
    EXPECT_EQ(desktop::kind_unit(pack, "no such kind"), "");
    (void)dimensionless_seen;
}

}  // namespace
