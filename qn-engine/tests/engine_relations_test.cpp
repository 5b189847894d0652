// Formula relations solved by the engine: input resolution, defaults, the
// target, and the numeric health of the solution.
#include <gtest/gtest.h>

#include "fake_model.h"

#include <string>

#include "engine.h"
#include "qn_engine.h"
#include "relations.h"

namespace qn {
namespace {

const char* kPack = R"pack({
  "kinds": {
    "energy": {"dim": ["1", "2", "-2"], "unit": "J"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
    "heat_capacity": {"dim": ["1", "2", "-2", "0", "-1"], "unit": "J/K"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true}
  },
  "labels": {"moving mass": ["mass", "plain"]},
  "relations": [
    {"key": "ke", "name": "Kinetic energy", "equation": "E = m v^2 / 2", "lhs": "E", "order": ["E", "m", "v"],
     "symbols": {"E": {"kind": "energy", "sign": "nonnegative", "desc": "kinetic energy"},
                 "m": {"kind": "mass", "sign": "positive", "desc": "mass"},
                 "v": {"kind": "speed", "desc": "speed"}},
     "forms": {
       "E": [{"form": {"*": [{"q": [1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}, "terms": [], "bounded_terms": []}],
       "m": [{"form": {"*": [{"n": 2}, {"s": "E"}, {"^": [{"s": "v"}, {"n": -2}]}]}, "terms": [], "bounded_terms": []}],
       "v": [{"form": {"^": [{"*": [{"n": 2}, {"s": "E"}, {"^": [{"s": "m"}, {"n": -1}]}]}, {"q": [1, 2]}]}, "terms": [], "bounded_terms": []},
             {"form": {"*": [{"n": -1}, {"^": [{"*": [{"n": 2}, {"s": "E"}, {"^": [{"s": "m"}, {"n": -1}]}]}, {"q": [1, 2]}]}]}, "terms": [], "bounded_terms": []}]
     },
     "residual_terms": [{"s": "E"}, {"*": [{"n": -0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}],
     "residual_bounded": [], "assumptions": ["no relativity"], "requires": ["low_speed"], "dimensions_consistent": true},
    {"key": "heat", "name": "Heat", "equation": "Q = C dT", "lhs": "Q", "order": ["Q", "C", "dT"],
     "symbols": {"Q": {"kind": "energy", "desc": "heat"},
                 "C": {"kind": "heat_capacity", "desc": "heat capacity"},
                 "dT": {"kind": "temperature_difference", "desc": "temperature rise",
                        "default": {"value": 5, "unit": "°C", "assumption": "a rise of 5 °C"}}},
     "forms": {"Q": [{"form": {"*": [{"s": "C"}, {"s": "dT"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "Q"}, {"*": [{"n": -1}, {"s": "C"}, {"s": "dT"}]}],
     "residual_bounded": [], "dimensions_consistent": true}
  ],
  "procedures": []
})pack";

const ModelRecord& model() {
    static const ModelRecord m = qn::testing::fake_record(kPack, nullptr);
    return m;
}

Json reply(std::string_view request) {
    auto r = json_parse(run_json(model(), request));
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : Json();
}

TEST(Relations, SolvesForTheOneUnknown) {
    Json r = reply(R"({"key": "ke", "inputs": {"m": "2 kg", "v": "3 m/s"}})");
    EXPECT_EQ(json_write(r),
              R"({"outcome":"SOLVED","message":"","value":9.0,"unit":"J","solved_for":"E","si":[["m",2.0],["v",3.0]],)"
              R"("target":"E","phrase":"kinetic energy","assumptions":["no relativity","the situation is: low speed"],)"
              R"("name":"Kinetic energy","equation":"E = m v^2 / 2"})");
    // Inputs named by kind, by a label phrase, by meaning.
    EXPECT_EQ(reply(R"({"key": "ke", "inputs": {" Energy ": "9 J", "speed": "3 m/s"}})")["value"].text(), "2.0");
    EXPECT_EQ(reply(R"({"key": "ke", "inputs": {"moving mass": "2 kg", "v": 3}})")["value"].text(), "9.0");
    EXPECT_EQ(reply(R"({"key": "ke", "inputs": {"kinetic energy": "9 J", "mass/": "2 kg"}, "target": "v"})")["outcome"].text(),
              "AMBIGUOUS");
}

TEST(Relations, Refusals) {
    struct Case {
        const char* request;
        const char* outcome;
        const char* message;
    } cases[] = {
        {R"({"key": "ke", "inputs": {"E": 1, "m": 1, "v": 1}})", "INVALID_INPUT",
         "every quantity of ke is given; leave out the one to compute (or pass target=)."},
        {R"({"key": "ke", "inputs": {"x": 1}})", "INVALID_INPUT",
         "'x' is not an input of ke. It takes: E (energy, J), m (mass, kg), v (speed, m/s)."},
        {R"({"key": "ke", "inputs": {"m": 1}, "target": "q"})", "INVALID_INPUT",
         "target 'q' is not a quantity of ke. It has: E (energy, J), m (mass, kg), v (speed, m/s)."},
        {R"({"key": "ke", "inputs": {"m": 1}, "target": "m"})", "INVALID_INPUT",
         "m is given as an input and asked for as the target."},
        {R"({"key": "ke", "inputs": {"v": "1 kg"}})", "INVALID_INPUT", "v is a speed: its unit must be like m/s, not 'kg'."},
        {R"({"key": "ke", "inputs": {"m": 1, "v": 1, "m": 2}})", "INVALID_INPUT", "m is given twice: give each input once."},
        {R"({"key": "ke", "inputs": {"v": 3, "m": 1, "speed": 3}})", "INVALID_INPUT",
         "speed is given twice: give each input once."},
        {R"({"key": "ke", "inputs": {"v": null, "m": 1}})", "INVALID_INPUT",
         "the value of v is missing (null): give a number and a unit of speed (e.g. '3 m/s')."},
        {R"({"key": "ke", "inputs": {"v": "fast"}})", "INVALID_INPUT",
         "cannot read v='fast': give a number and a unit of speed (e.g. '3 m/s')."},
        {R"({"key": "ke", "inputs": {"v": 1}})", "NEEDS_INPUT",
         "ke needs m (mass, kg). Example: solve('ke', m='... kg', v='... m/s')."},
        {R"({"key": "ke", "inputs": {}})", "NEEDS_INPUT",
         "ke needs m (mass, kg), v (speed, m/s). Example: solve('ke', m='... kg', v='... m/s')."},
        {R"({"key": "ke", "inputs": {"E": "1 J", "m": "0 kg"}})", "INVALID_INPUT",
         "Kinetic energy: mass (m) must be greater than zero, but it was given as 0 kg. Check this input."},
        {R"({"key": "ke", "inputs": {"E": "8 J", "m": "1 kg"}})", "AMBIGUOUS",
         "Kinetic energy: these inputs allow 2 values of speed (v): 4 m/s, -4 m/s. The formula alone cannot choose "
         "between them; use a capability or a condition that tells them apart."},
        {R"({"key": "ke", "inputs": {"E": "-8 J", "m": "1 kg"}})", "INVALID_INPUT",
         "Kinetic energy: kinetic energy (E) must be zero or more, but it was given as -8 J. Check this input."},
    };
    for (const Case& c : cases) {
        Json r = reply(c.request);
        EXPECT_EQ(r["outcome"].text(), c.outcome) << c.request;
        EXPECT_EQ(r["message"].text(), c.message) << c.request;
    }
}

TEST(Relations, DefaultOfADifferenceKindTakesNoOffset) {
    Json r = reply(R"({"key": "heat", "inputs": {"C": "2 J/K"}})");
    EXPECT_EQ(r["outcome"].text(), "SOLVED");
    EXPECT_EQ(r["value"].text(), "10.0");
    EXPECT_EQ(json_write(r["si"]), R"([["C",2.0],["dT",5.0]])");
    EXPECT_EQ(json_write(r["assumptions"]), R"(["a rise of 5 °C"])");
}

TEST(Relations, NoSolutionMessages) {
    const Relation& rel = model().pack.relations[0];
    SolveOutcome o;
    o.name = "E";
    o.kind = SolveOutcome::Kind::OutOfRange;
    o.exponent = 400.2;
    EXPECT_EQ(no_solution_message(rel.symbols, model().pack, o, {}),
              "with these inputs, kinetic energy (E) comes out at about 1e400 J, larger than the largest number this "
              "program can represent (about 1e308).");
    o.kind = SolveOutcome::Kind::Inadmissible;
    o.values = {-2.5};
    EXPECT_EQ(no_solution_message(rel.symbols, model().pack, o, {}),
              "with these inputs, kinetic energy (E) would come out as -2.5 J, which is impossible: it must be zero or "
              "more. These inputs cannot all hold at once: check each value and its unit.");
    o.name = "nobody";
    EXPECT_EQ(no_solution_message(rel.symbols, model().pack, o, {}), "");
    EXPECT_EQ(solve_outcome_code(SolveOutcome::Kind::Unreliable), "OUT_OF_SCOPE");
    EXPECT_EQ(solve_outcome_code(SolveOutcome::Kind::SeveralValues), "AMBIGUOUS");
    EXPECT_EQ(solve_outcome_code(SolveOutcome::Kind::NoRealValue), "INVALID_INPUT");
}

}  // namespace
}  // namespace qn
