// The model library's face to the engine: the process-wide model record (the
// embedded solver pack and the native entry) and the native dispatch with its
// capability table and packer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model.h"
#include "procedures/registry.h"

namespace skyvane {

// The model record, built from the embedded solver pack on first use (behind a
// once-guard; concurrent first callers wait) and read-only afterwards. A pack
// that does not load is a broken invariant: the call throws std::runtime_error
// with "the bundled model data is valid: \"<loader message>\"".
const qn::ModelRecord& model_record();

// The native entry that the record holds.
void native_solve(qn::NativeOutcome& out, std::string_view key, const qn::InputMap& inputs);

// ---------------------------------------------------------------- the capability table

// How an input that the request left out is filled.
enum class InputDefault : uint8_t { Required, None, Float, Text, Function };

struct CapabilityInput {
    std::string_view symbol;
    InputDefault fill = InputDefault::Required;
    double number = 0.0;                         // Float
    std::string_view text;                       // Text
    qn::PyResult<qn::PyValue> (*make)() = nullptr;  // Function
    constexpr bool required() const { return fill == InputDefault::Required; }
};

struct Capability {
    std::string_view key;
    std::array<CapabilityInput, 8> input_slots{};
    std::size_t input_count = 0;
    constexpr std::span<const CapabilityInput> inputs() const { return {input_slots.data(), input_count}; }
};

// All 80 capabilities, ordered by key length, then key.
std::span<const Capability> capability_table();
// The capability of a key (exact bytes), or nullptr.
const Capability* find_capability(std::string_view key);
// The compute bound to a capability, or nullptr while none is.
ComputeFn bound_compute(const Capability& cap);
// The default of an optional input, made afresh.
qn::PyResult<qn::PyValue> make_default(const CapabilityInput& input);

// The packer of every capability: classifies the compute's first result,
// converts the outputs, runs the compute a second time on values converted
// afresh from the same inputs and records the self-check residual.
qn::NativeOutcome pack_capability(const Capability& cap, ComputeFn compute, qn::PyResult<qn::PyValue> first,
                                  const qn::InputMap& inputs);

// The residual as the diagnostics write it: the shortest round-trip digits in
// positional notation ("0.00000025", "3"), "inf" or "NaN".
std::string residual_text(double residual);

}  // namespace skyvane
