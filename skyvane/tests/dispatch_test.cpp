// The capability table, the native dispatch and the packer's self-check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "skyvane.h"
#include "procedures/helpers.h"
#include "py/py.h"
#include "pymath.h"

namespace skyvane {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The totals are pinned on purpose: adding a capability or an input, or making an input optional,
// means updating the numbers here.
TEST(CapabilityTable, KeysInputsAndDefaults) {
    auto table = capability_table();
    ASSERT_EQ(table.size(), 80u);
    std::size_t inputs = 0;
    std::size_t optional = 0;
    std::set<std::string_view> keys;
    for (const Capability& c : table) {
        keys.insert(c.key);
        // Compares addresses, so the lookup must return the table's own entry and not a copy. With
        // a duplicated key, one of the two entries would fail here.
        EXPECT_EQ(find_capability(c.key), &c);
        for (const CapabilityInput& in : c.inputs()) {
            ++inputs;
            optional += in.required() ? 0 : 1;
        }
    }
    EXPECT_EQ(keys.size(), 80u);
    EXPECT_EQ(inputs, 307u);
    EXPECT_EQ(optional, 40u);

    // Near misses: a changed last letter, upper case, a 33-byte string, an empty one and a leading
    // space. The match is exact, with no case folding or trimming.
    EXPECT_EQ(find_capability("skyv_fanno_flox"), nullptr);
    EXPECT_EQ(find_capability("SKYV_FANNO_FLOW"), nullptr);
    EXPECT_EQ(find_capability(std::string(33, 'a')), nullptr);
    EXPECT_EQ(find_capability(""), nullptr);
    EXPECT_EQ(find_capability(" skyv_fanno_flow"), nullptr);
}

// Returns the default as Python repr text, or a word such as "error" that cannot match an expected
// value, so a failure shows up in the caller's comparison. A non-void function cannot use
// ASSERT_NE, hence the explicit null check after the EXPECT.
std::string default_repr(std::string_view key, std::string_view symbol) {
    const Capability* c = find_capability(key);
    EXPECT_NE(c, nullptr) << key;
    if (c == nullptr) return "";
    for (const CapabilityInput& in : c->inputs()) {
        if (in.symbol == symbol) {
            auto v = make_default(in);
            return v ? qn::value_repr(*v) : "error";
        }
    }
    return "no such input";
}

// The repr form checks the type along with the value: 'weak' keeps its quotes, 7200.0 shows a
// float and not an integer, and None is an optional input with no number behind it.
TEST(CapabilityTable, DefaultValues) {
    EXPECT_EQ(default_repr("skyv_glide_range", "V"), "None");
    EXPECT_EQ(default_repr("skyv_rocket_thrust", "pe"), "None");
    EXPECT_EQ(default_repr("skyv_rocket_thrust", "pa"), "None");
    EXPECT_EQ(default_repr("skyv_rocket_thrust", "Ae"), "None");
    EXPECT_EQ(default_repr("skyv_oblique_shock", "branch"), "'weak'");
    EXPECT_EQ(default_repr("skyv_lambert_problem", "direction"), "'prograde'");
    EXPECT_EQ(default_repr("skyv_elliptic_wing_lifting_line", "a0"), "6.283185307179586");
    EXPECT_EQ(default_repr("skyv_choked_mass_flow", "gamma"), "1.4");
    EXPECT_EQ(default_repr("skyv_choked_mass_flow", "R"), "287.05307204706463");
    EXPECT_EQ(default_repr("skyv_level_turn_bank", "g"), "9.80665");
    EXPECT_EQ(default_repr("skyv_ballistic_entry_velocity", "H"), "7200.0");
    EXPECT_EQ(default_repr("skyv_ballistic_entry_velocity", "rho0"), "1.225");
    EXPECT_EQ(default_repr("skyv_service_ceiling_jet", "RCs"), "0.508");
    EXPECT_EQ(default_repr("skyv_satellite_coverage", "eps_min"), "0.0");
    EXPECT_EQ(default_repr("skyv_neutral_point", "eta_t"), "1.0");
}

TEST(CapabilityTable, DefaultA0SpendsTheWorkBudget) {
    qn::WorkBudget saved = qn::work_budget();
    // With the limit equal to the counter no work is left, so the default has to fail instead of
    // being computed.
    qn::work_budget().limit = qn::work_budget().counter;  // spent
    auto a0 = default_a0();
    // Restored before the assertions: a failing ASSERT returns at once and would otherwise leave
    // later tests with a spent budget.
    qn::work_budget() = saved;
    ASSERT_FALSE(a0.ok());
    EXPECT_EQ(a0.error().kind, qn::ErrorKind::Unsupported);
    EXPECT_EQ(a0.error().message, "work limit");
}

TEST(CapabilityTable, AgreesWithTheEmbeddedPack) {
    const qn::ModelRecord* record = nullptr;
    try {
        // Kept as a pointer so that the last line of the test can check that a second call yields
        // the same record.
        record = &model_record();
    } catch (const std::runtime_error& e) {
        // A missing pack is a property of the build, so the test is skipped, not failed.
        GTEST_SKIP() << "no embedded solver pack in this build: " << e.what();
    }
    EXPECT_EQ(record->native, &native_solve);
    for (const qn::Procedure& p : record->pack.procedures) {
        SCOPED_TRACE(p.key);
        EXPECT_TRUE(p.native);
        const Capability* c = find_capability(p.key);
        ASSERT_NE(c, nullptr);
        // Has to be an ASSERT, because the loop below indexes the table's inputs by the pack's
        // count. The order matters as well as the set, since computes receive their arguments by
        // position.
        ASSERT_EQ(c->input_count, p.inputs.size());
        for (std::size_t i = 0; i < p.inputs.size(); ++i) {
            EXPECT_EQ(c->inputs()[i].symbol, p.inputs[i].symbol) << i;
            EXPECT_EQ(c->inputs()[i].required(), p.inputs[i].required) << p.inputs[i].symbol;
        }
    }
    EXPECT_EQ(&model_record(), record);
}

TEST(NativeSolve, DeclinesUnknownKeysAndMissingInputs) {
    qn::InputMap none;
    for (std::string_view key : {"skyv_fanno_flox", "SKYV_FANNO_FLOW", "skyv_", "skyv_a_key_of_thirty_three_bytes_"}) {
        // Seeded with a different kind, so the Declined below must have been written by
        // native_solve and cannot be left over.
        qn::NativeOutcome out = qn::NativeOutcome::failed("untouched");
        native_solve(out, key, none);
        EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Declined) << key;
    }
    // Every capability has a required input: without inputs it is declined, bound or not.
    for (const Capability& c : capability_table()) {
        qn::NativeOutcome out = qn::NativeOutcome::failed("untouched");
        native_solve(out, c.key, none);
        EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Declined) << c.key;
    }
}

// ---------------------------------------------------------------- the packer, with stand-in computes

// A capability of one required input x and one optional input k (default 2.0).
const Capability kProbe = [] {
    // Built by a lambda so that the constant can be filled slot by slot. It is handed to the
    // packer directly and is not looked up in the table. input_count must match the number of
    // slots filled.
    Capability c;
    c.key = "skyv_probe_capability";
    c.input_slots[0] = CapabilityInput{"x", InputDefault::Required, 0.0, {}, nullptr};
    c.input_slots[1] = CapabilityInput{"k", InputDefault::Float, 2.0, {}, nullptr};
    c.input_count = 2;
    return c;
}();

// What the stand-in compute does on its second run.
enum class Second { Same, Shifted, WorkLimit, ZeroDivision, ExtraKey, Inf, Nan };
// The packer receives the compute as a plain function with a fixed argument list, so the mode, the
// run count and the argument log travel through thread-local variables.
thread_local Second second_mode = Second::Same;
thread_local int runs = 0;
thread_local std::string seen_args;

// Computes y = x * k, 3 * 2 = 6 with the fixture's values. The first run is well behaved in every
// mode; the mode decides how the second one departs from it.
qn::PyResult<qn::PyValue> probe_compute(std::vector<qn::PyValue>& args) {
    ++runs;
    seen_args += qn::value_repr(args[0]) + "," + qn::value_repr(args[1]) + ";";
    return guarded([&]() -> Py {
        Py x(args[0]);
        Py k(args[1]);
        Py y = x * k;
        if (runs == 1) {
            // These modes give z a finite value first, so that both runs have the same keys and
            // the non-finite z is the sole difference.
            if (second_mode == Second::Inf || second_mode == Second::Nan) return dict({{"y", y}, {"z", 1.0}});
            return dict({{"y", y}});
        }
        switch (second_mode) {
            case Second::Same: return dict({{"y", y}});
            // 12 against 6: the difference of 6, taken relative to 12, is the residual 0.5
            // expected below.
            case Second::Shifted: return dict({{"y", y * 2.0}});
            // Leaves through guarded as an error, so control does not fall into the next case.
            case Second::WorkLimit: raise(qn::PyError::unsupported("work limit"));
            case Second::ZeroDivision: return y / 0;
            case Second::ExtraKey: return dict({{"y", y}, {"w", 1.0}});
            case Second::Inf: return dict({{"y", y}, {"z", inf}});
            case Second::Nan: return dict({{"y", y}, {"z", std::nan("")}});
        }
        return Py();
    });
}

struct PackerFixture : ::testing::Test {
    qn::InputMap inputs;
    void SetUp() override {
        // Thread-local state outlives a test, so counter and log are cleared here. QN_DEBUG
        // belongs to the whole process and is removed both before and after.
        runs = 0;
        seen_args.clear();
        inputs.emplace("x", qn::CoercedInput::number(3.0));
        unsetenv("QN_DEBUG");
    }
    void TearDown() override { unsetenv("QN_DEBUG"); }

    // Performs the first run with fixed arguments 3.0 and 2.0, then lets the packer make the
    // second from the input map. It does not reset the run counter, so a test that calls it
    // repeatedly must do that itself.
    qn::NativeOutcome pack(Second mode, std::string* err = nullptr) {
        second_mode = mode;
        std::vector<qn::PyValue> args = {qn::PyValue::floating(3.0), qn::PyValue::floating(2.0)};
        testing::internal::CaptureStderr();
        auto first = probe_compute(args);
        qn::NativeOutcome out = pack_capability(kProbe, &probe_compute, std::move(first), inputs);
        // Fetched even when the caller passes no err: this call ends the capture, and GoogleTest
        // allows one stderr capture at a time.
        std::string text = testing::internal::GetCapturedStderr();
        if (err) *err = text;
        return out;
    }
};

TEST_F(PackerFixture, AgreeingRunsAreSolvedSilently) {
    setenv("QN_DEBUG", "", 1);  // set, even when empty
    std::string err;
    qn::NativeOutcome out = pack(Second::Same, &err);
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
    // Debug output is on here, so the empty stderr below shows that agreement prints nothing, not
    // that printing was off.
    EXPECT_EQ(out.residual, 0.0);
    ASSERT_EQ(out.outputs.size(), 1u);
    EXPECT_EQ(out.outputs[0].first, "y");
    EXPECT_EQ(qn::json_write(out.outputs[0].second), "6.0");
    EXPECT_EQ(err, "");
    // The optional input k was left out: its default reaches both runs.
    EXPECT_EQ(seen_args, "3.0,2.0;3.0,2.0;");
}

TEST_F(PackerFixture, GivenOptionalInputIsTakenFromTheMap) {
    inputs.emplace("k", qn::CoercedInput::number(5.0));
    pack(Second::Same);
    // The first pair comes from the helper's fixed arguments, the second from the map, where k =
    // 5.0 overrides the default 2.0.
    EXPECT_EQ(seen_args, "3.0,2.0;3.0,5.0;");
}

TEST_F(PackerFixture, ResidualCases) {
    struct Case {
        Second mode;
        double residual;  // NaN: expect NaN
        std::string lines;
    };
    // The work limit gives NaN because the comparison could not be made, and it adds a line naming
    // the error. A division by zero, a differing set of keys or a non-finite value counts as a
    // disagreement and gives inf.
    const Case cases[] = {
        {Second::Shifted, 0.5, "check failed: residual 0.5\n"},
        {Second::WorkLimit, std::nan(""), "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n"},
        {Second::ZeroDivision, inf, "check failed: residual inf\n"},
        {Second::ExtraKey, inf, "check failed: residual inf\n"},
        // A second run that is not finite fails the check (inf against a finite
        // value compares as NaN, which must not be passed over).
        {Second::Inf, inf, "check failed: residual inf\n"},
        {Second::Nan, inf, "check failed: residual inf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        for (bool debug : {false, true}) {
            runs = 0;
            if (debug) setenv("QN_DEBUG", "1", 1); else unsetenv("QN_DEBUG");
            std::string err;
            qn::NativeOutcome out = pack(c.mode, &err);
            // A failed check does not change the kind; the residual alone carries the verdict,
            // with or without debug output.
            ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
            // NaN is unequal to itself, so it needs its own test.
            if (std::isnan(c.residual)) EXPECT_TRUE(std::isnan(out.residual)); else EXPECT_EQ(out.residual, c.residual);
            EXPECT_EQ(err, debug ? c.lines : "");
        }
    }
}

// Counts its calls so that the tests can prove the packer did not run it again.
qn::PyResult<qn::PyValue> failing_compute(std::vector<qn::PyValue>&) {
    ++runs;
    return qn::PyError::value("the probe must lie between 1 and 2");
}

TEST_F(PackerFixture, FirstRunOutcomes) {
    setenv("QN_DEBUG", "1", 1);
    std::vector<qn::PyValue> args;
    testing::internal::CaptureStderr();
    // The compute is called once here, in the argument, which accounts for the single run expected
    // below.
    qn::NativeOutcome failed = pack_capability(kProbe, &failing_compute, failing_compute(args), inputs);
    qn::NativeOutcome declined =
        pack_capability(kProbe, &failing_compute, qn::PyResult<qn::PyValue>(qn::PyError::type("bad")), inputs);
    qn::NativeOutcome not_dict =
        pack_capability(kProbe, &failing_compute, qn::PyResult<qn::PyValue>(qn::PyValue::floating(1.0)), inputs);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed.kind, qn::NativeOutcome::Kind::Failed);
    EXPECT_EQ(failed.message, "the probe must lie between 1 and 2");
    EXPECT_EQ(runs, 1);  // no second run after the procedure's own failure
    EXPECT_EQ(declined.kind, qn::NativeOutcome::Kind::Declined);
    EXPECT_EQ(not_dict.kind, qn::NativeOutcome::Kind::Declined);
    // The type error is logged as internal; the procedure's own failure and the result that is not
    // a dict leave no line, even with debug output on.
    EXPECT_EQ(err, "internal error: Type(\"bad\")\n");
}

// Runtime errors that the user's inputs cause, and outputs beyond the doubles,
// leave the inputs without an answer: never a procedure defect, never a solved
// answer, and no second run.
TEST_F(PackerFixture, InputsWithoutARepresentableAnswer) {
    using T = qn::NumericTrouble;
    // The last entry is a plain value error, like the one in failing_compute that ends as Failed.
    // The same kind of error is thus told apart by its message.
    const std::pair<qn::PyError, T> errors[] = {
        {qn::PyError::overflow(), T::TooLarge},
        {qn::PyError::zero_division(), T::ZeroDivision},
        {qn::math_domain_error(), T::Domain},
        {qn::PyError::value("no root in the interval"), T::NoRoot},
    };
    for (const auto& [error, trouble] : errors) {
        SCOPED_TRACE(error.debug_text());
        runs = 0;
        qn::NativeOutcome out =
            pack_capability(kProbe, &failing_compute, qn::PyResult<qn::PyValue>(error), inputs);
        EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Unrepresentable);
        EXPECT_EQ(out.trouble, trouble);
        // No output exists yet when the compute itself fails, so there is no symbol to name.
        EXPECT_EQ(out.symbol, "");
        EXPECT_EQ(runs, 0);
    }
    // Containers are searched too: one infinite list element or one undefined part of a complex
    // number is enough to reject the output.
    const std::pair<Py, T> outputs[] = {
        {Py(inf), T::TooLarge},
        {Py(-inf), T::TooNegative},
        {Py(std::nan("")), T::Undefined},
        {list({1.0, inf}), T::TooLarge},
        {Py(qn::PyValue::complex(1.0, std::nan(""))), T::Undefined},
    };
    for (const auto& [value, trouble] : outputs) {
        SCOPED_TRACE(qn::value_repr(value));
        // The init-capture gives the structured binding an ordinary reference name, as some
        // compilers refuse to capture a binding directly. The finite y comes first, so the
        // reported symbol must be that of the bad output.
        qn::PyResult<qn::PyValue> first = guarded([&z = value]() -> Py { return dict({{"y", 1.0}, {"z", z}}); });
        qn::NativeOutcome out = pack_capability(kProbe, &failing_compute, std::move(first), inputs);
        EXPECT_EQ(out.kind, qn::NativeOutcome::Kind::Unrepresentable);
        EXPECT_EQ(out.trouble, trouble);
        EXPECT_EQ(out.symbol, "z");
    }
}

// A compute whose outputs exercise the JSON number text of the packer.
qn::PyResult<qn::PyValue> number_text_compute(std::vector<qn::PyValue>&) {
    // Ignores its arguments, so both runs agree and an empty argument list will do for the first.
    return guarded([&]() -> Py {
        return dict({{"small", 1e-7},
                     {"large", 1e16},
                     {"wide", 123456789012345.0},
                     {"tiny_plain", 0.00001},
                     {"negative_zero", -0.0},
                     {"count", 12},
                     {"z", Py(qn::PyValue::complex(1.0, -2.0))}});
    });
}

// Outputs are written in the engine's JSON number form, not in Python's repr
// ("1e-7", not "1e-07"), and a complex value is an object of its two parts.
TEST_F(PackerFixture, OutputsInTheEngineNumberForm) {
    std::vector<qn::PyValue> args;
    qn::NativeOutcome out =
        pack_capability(kProbe, &number_text_compute, number_text_compute(args), inputs);
    ASSERT_EQ(out.kind, qn::NativeOutcome::Kind::Solved);
    // Pins where the notation changes: 0.00001 stays plain while 1e-7 takes an exponent, and 1e16
    // gets an explicit plus. Negative zero loses its sign, and the integer 12 gains no ".0".
    const std::pair<const char*, const char*> want[] = {
        {"small", "1e-7"},
        {"large", "1e+16"},
        {"wide", "123456789012345.0"},
        {"tiny_plain", "0.00001"},
        {"negative_zero", "0.0"},
        {"count", "12"},
        {"z", R"({"re":1.0,"im":-2.0})"},
    };
    // Checked before indexing. The outputs must also keep the order in which the compute listed
    // them.
    ASSERT_EQ(out.outputs.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(out.outputs[i].first, want[i].first);
        EXPECT_EQ(qn::json_write(out.outputs[i].second), want[i].second) << want[i].first;
    }
}

TEST(ResidualText, PositionalShortestDigits) {
    // Residuals use another form than outputs: no exponent at any size (2.5e-7 is written
    // 0.00000025) and no ".0" on whole numbers (3.0 is "3").
    const std::pair<double, const char*> table[] = {
        {0.5, "0.5"}, {2.5e-7, "0.00000025"}, {3.0, "3"}, {1e20, "100000000000000000000"},
        {1.5e-9, "0.0000000015"}, {0.09090909090909098, "0.09090909090909098"}, {123.25, "123.25"},
        {inf, "inf"}, {std::nan(""), "NaN"},
    };
    for (auto [x, text] : table) EXPECT_EQ(residual_text(x), text) << x;
}

}  // namespace
}  // namespace skyvane
