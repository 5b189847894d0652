/*
 * Loads packs from JSON text through qn::load_pack and checks the typed records that come out, the
 * lookups over them and the exact failure messages. The main pack mixes regular records with
 * members of the wrong type, so one test covers both the values read and the defaults put in place
 * of unusable ones. The other tests cover the least a pack must hold, which defect is reported,
 * and how a default value is converted from text or number. load_ok and load_error turn an
 * unexpected outcome into a recorded failure and hand back an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pack.h"

using qn::Pack;

namespace {

// A small pack: two kinds, one relation (kinetic energy), three procedures.
const char* kPack = R"pack({
  "distribution": "test-dist", "model": "testmodel", "version": "0.1",
  "kinds": {
    "acceleration": {"dim": ["0", "1", "-2", "0", "0", "0", "0", "0"], "unit": "m/s^2"},
    "length": {"dim": ["0", "1"], "unit": "m", "by_weight": true},
    "ratio": {"dim": [], "unit": "1"},
    "numbers": {"dim": [0, 1, -2], "unit": "1"},
    "root_length": {"dim": ["0", "1/2", "0", "0", "0", "0", "0", "0", "7"], "unit": "m^(1/2)"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1", "0", "0", "0"], "unit": "K", "difference": true}
  },
  "relations": [{
    "key": "kinetic_energy", "name": "Kinetic energy", "equation": "E = m*v^2/2", "lhs": "E",
    "order": ["E", "m", "v"],
    "symbols": {
      "E": {"kind": "energy", "role": "", "sign": "nonnegative", "desc": "kinetic energy"},
      "m": {"kind": "mass", "role": "moving", "desc": "mass", "default": {"value": "2.5", "unit": "kg", "assumption": "a mass of 2.5 kg", "unless": ["heavy"]}},
      "v": {"kind": "speed", "desc": "speed", "default": 4}
    },
    "forms": {
      "E": [{"form": {"*": [{"q": [1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}, "terms": [], "bounded_terms": []}],
      "v": [{"variants": [{"n": 1}], "alt": {"n": 2}, "form": {"s": "E"}, "terms": [{"s": "E"}], "bounded_terms": []}]
    },
    "residual_terms": [{"s": "E"}, {"*": [{"n": -0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}],
    "residual_bounded": [],
    "requires": ["x"], "dimensions_consistent": true, "family": "energy", "examples": ["a", 3]
  }],
  "procedures": [
    {"key": "p_one", "name": "First", "method": "m1", "primary": "y", "native": true,
     "inputs": [
       {"symbol": "a", "kind": "length", "meaning": "a length", "min": 1, "max": 0.5, "min_length": 3, "max_length": 3.0},
       {"symbol": "b", "kind": "number", "required": "no", "type": "choice", "choices": ["x", 1, "y"], "min": 1e999, "max": "1", "min_length": -1},
       {"symbol": "c", "required": false, "min": -0.0, "max": 7e0, "max_length": 18446744073709551615}
     ],
     "outputs": [{"symbol": "z", "meaning": "first output", "expr": null}, {"symbol": "y", "kind": "length", "meaning": "the result", "expr": {"+": [{"s": "a"}, {"n": 1}]}}],
     "conditions": [{"text": "a is positive", "diff": {"s": "a"}, "op": ">"}],
     "equations": [{"lhs": {"s": "y"}, "rhs": {"+": [{"s": "a"}, {"n": 1}]}}],
     "assumptions": ["flat"], "structured_example": "solve('p_one', a='1 m')", "topic": "t", "keywords": [], "templates": ["q?"], "questions": ["Q1"]},
    "not an object",
    {"key": "p_one", "name": "Duplicate"}
  ],
  "labels": {"absolute pressure": ["pressure", "absolute"], "x": ["length"], "y": ["length", "plain", "extra"], "z": [1, "plain"], "w": "length"},
  "terms": {"context": []},
  "forms": [{"q": "What?", "outcome": "SOLVED"}, 5],
  "skipped": [1, 2]
})pack";

// Moves the pack out of the result. After a failed load the caller gets an empty Pack, so size
// checks have to come before indexing.
Pack load_ok(std::string_view text) {
    auto r = qn::load_pack(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? std::move(*r) : Pack{};
}

// No expected message is empty, so the empty string returned for a pack that loads fails the
// caller's comparison too.
std::string load_error(std::string_view text) {
    auto r = qn::load_pack(text);
    EXPECT_FALSE(r.ok()) << "loaded: " << text;
    return r.ok() ? std::string() : r.error().message;
}

}  // namespace

TEST(Pack, LoadsEveryRecord) {
    Pack p = load_ok(kPack);
    EXPECT_EQ(p.model, "testmodel");
    EXPECT_EQ(p.distribution, "test-dist");
    EXPECT_EQ(p.version, "0.1");

    // Kinds.
    ASSERT_EQ(p.kinds.size(), 6u);
    const qn::QuantityKind* acc = p.find_kind("acceleration");
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->name, "acceleration");
    EXPECT_EQ(acc->unit, "m/s^2");
    // Exponents are given as texts, one per base dimension in a fixed order of eight.
    EXPECT_EQ(acc->dim, qn::Dimension::whole({0, 1, -2, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(acc->difference);
    EXPECT_FALSE(acc->by_weight);
    EXPECT_TRUE(p.find_kind("length")->by_weight);
    // The list holds only "0" and "1", and the positions left out count as zero.
    EXPECT_EQ(p.find_kind("length")->dim, qn::Dimension::whole({0, 1, 0, 0, 0, 0, 0, 0}));
    // An empty list is allowed and means dimensionless.
    EXPECT_EQ(p.find_kind("ratio")->dim, qn::Dimension{});
    EXPECT_EQ(p.find_kind("numbers")->dim, qn::Dimension{});  // numbers are not texts
    // Exponents are rationals, so "1/2" is kept exactly.
    EXPECT_EQ(p.find_kind("root_length")->dim.exp[qn::kDimM], (qn::Rational64{1, 2}));  // the ninth text is ignored
    EXPECT_TRUE(p.find_kind("temperature_difference")->difference);
    // Kind names match with case.
    EXPECT_EQ(p.find_kind("Length"), nullptr);

    // Relations.
    ASSERT_EQ(p.relations.size(), 1u);
    const qn::Relation& r = p.relations[0];
    EXPECT_EQ(r.key, "kinetic_energy");
    EXPECT_EQ(r.lhs, "E");
    // Symbols come out in the sequence of the relation's "order" list: E, m, v. The index checks
    // below depend on that.
    ASSERT_EQ(r.symbols.size(), 3u);
    // An empty role reads as "plain", and for m below an absent sign reads as "any".
    EXPECT_EQ(r.symbols[0].role, "plain");
    EXPECT_EQ(r.symbols[0].sign, "nonnegative");
    EXPECT_EQ(r.symbols[1].sign, "any");
    EXPECT_EQ(r.symbols[1].role, "moving");
    ASSERT_TRUE(r.symbols[1].default_value.has_value());
    // The value is the text "2.5" in the pack and is converted to a double on loading.
    EXPECT_EQ(r.symbols[1].default_value->value, 2.5);
    EXPECT_EQ(r.symbols[1].default_value->unit, "kg");
    EXPECT_EQ(r.symbols[1].default_value->assumption, "a mass of 2.5 kg");
    EXPECT_EQ(r.symbols[1].default_value->unless, std::vector<std::string>{"heavy"});
    EXPECT_FALSE(r.symbols[2].default_value.has_value());  // a bare number is no default
    EXPECT_EQ(r.find_symbol("v")->desc, "speed");
    ASSERT_EQ(r.forms.size(), 2u);
    // Forms are keyed by the symbol they give, and each key holds a list, so there can be several
    // ways to get the same symbol.
    const auto& vf = r.forms.at("v");
    ASSERT_EQ(vf.size(), 1u);
    EXPECT_EQ(vf[0].variants.size(), 1u);
    EXPECT_TRUE(vf[0].alt.has_value());
    EXPECT_EQ(vf[0].terms.size(), 1u);
    EXPECT_FALSE(r.forms.at("E")[0].alt.has_value());
    EXPECT_EQ(r.residual_terms.size(), 2u);
    EXPECT_EQ(r.requires_, std::vector<std::string>{"x"});
    EXPECT_TRUE(r.dimensions_consistent);
    // The list is ["a", 3], and entries that are not strings are dropped without an error.
    EXPECT_EQ(r.examples, std::vector<std::string>{"a"});
    // The relation's forms evaluate.
    auto e = qn::eval_node(r.forms.at("E")[0].form, {{"m", 3.0}, {"v", 4.0}});
    ASSERT_TRUE(e.ok());
    // The form is 1/2 * m * v^2, so m = 3 and v = 4 give 0.5 * 3 * 16 = 24.
    EXPECT_EQ(e->re, 24.0);

    // Procedures.
    ASSERT_EQ(p.procedures.size(), 3u);
    const qn::Procedure& pr = p.procedures[0];
    EXPECT_EQ(pr.key, "p_one");
    EXPECT_TRUE(pr.native);
    EXPECT_EQ(pr.primary, "y");
    EXPECT_EQ(pr.structured_example, "solve('p_one', a='1 m')");
    ASSERT_EQ(pr.inputs.size(), 3u);
    const qn::InputSpec& a = pr.inputs[0];
    // Inputs are required unless the pack holds the boolean false, as c does below.
    EXPECT_TRUE(a.required);
    EXPECT_EQ(a.type, "");
    ASSERT_TRUE(a.min && a.max);
    // The loader does not compare the two limits: a minimum of 1 with a maximum of 0.5 loads as
    // written.
    EXPECT_EQ(a.min->value, 1.0);
    EXPECT_EQ(a.min->text, "1");
    EXPECT_EQ(a.max->value, 0.5);
    EXPECT_EQ(a.max->text, "0.5");
    EXPECT_EQ(a.min_length, 3u);
    // max_length is written 3.0 here. A length must be spelled as an integer, so it is dropped
    // although its value is whole.
    EXPECT_FALSE(a.max_length.has_value());
    const qn::InputSpec& b = pr.inputs[1];
    EXPECT_TRUE(b.required);  // "no" is a string, not a flag
    EXPECT_EQ(b.type, "choice");
    // The number 1 between the two strings is skipped, and the remaining choices keep their order.
    EXPECT_EQ(b.choices, (std::vector<std::string>{"x", "y"}));
    // Limits that cannot be used are left unset rather than failing the load: 1e999 overflows a
    // double, "1" is a string, and -1 is no length.
    EXPECT_FALSE(b.min.has_value());
    EXPECT_FALSE(b.max.has_value());
    EXPECT_FALSE(b.min_length.has_value());
    const qn::InputSpec& c = pr.inputs[2];
    EXPECT_FALSE(c.required);
    EXPECT_EQ(c.min->text, "-0.0");
    // The limit's text is made from its value and not copied: 7e0 becomes 7.0. An integer such as
    // 1 above keeps no decimal point, and -0.0 keeps its sign.
    EXPECT_EQ(c.max->text, "7.0");
    // This is the largest uint64_t, so lengths are read as unsigned 64-bit numbers.
    EXPECT_EQ(c.max_length, UINT64_MAX);
    ASSERT_EQ(pr.outputs.size(), 2u);
    // An explicit null means the same as no expression and is not reported as a bad node.
    EXPECT_FALSE(pr.outputs[0].expr.has_value());
    EXPECT_TRUE(pr.outputs[1].expr.has_value());
    ASSERT_EQ(pr.conditions.size(), 1u);
    EXPECT_EQ(pr.conditions[0].op, ">");
    EXPECT_EQ(pr.equations.size(), 1u);
    EXPECT_EQ(pr.assumptions, std::vector<std::string>{"flat"});
    EXPECT_EQ(pr.templates, std::vector<std::string>{"q?"});
    EXPECT_EQ(pr.questions, std::vector<std::string>{"Q1"});
    EXPECT_EQ(p.procedures[1].key, "");  // not an object: every field at its default
    EXPECT_TRUE(p.procedures[1].inputs.empty());

    // find_procedure: the first of two with the same key, exact bytes only.
    ASSERT_NE(qn::find_procedure(p.procedures, "p_one"), nullptr);
    // The pack holds a second procedure under this key. It stays in the list but cannot be reached
    // by key lookup.
    EXPECT_EQ(qn::find_procedure(p.procedures, "p_one")->name, "First");
    EXPECT_EQ(qn::find_procedure(p.procedures, "P_ONE"), nullptr);
    EXPECT_EQ(qn::find_procedure(p.procedures, "p_one "), nullptr);
    EXPECT_NE(qn::find_relation(p.relations, "kinetic_energy"), nullptr);

    // Labels: only pairs.
    ASSERT_EQ(p.labels.size(), 2u);
    // Only lists of exactly two entries become labels. "x" has one, "y" has three and "w" is a
    // bare string, so these three are left out.
    EXPECT_EQ(p.labels.at("absolute pressure").kind, "pressure");
    EXPECT_EQ(p.labels.at("absolute pressure").role, "absolute");
    // "z" is [1, "plain"]: it has the right length, so it is kept, and its non-string kind reads
    // as empty.
    EXPECT_EQ(p.labels.at("z").kind, "");
    EXPECT_EQ(p.labels.at("z").role, "plain");

    // Terms and forms held as JSON.
    EXPECT_TRUE(p.terms.is_object());
    // The bare 5 is kept, because these entries are stored as raw Json without a check of their
    // shape.
    ASSERT_EQ(p.forms.size(), 2u);
    EXPECT_EQ(p.forms[0]["q"].text(), "What?");
}

TEST(Pack, MinimalPacks) {
    // Kinds and relations are the two members a pack cannot do without, though both may be empty.
    Pack p = load_ok(R"({"kinds": {}, "relations": []})");
    EXPECT_TRUE(p.procedures.empty());
    EXPECT_TRUE(p.labels.empty());
    EXPECT_TRUE(p.forms.empty());
    EXPECT_TRUE(p.terms.is_null());
    EXPECT_EQ(p.model, "");
    // Optional members of the wrong type are treated as absent: objects where lists belong, a list
    // for labels and a number for the model name.
    p = load_ok(R"({"kinds": {}, "relations": [], "procedures": {}, "labels": [], "forms": {}, "model": 5})");
    EXPECT_TRUE(p.procedures.empty());
    EXPECT_EQ(p.model, "");
}

TEST(Pack, LoaderMessages) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The rows show which defect is reported when a pack is incomplete. Kinds must be an object
    // and relations a list; within a relation, symbols are checked before forms. The relation's
    // key starts the message for an unknown symbol or a default of the wrong type, but not for a
    // text that fails to convert. Errors from the JSON parser and the expression reader come
    // through with their own wording.
    const Case cases[] = {
        {"[]", "no kinds"},
        {"{}", "no kinds"},
        {R"({"kinds": []})", "no kinds"},
        {R"({"kinds": {}})", "no relations"},
        {R"({"kinds": {}, "relations": {}, "procedures": []})", "no relations"},
        {R"({"kinds": {"len": {"dim": ["0", "x"]}}, "relations": []})", "bad dimension of len"},
        {R"({"kinds": {"len": {"dim": ["0", "1/0"]}}})", "bad dimension of len"},
        {R"({"kinds": {}, "relations": [{}]})", "no symbols"},
        {R"({"kinds": {}, "relations": [{"symbols": {}}]})", "no forms"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {"x": {}}}]})", "bad forms"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {}, "order": ["q"], "forms": {}}]})", "r: no symbol q"},
        {R"({"kinds": {}, "relations": [{"symbols": {"m": {"default": {"value": ""}}}, "order": ["m"], "forms": {}}]})",
         "cannot parse float from empty string"},
        {R"({"kinds": {}, "relations": [{"symbols": {"m": {"default": {"value": "2,5"}}}, "order": ["m"], "forms": {}}]})",
         "invalid float literal"},
        {R"({"kinds": {}, "relations": [{"key": "rk", "symbols": {"m": {"default": {"value": true}}}, "order": ["m"], "forms": {}}]})",
         "rk: bad default"},
        {R"({"kinds": {}, "relations": [{"key": "rk", "symbols": {"m": {"default": {}}}, "order": ["m"], "forms": {}}]})",
         "rk: bad default"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {}}]})", "expected a list"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {}, "residual_terms": []}]})", "expected a list"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {"x": [{"form": {"n": 1}}]}}]})", "expected a list"},
        {R"({"kinds": {}, "relations": [{"symbols": {}, "forms": {"x": [{"terms": [], "bounded_terms": []}]}}]})",
         "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"outputs": [{"expr": 5}]}]})", "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"conditions": [{"text": "t", "op": ">"}]}]})",
         "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"equations": [{"lhs": {"n": 1}}]}]})",
         "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"outputs": [{"expr": {"k": "tau"}}]}]})", "unknown constant tau"},
        {"{\"kinds\": {}, \"relations\": []", "EOF while parsing an object at line 1 column 29"},
        {"{\"kinds\": {}, \"relations\": []} x", "trailing characters at line 1 column 32"},
    };
    // Messages are compared in full, so a change of wording in the loader or the JSON parser shows
    // up here.
    for (const Case& c : cases) EXPECT_EQ(load_error(c.text), c.message) << c.text;
    // The first failure wins: a bad kind before a missing relations member.
    EXPECT_EQ(load_error(R"({"relations": 1, "kinds": {"a": {"dim": ["?"]}}})"), "bad dimension of a");
}

TEST(Pack, DefaultValuesFromText) {
    struct Case {
        const char* value;
        double want;
    };
    // Each value is pasted in as JSON, so the inner quotes decide between a string and a number.
    // Strings accept forms JSON numbers lack, such as +.5 and inf. The number 1e999 does not fit a
    // double and loads as 0.0.
    const Case cases[] = {{"\"2.5\"", 2.5}, {"\"-1e3\"", -1000.0}, {"\"+.5\"", 0.5}, {"\"inf\"", HUGE_VAL},
                          {"1e999", 0.0}, {"7", 7.0}};
    for (const Case& c : cases) {
        // The two residual lists have to be present even when empty, otherwise the load stops with
        // "expected a list".
        std::string text = std::string(R"({"kinds": {}, "relations": [{"symbols": {"m": {"default": {"value": )") + c.value +
                           R"(}}}, "order": ["m"], "forms": {}, "residual_terms": [], "residual_bounded": []}]})";
        Pack p = load_ok(text);
        // load_ok returns an empty pack after a failure, so this must hold before relations[0] is
        // read.
        ASSERT_EQ(p.relations.size(), 1u);
        EXPECT_EQ(p.relations[0].symbols[0].default_value->value, c.want) << c.value;
    }
}
