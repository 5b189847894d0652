// The run of a procedure through run_json: input checks, units, coercion,
// missing inputs, conditions, the native entry and the reply's JSON form.
#include <gtest/gtest.h>

#include "fake_model.h"

#include <cmath>
#include <string>

#include "coerce.h"
#include "engine.h"
#include "qn_engine.h"
#include "pack.h"

namespace qn {
namespace {

const char* kPack = R"pack({
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
    "amount_of_substance": {"dim": ["0", "0", "0", "0", "0", "1"], "unit": "mol"},
    "force": {"dim": ["1", "1", "-2"], "unit": "N"}
  },
  "relations": [],
  "procedures": [
    {"key": "t_native", "name": "Native test", "method": "y = v*t", "primary": "y", "native": true,
     "inputs": [
       {"symbol": "v", "kind": "speed", "meaning": "the speed"},
       {"symbol": "h", "kind": "length", "meaning": "the height"},
       {"symbol": "T", "kind": "temperature", "meaning": "the temperature", "required": false},
       {"symbol": "dT", "kind": "temperature_difference", "meaning": "a rise", "required": false},
       {"symbol": "n", "kind": "integer", "meaning": "a count", "required": false},
       {"symbol": "k", "kind": "number", "meaning": "a factor", "required": false},
       {"symbol": "N", "kind": "amount_of_substance", "meaning": "an amount", "required": false},
       {"symbol": "mode", "kind": "number", "type": "choice", "choices": ["fast", "slow"], "meaning": "the mode", "required": false},
       {"symbol": "pts", "kind": "number", "type": "vector", "meaning": "points", "required": false},
       {"symbol": "W", "kind": "force", "meaning": "the weight at take-off", "required": false},
       {"symbol": "F", "kind": "force", "meaning": "a push", "required": false}
     ],
     "outputs": [{"symbol": "z", "kind": "number", "meaning": "the first output"},
                 {"symbol": "y", "kind": "length", "meaning": "the distance"}],
     "conditions": [{"text": "v > 0", "diff": {"s": "v"}, "op": ">"}],
     "equations": [], "assumptions": ["flat earth", "no wind"],
     "structured_example": "solve('t_native', v='3 m/s', h='2 m')"},
    {"key": "t_expr", "name": "Expression test", "method": "y = a*b", "primary": "y",
     "inputs": [{"symbol": "a", "kind": "length", "meaning": "a length"},
                {"symbol": "b", "kind": "number", "meaning": "a factor"},
                {"symbol": "w", "kind": "number", "type": "vector", "meaning": "weights", "required": false}],
     "outputs": [{"symbol": "y", "kind": "length", "meaning": "the product", "expr": {"*": [{"s": "a"}, {"s": "b"}]}},
                 {"symbol": "r", "kind": "number", "meaning": "a root", "expr": {"^": [{"s": "b"}, {"q": [1, 2]}]}},
                 {"symbol": "u", "kind": "number", "meaning": "tiny", "expr": {"^": [{"n": 10}, {"*": [{"n": -1}, {"s": "b"}]}]}}],
     "equations": [{"lhs": {"s": "y"}, "rhs": {"*": [{"s": "a"}, {"s": "b"}]}}],
     "assumptions": [], "structured_example": "solve('t_expr', a='1 m', b='2')"},
    {"key": "t_empty", "name": "No inputs", "method": "", "primary": "q", "native": true,
     "inputs": [], "outputs": [{"symbol": "q", "kind": "number", "meaning": "q"}], "structured_example": "solve('t_empty')"}
  ]
})pack";

// The fake native entry: records what it was given and answers as told.
struct Fake {
    std::string key;
    InputMap inputs;
    NativeOutcome answer;
    int calls = 0;
};
Fake g_fake;

void fake_native(NativeOutcome& out, std::string_view key, const InputMap& inputs) {
    ++g_fake.calls;
    g_fake.key = std::string(key);
    g_fake.inputs = inputs;
    out = g_fake.answer;
}

class EngineRun : public ::testing::Test {
protected:
    static const ModelRecord& model() {
        static const ModelRecord m = qn::testing::fake_record(kPack, &fake_native);
        return m;
    }
    void SetUp() override {
        g_fake = Fake{};
        g_fake.answer = NativeOutcome::solved({{"z", Json::integer(7)}, {"y", Json::number_text("12.5")}}, 0.0);
    }
    static std::string call(std::string_view request) { return run_json(model(), request); }
    static Json reply(std::string_view request) {
        auto r = json_parse(call(request));
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : Json();
    }
    static std::string outcome(std::string_view request) { return reply(request)["outcome"].text(); }
    static std::string message(std::string_view request) { return reply(request)["message"].text(); }
};

TEST_F(EngineRun, SolvedReplyHasEveryMemberInOrder) {
    EXPECT_EQ(call(R"({"key": "t_native", "inputs": {"v": "3 km/h", "h": "2 ft", "mode": " SLOW "}, "target": null})"),
              R"({"outcome":"SOLVED","message":"","value":12.5,"unit":"m","solved_for":"y",)"
              R"("si":[["v",0.8333333333333334],["h",0.6096]],"values":[["z",7,""],["y",12.5,"m"]],"target":"y",)"
              R"("phrase":"the first output","assumptions":["flat earth","no wind"],"name":"Native test","equation":"y = v*t"})");
    EXPECT_EQ(g_fake.calls, 1);
    EXPECT_EQ(g_fake.key, "t_native");
    ASSERT_EQ(g_fake.inputs.size(), 3u);
    EXPECT_EQ(g_fake.inputs.at("mode"), CoercedInput::text("slow"));
    EXPECT_EQ(g_fake.inputs.at("h"), CoercedInput::number(0.6096));
}

TEST_F(EngineRun, RefusedRequests) {
    struct Case {
        const char* request;
        const char* outcome;
        const char* message;
    } cases[] = {
        {R"({"key": "t_nope", "inputs": {}})", "INVALID_INPUT", "unknown capability 't_nope'"},
        {R"({"key": "T_NATIVE", "inputs": {}})", "INVALID_INPUT", "unknown capability 'T_NATIVE'"},
        {R"({"key": "t_native ", "inputs": {}})", "INVALID_INPUT", "unknown capability 't_native '"},
        {R"({"inputs": {}})", "INVALID_INPUT", "unknown capability ''"},
        {R"({"key": "t_native", "inputs": {"v": "3 m/s"}})", "NEEDS_INPUT",
         "t_native needs h (the height). Example: solve('t_native', v='3 m/s', h='2 m')."},
        {R"({"key": "t_native", "inputs": {"T": "3 K"}})", "NEEDS_INPUT",
         "t_native needs v, h (the speed; the height). Example: solve('t_native', v='3 m/s', h='2 m')."},
        {R"({"key": "t_native", "inputs": {"v": "3 kg", "h": "1 m"}})", "INVALID_INPUT",
         "v is a speed: its unit must be like m/s, not 'kg'."},
        {R"({"key": "t_native", "inputs": {"N": "3 kg", "v": 1, "h": 1}})", "INVALID_INPUT",
         "N is an amount of substance: its unit must be like mol, not 'kg'."},
        {R"({"key": "t_native", "inputs": {"v": "fast", "h": "1 m"}})", "INVALID_INPUT",
         "cannot read v='fast': give a number and a unit of speed (e.g. '3 m/s')."},
        {R"({"key": "t_native", "inputs": {"v": null, "h": "1 m"}})", "INVALID_INPUT",
         "the value of v is missing (null): give a number and a unit of speed (e.g. '3 m/s')."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": null}})", "INVALID_INPUT",
         "the value of k is missing (null): give a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": []}})", "INVALID_INPUT", "k=[] is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "mode": null}})", "INVALID_INPUT",
         "the value of mode is missing (null): give one of fast, slow."},
        {R"({"key": "t_native", "inputs": {"v": [], "h": "1 m"}})", "INVALID_INPUT",
         "cannot read v=[]: give a number and a unit of speed (e.g. '3 m/s')."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": "abc"}})", "INVALID_INPUT", "k='abc' is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": "1/0"}})", "INVALID_INPUT", "k='1/0' is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": ""}})", "INVALID_INPUT", "k='' is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": "1_000"}})", "INVALID_INPUT", "k='1_000' is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "k": [1]}})", "INVALID_INPUT", "k=[1] is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "mode": "medium"}})", "INVALID_INPUT",
         "mode: one of fast, slow; got 'medium'."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "pts": 5}})", "INVALID_INPUT",
         "pts: expected a vector, got 5."},
        {R"({"key": "t_native", "inputs": {"q": 1}})", "INVALID_INPUT",
         "'q' is not an input of t_native. It takes: v (the speed), h (the height), T (the temperature), dT (a rise), "
         "n (a count), k (a factor), N (an amount), mode (the mode), pts (points), W (the weight at take-off), "
         "F (a push)."},
        {R"({"key": "t_empty", "inputs": {"q": 1}})", "INVALID_INPUT", "'q' is not an input of t_empty. It takes: ."},
        {R"({"key": "t_expr", "inputs": {"a": 1, "b": 1, "w": "1 2"}})", "INVALID_INPUT",
         "w: a vector input is not supported by this build."},
        // The first bad input in the given order; a bad input before a missing one.
        {R"({"key": "t_native", "inputs": {"k": "x", "v": "1 kg"}})", "INVALID_INPUT", "k='x' is not a number."},
        {R"({"key": "t_native", "inputs": {"v": 0, "h": 1}})", "INVALID_INPUT",
         "Native test: the condition v > 0 does not hold for these inputs."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "n": 2.5}})", "INVALID_INPUT",
         "Native test: n must be a whole number."},
        {R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "n": "nan"}})", "INVALID_INPUT",
         "n='nan' is not a number."},
        {"{\"key\": \"t_native\", \"inputs\": {\"v\": 1,}}", "UNRECOGNIZED_FORMAT", nullptr},
        {"", "UNRECOGNIZED_FORMAT", nullptr},
    };
    for (const Case& c : cases) {
        Json r = reply(c.request);
        EXPECT_EQ(r["outcome"].text(), c.outcome) << c.request;
        if (c.message) {
            EXPECT_EQ(r["message"].text(), c.message) << c.request;
        } else {
            EXPECT_EQ(r["message"].text().rfind("not a JSON request: ", 0), 0u) << r["message"].text();
            EXPECT_GT(r["message"].text().size(), std::string("not a JSON request: ").size());
        }
    }
    EXPECT_EQ(g_fake.calls, 0);
}

// Units as people type them, read through the run: the SI value the native entry
// gets, or the refusal that names the unit.
TEST_F(EngineRun, UnitsAsPeopleTypeThem) {
    struct Case {
        const char* symbol;
        const char* text;
        double si;              // when message is null
        const char* message;
    } cases[] = {
        {"v", "120 knots", 120 * 1852.0 / 3600.0, nullptr},
        {"v", "120 kts", 120 * 1852.0 / 3600.0, nullptr},
        {"v", "500 fpm", 500 * 0.3048 / 60.0, nullptr},
        {"h", "3000 feet", 3000 * 0.3048, nullptr},
        {"h", "12 inches", 12 * 0.0254, nullptr},
        {"T", "15 C", 288.15, nullptr},
        {"T", "59 F", 288.15, nullptr},
        {"T", "15 degrees C", 288.15, nullptr},
        {"dT", "10 C", 10, nullptr},
        // A weight takes a mass as that mass under standard gravity; another force does not.
        {"W", "1100 kg", 1100 * 9.80665, nullptr},
        {"W", "2 t", 2000 * 9.80665, nullptr},
        {"W", "1000 lbs", 1000 * 0.45359237 * 9.80665, nullptr},
        {"W", "10 kN", 10000, nullptr},
        {"F", "10 kg", 0, "F is a force: its unit must be like N, not 'kg'."},
        {"h", "2000 nm", 0, "h: 'nm' is ambiguous: write nmi for nautical miles"},
        {"v", "120 KT", 0, "v: 'KT' is not a unit (units are case-sensitive): did you mean kt?"},
        {"v", "120 knt", 0, "v: 'knt' is not a unit: did you mean kt?"},
        {"h", "3 KM", 0, "h: 'KM' is not a unit (units are case-sensitive): did you mean km?"},
        {"v", "3 xyzzy", 0, "v: 'xyzzy' is not a unit; give a number and a unit of speed (e.g. '3 m/s')."},
        {"h", "15 C", 0, "h is a length: its unit must be like m, not 'C'."},
    };
    for (const Case& c : cases) {
        Json inputs = Json::object({{"v", Json::integer(1)}, {"h", Json::integer(1)}});
        inputs.set(c.symbol, Json::string(c.text));
        Json request = Json::object({{"key", Json::string("t_native")}, {"inputs", inputs}});
        g_fake.calls = 0;
        Json r = reply(json_write(request));
        if (c.message) {
            EXPECT_EQ(r["message"].text(), c.message) << c.symbol << " = " << c.text;
            EXPECT_EQ(g_fake.calls, 0);
            continue;
        }
        ASSERT_EQ(r["outcome"].text(), "SOLVED") << c.symbol << " = " << c.text << ": " << r["message"].text();
        ASSERT_TRUE(g_fake.inputs.count(c.symbol));
        EXPECT_DOUBLE_EQ(g_fake.inputs.at(c.symbol).as_number(), c.si) << c.symbol << " = " << c.text;
    }
}

// A number beyond the doubles, as written or once in SI, is refused as too large
// wherever it is read, quoting it as the user wrote it.
TEST_F(EngineRun, NumbersBeyondTheDoublesAreTooLarge) {
    const std::string big = "1" + std::string(400, '0');
    const std::string tail = " is too large: the largest number this program can represent is about 1.8e308.";
    struct Case {
        std::string inputs;
        std::string message;
    } cases[] = {
        {R"({"v": 1, "h": 1, "W": "1e308 kN"})", "W = 1e308 kN" + tail},
        {R"({"v": 1, "h": 1, "W": "inf N"})", "W = inf N" + tail},
        {R"({"v": 1, "h": 1, "W": "1e306 t"})", "W = 1e306 t" + tail},
        {R"({"v": "1e999", "h": 1})", "v = 1e999" + tail},
        {R"({"v": 1, "h": 1e999})", "h = 1e999" + tail},
        {R"({"v": 1, "h": "-1e999 m"})", "h = -1e999 m is too large in magnitude: the largest number this program "
                                         "can represent is about 1.8e308."},
        {R"({"v": 1, "h": 1, "k": "1e999"})", "k = 1e999" + tail},
        {R"({"v": 1, "h": 1, "k": 1e999})", "k = 1e999" + tail},
        {R"({"v": 1, "h": 1, "k": ")" + big + R"("})", "k = 100000000000000000000000\u2026 (401 characters)" + tail},
        {R"({"v": 1, "h": 1, "n": 1e999})", "n = 1e999" + tail},
        {R"({"v": 1, "h": 1, "pts": "1 1e999"})", "pts = 1e999" + tail},
    };
    for (const Case& c : cases) {
        Json r = reply(R"({"key": "t_native", "inputs": )" + c.inputs + "}");
        EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(r["message"].text(), c.message) << c.inputs;
    }
    EXPECT_EQ(g_fake.calls, 0);
    // The largest finite values still pass.
    EXPECT_EQ(outcome(R"({"key": "t_native", "inputs": {"v": 1, "h": 1, "W": "1e305 kN"}})"), "SOLVED");
}

// A number written with a digit other than 0 that rounds to zero, as written or
// once in SI, is refused as too small wherever it is read; zero and the
// smallest doubles pass.
TEST_F(EngineRun, NumbersBelowTheDoublesAreTooSmall) {
    const std::string tail =
        " is too small: the smallest number above zero this program can represent is about 4.9e-324.";
    struct Case {
        std::string inputs;
        std::string message;  // empty: solved
    } cases[] = {
        {R"({"v": "1e-400", "h": 1})", "v = 1e-400" + tail},
        {R"({"v": 1e-400, "h": 1})", "v = 1e-400" + tail},
        {R"({"v": 1, "h": "1e-400 m"})", "h = 1e-400 m" + tail},
        {R"({"v": 1, "h": "-3e-330 km"})", "h = -3e-330 km is too small in magnitude: the smallest number above zero "
                                           "this program can represent is about 4.9e-324."},
        {R"({"v": 1, "h": "1e-320 pm"})", "h = 1e-320 pm" + tail},
        {R"({"v": 1, "h": 1, "k": "1e-400"})", "k = 1e-400" + tail},
        {R"({"v": 1, "h": 1, "k": 1e-400})", "k = 1e-400" + tail},
        {R"({"v": 1, "h": 1, "n": "1e-400"})", "n = 1e-400" + tail},
        {R"({"v": 1, "h": 1, "pts": "1 1e-400"})", "pts = 1e-400" + tail},
        {R"({"v": 1, "h": "0e-400"})", ""},
        {R"({"v": 1, "h": "0.000 m"})", ""},
        {R"({"v": 1, "h": "5e-324 m"})", ""},
    };
    for (const Case& c : cases) {
        Json r = reply(R"({"key": "t_native", "inputs": )" + c.inputs + "}");
        if (c.message.empty()) {
            EXPECT_NE(r["outcome"].text(), "INVALID_INPUT") << c.inputs << " " << r["message"].text();
            continue;
        }
        EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(r["message"].text(), c.message) << c.inputs;
    }
}

TEST_F(EngineRun, RequestLongerThanOneMegabyteIsRefusedUnread) {
    std::string request = R"({"key": "t_native", "inputs": {"v": 3, "h": "2 km"}})";
    std::string padded = request + std::string(kMaxRequestBytes - request.size(), ' ');
    EXPECT_EQ(reply(padded)["outcome"].text(), reply(request)["outcome"].text());
    EXPECT_NE(reply(padded)["outcome"].text(), "UNRECOGNIZED_FORMAT");
    int calls = g_fake.calls;
    EXPECT_EQ(call(padded + " "),
              R"({"outcome":"UNRECOGNIZED_FORMAT","message":"request too large: 1048577 bytes, at most 1048576"})");
    std::string long_list = R"({"key": "t_native", "inputs": {"v": [)" + std::string(3'000'000, '1') + "]}}";
    EXPECT_EQ(reply(long_list)["message"].text(), "request too large: 3000040 bytes, at most 1048576");
    EXPECT_EQ(g_fake.calls, calls);
}

TEST_F(EngineRun, RefusedJsonForms) {
    // fail_result: four members only.
    EXPECT_EQ(call(R"({"key": "nope"})"),
              R"({"outcome":"INVALID_INPUT","message":"unknown capability 'nope'","value":null,"unit":null})");
    // invalid_input_result: solved_for and si.
    EXPECT_EQ(call(R"({"key": "t_native", "inputs": {"v": -1, "h": "2 km"}})"),
              R"({"outcome":"INVALID_INPUT","message":"Native test: the condition v > 0 does not hold for these inputs.",)"
              R"("value":null,"unit":null,"solved_for":"y","si":[["v",-1.0],["h",2000.0]]})");
    EXPECT_EQ(call("not json"), call("not json"));
    Json bad = reply("{\"key\": 1");
    EXPECT_EQ(bad.members().size(), 2u);
}

TEST_F(EngineRun, NativeOutcomes) {
    const char* req = R"({"key": "t_native", "inputs": {"v": 2, "h": 1}})";
    g_fake.answer = NativeOutcome::declined();
    EXPECT_EQ(outcome(req), "INTERNAL_ERROR");
    EXPECT_EQ(message(req),
              "Internal error: this is a defect in the engine, not a property of your question. Please report it with "
              "the question.");
    g_fake.answer = NativeOutcome::failed("the Mach number must lie between 1 and 50");
    EXPECT_EQ(outcome(req), "INVALID_INPUT");
    EXPECT_EQ(message(req), "Native test: the Mach number must lie between 1 and 50.");

    // The residual gate.
    g_fake.answer = NativeOutcome::solved({{"y", Json::integer(3)}}, 1e-9);
    EXPECT_EQ(outcome(req), "SOLVED");
    for (double bad : {1.0000000001e-9, double(NAN), double(INFINITY)}) {
        g_fake.answer = NativeOutcome::solved({{"y", Json::integer(3)}}, bad);
        EXPECT_EQ(call(req),
                  R"({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the checks, so I am not showing it.",)"
                  R"("value":null,"unit":"m","solved_for":"y","si":[["v",2.0],["h",1.0]],"target":"y","phrase":"the first output",)"
                  R"("assumptions":["flat earth","no wind"],"name":"Native test","equation":"y = v*t"})");
    }

    // A primary output that is no finite number: value null, values kept; an
    // undeclared output gets an empty unit.
    g_fake.answer = NativeOutcome::solved({{"y", Json::array({Json::integer(1)})}, {"extra", Json::null()}}, 0.0);
    Json r = reply(req);
    EXPECT_TRUE(r["value"].is_null());
    EXPECT_EQ(json_write(r["values"]), R"([["y",[1],"m"],["extra",null,""]])");

    // A number beyond the doubles is never a solved answer.
    g_fake.answer = NativeOutcome::solved({{"y", Json::number_text("1e400")}}, 0.0);
    EXPECT_EQ(call(req),
              R"({"outcome":"INVALID_INPUT","message":"Native test: with these inputs, the distance (y) comes out larger than the )"
              R"(largest number this program can represent (about 1.8e308).","value":null,"unit":null,)"
              R"("solved_for":"y","si":[["v",2.0],["h",1.0]]})");
    g_fake.answer = NativeOutcome::solved({{"z", Json::array({Json::number_text("-1e999")})}, {"y", Json::integer(1)}}, 0.0);
    EXPECT_EQ(message(req), "Native test: with these inputs, the first output (z) comes out below the most negative number this "
                            "program can represent (about -1.8e308).");

    // A model without a native entry.
    ModelRecord bare{model().pack, nullptr};
    EXPECT_EQ(json_parse(run_json(bare, req))->find("outcome")->text(), "INTERNAL_ERROR");
}

// What the model reports when the inputs leave no representable answer: the
// user's input, never a defect of the program.
TEST_F(EngineRun, NativeUnrepresentableOutcomes) {
    const char* req = R"({"key": "t_native", "inputs": {"v": 2, "h": 1}})";
    using T = NumericTrouble;
    const std::pair<NativeOutcome, const char*> cases[] = {
        {NativeOutcome::unrepresentable(T::TooLarge, "y"),
         "Native test: with these inputs, the distance (y) comes out larger than the largest number this program can "
         "represent (about 1.8e308)."},
        {NativeOutcome::unrepresentable(T::Undefined, "z"),
         "Native test: with these inputs, the first output (z) has no defined value: its calculation goes beyond the range of numbers "
         "this program can represent (about 1e-308 to 1.8e308). Check each value and its unit."},
        {NativeOutcome::unrepresentable(T::TooLarge),
         "Native test: with these inputs, the distance (y) cannot be computed: a step of the calculation goes beyond "
         "the largest number this program can represent (about 1.8e308). Check each value and its unit: one of them "
         "is probably far larger or smaller than intended."},
        {NativeOutcome::unrepresentable(T::ZeroDivision),
         "Native test: with these inputs, the distance (y) cannot be computed: a step of the calculation would divide "
         "by zero. Check each value and its unit: one of them is probably far smaller than intended, or two of them "
         "are almost equal."},
        {NativeOutcome::unrepresentable(T::Domain),
         "Native test: with these inputs, the distance (y) cannot be computed: a step of the calculation has no real "
         "value (such as the square root or the logarithm of a negative number). Check each value and its unit, and "
         "keep them within the ranges this capability states."},
        {NativeOutcome::unrepresentable(T::NoRoot),
         "Native test: with these inputs, no value of the distance (y) satisfies the equations in the range this "
         "capability searches. Check each value and its unit, and keep them within the ranges this capability "
         "states."},
    };
    for (const auto& [answer, text] : cases) {
        g_fake.answer = answer;
        Json r = reply(req);
        EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT");
        EXPECT_EQ(r["message"].text(), text);
        EXPECT_EQ(json_write(r["si"]), R"([["v",2.0],["h",1.0]])");
    }
}

TEST_F(EngineRun, NumbersAndUnits) {
    auto si_of = [&](const char* inputs) {
        std::string req = std::string(R"({"key": "t_native", "inputs": )") + inputs + "}";
        return json_write(reply(req)["si"]);
    };
    EXPECT_EQ(si_of(R"({"v": 3, "h": "3"})"), R"([["v",3.0],["h",3.0]])");                // SI by default
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "T": "5 °C", "dT": "5 °C"})"),
              R"([["v",1.0],["h",1.0],["T",278.15],["dT",5.0]])");                          // offset for T only
    EXPECT_EQ(si_of(R"({"v": "1 kt", "h": "1 nmi", "T": "59 °F", "dT": "9 degF"})"),
              R"([["v",0.5144444444444445],["h",1852.0],["T",288.15],["dT",5.0]])");     // degF offset for T only
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "T": "−40 °C"})"), R"([["v",1.0],["h",1.0],["T",233.14999999999998]])");
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "k": "1 000 000"})"), R"([["v",1.0],["h",1.0],["k",1000000.0]])");
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "k": "3/4"})"), R"([["v",1.0],["h",1.0],["k",0.75]])");
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "k": "2e3"})"), R"([["v",1.0],["h",1.0],["k",2000.0]])");
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "k": true})"), R"([["v",1.0],["h",1.0],["k",1.0]])");
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "n": "4"})"), R"([["v",1.0],["h",1.0],["n",4.0]])");
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1, "k": "1,000,000"})"), R"([["v",1.0],["h",1.0],["k",1000000.0]])");
    // An input named twice is refused, whichever form the inputs take: neither value
    // can be taken for the other.
    const std::pair<const char*, const char*> twice[] = {
        {R"({"v": 1, "h": 1, "v": 5})", "v is given twice: give each input once."},
        {R"({"v": 1, "h": 1, "h": 1})", "h is given twice: give each input once."},
        {R"([["v", 1], ["h", 1], ["v", 5]])", "v is given twice: give each input once."},
        {R"({"v": 1, "h": 1, "V": 5})", "'V' is not an input of t_native. It takes: "},
    };
    for (const auto& [inputs, text] : twice) {
        Json r = reply(std::string(R"({"key": "t_native", "inputs": )") + inputs + "}");
        EXPECT_EQ(r["outcome"].text(), "INVALID_INPUT") << inputs;
        EXPECT_EQ(r["message"].text().rfind(text, 0), 0u) << r["message"].text();
    }
    EXPECT_EQ(si_of(R"({"v": 1, "h": 1})"), R"([["v",1.0],["h",1.0]])");  // each once: read
    // Array form of inputs; a choice is no part of si.
    EXPECT_EQ(json_write(reply(R"({"key": "t_native", "inputs": [["v", 2], ["h", "1 m"], ["mode", "fast"]]})")["si"]),
              R"([["v",2.0],["h",1.0]])");
    // The target is ignored by the procedure path.
    EXPECT_EQ(reply(R"({"key": "t_native", "inputs": {"v": 1, "h": 1}, "target": "nothing"})")["target"].text(), "y");
}

TEST_F(EngineRun, DeclaredExpressions) {
    EXPECT_EQ(call(R"({"key": "t_expr", "inputs": {"a": "2 km", "b": 4}})"),
              R"({"outcome":"SOLVED","message":"","value":8000.0,"unit":"m","solved_for":"y",)"
              R"("si":[["a",2000.0],["b",4.0]],"values":[["y",8000.0,"m"],["r",2.0,""],["u",0.0001,""]],)"
              R"("target":"y","phrase":"the product","name":"Expression test","equation":"y = a*b"})");
    EXPECT_EQ(message(R"({"key": "t_expr", "inputs": {"a": 1, "b": -4}})"),
              "Expression test: r has no real value for these inputs.");
    EXPECT_EQ(message(R"({"key": "t_expr", "inputs": {"a": 1, "b": 400}})"),
              "Expression test: with these inputs, the tiny (u) comes out at about 1e-400, smaller than the smallest number this "
              "program can represent (about 1e-308): it is effectively zero.");
    // The same rule at the other end, and for a value that is no number at all.
    EXPECT_EQ(call(R"({"key": "t_expr", "inputs": {"a": 1e300, "b": 1e300}})"),
              R"({"outcome":"INVALID_INPUT","message":"Expression test: with these inputs, the product (y) comes out at about 1e600, )"
              R"(larger than the largest number this program can represent (about 1.8e308).","value":null,"unit":null,)"
              R"("solved_for":"y","si":[["a",1e+300],["b",1e+300]]})");
    EXPECT_EQ(message(R"({"key": "t_expr", "inputs": {"a": -1e300, "b": 1e300}})"),
              "Expression test: with these inputs, the product (y) comes out at about -1e600, below the most negative number this "
              "program can represent (about -1.8e308).");
    EXPECT_EQ(message(R"({"key": "t_expr", "inputs": {"a": 1e400, "b": 2}})"),
              "a = 1e400 is too large: the largest number this program can represent is about 1.8e308.");
}

TEST(RunResultJson, WriterAndValueAgree) {
    RunResult r = fail_result("SOLVED", "");
    r.value = 1.5;
    r.unit = "";
    r.si = {{"a", NAN}, {"b", -0.0}};
    r.values = {{"x", Json::number_text("1.50"), ""}};
    r.assumptions = {"a \"quoted\" one"};
    EXPECT_EQ(write_run_result(r), json_write(run_result_json(r)));
    EXPECT_EQ(write_run_result(r),
              R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"","si":[["a",null],["b",-0.0]],)"
              R"("values":[["x",1.50,""]],"assumptions":["a \"quoted\" one"]})");
    r.value = INFINITY;
    EXPECT_EQ(json_parse(write_run_result(r))->find("value")->is_null(), true);
    std::string tail;
    serialize_assumptions(tail, {});
    EXPECT_EQ(tail, "");
    serialize_assumptions(tail, {"x", "y"});
    EXPECT_EQ(tail, R"(,"assumptions":["x","y"])");
}

TEST(RunText, StatedValueInSi) {
    QuantityKind tsfc{"tsfc", "kg/(N*s)", Dimension::whole({0, -1, 1, 0, 0, 0, 0, 0}), false, true};
    QuantityKind temp{"temperature", "K", Dimension::whole({0, 0, 0, 0, 1, 0, 0, 0}), false, false};
    QuantityKind rise{"rise", "K", temp.dim, true, false};
    auto si = [](double v, const char* unit, const QuantityKind& k) { return stated_value_in_si(v, *parse_quantity(unit), k); };
    EXPECT_EQ(si(2, "kg/(N*s)", tsfc), 2.0);
    // By weight: 1 1/h is 1 lb/(lbf*h), the fuel's weight per thrust and hour.
    EXPECT_DOUBLE_EQ(*si(0.6, "1/h", tsfc), 0.6 / (3600 * 9.80665));
    EXPECT_DOUBLE_EQ(*si(0.6, "1/h", tsfc), *si(0.6, "lb/(lbf*h)", tsfc));
    EXPECT_DOUBLE_EQ(*si(1, "N/(N*s)", tsfc), 1 / 9.80665);
    EXPECT_EQ(si(1, "1/m", tsfc), std::nullopt);
    EXPECT_EQ(si(1, "m/s^2", tsfc), std::nullopt);
    // Only a kind marked by weight reads a weight unit: a mass in N stays refused.
    QuantityKind mass{"mass", "kg", Dimension::whole({1, 0, 0, 0, 0, 0, 0, 0}), false, false};
    EXPECT_EQ(si(1, "N", mass), std::nullopt);
    EXPECT_DOUBLE_EQ(*si(59, "\xC2\xB0" "F", temp), 288.15);
    EXPECT_DOUBLE_EQ(*si(9, "degF", rise), 5.0);
    EXPECT_DOUBLE_EQ(*si(5, "\xC2\xB0" "C", rise), 5.0);
}

TEST(RunText, IndefiniteArticle) {
    struct Case {
        const char* noun;
        const char* with_article;
    } cases[] = {
        {"amount of substance", "an amount of substance"}, {"angle", "an angle"},
        {"area", "an area"},                               {"energy", "an energy"},
        {"inductance", "an inductance"},                   {"output", "an output"},
        {"Angular frequency", "an Angular frequency"},     {"speed", "a speed"},
        {"unit", "a unit"},                                {"uniform load", "a uniform load"},
        {"one-way trip", "a one-way trip"},                {"hour", "an hour"},
        {"heat flux", "a heat flux"},                      {"", "a "},
    };
    for (const Case& c : cases) EXPECT_EQ(with_indefinite_article(c.noun), c.with_article) << c.noun;
}

TEST(PlainNumber, Reader) {
    struct Case {
        InputValue v;
        std::optional<double> expected;
    } cases[] = {
        {InputValue::text("1 234"), 1234.0}, {InputValue::text("3/4"), 0.75}, {InputValue::text("-1/-4"), 0.25},
        {InputValue::text("1/0"), std::nullopt}, {InputValue::text("abc"), std::nullopt},
        {InputValue::text(""), std::nullopt}, {InputValue::text("2e3"), 2000.0}, {InputValue::text("2E-1"), 0.2},
        {InputValue::text("inf"), std::nullopt}, {InputValue::text("1/x"), std::nullopt},
        {InputValue::integer(-3), -3.0}, {InputValue::json(Json::boolean(false)), 0.0},
        {InputValue::json(Json()), std::nullopt},
        // The standard decimal reader, not float(): no underscores; blanks anywhere are dropped first.
        {InputValue::text("1_000"), std::nullopt}, {InputValue::text(" 5 "), 5.0},
    };
    for (const Case& c : cases) EXPECT_EQ(read_plain_number(c.v), c.expected) << input_value_repr(c.v);
}

}  // namespace
}  // namespace qn
