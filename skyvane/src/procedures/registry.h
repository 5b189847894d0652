// How a procedure joins the native dispatch.
//
// A compute bears its capability key as its name and takes one value per
// input, in the order of the solver pack's input list (an optional input that
// the request left out arrives as its default, None included):
//
//     qn::PyResult<qn::PyValue> skyv_fanno_flow(Py M, Py gamma) {
//         return guarded([&]() -> Py {
//             Py g = check_gamma(gamma);
//             ...
//             return round_result(dict({{"fLD", fLD}, ...}));
//         });
//     }
//
// Each topic lists its computes in its own binding function (one file per
// topic, procedures/bind_<topic>.cpp), so topics never edit a shared file:
//
//     std::span<const Binding> bindings_compressible() {
//         static const Binding table[] = {SKYV_BIND(skyv_fanno_flow), ...};
//         return table;
//     }
//
// The dispatch table itself (keys, inputs, required flags, defaults) is fixed
// in skyvane.cpp; a key whose compute no topic binds is declined. The packer of
// every capability is the one generic packer, fed with the capability's entry.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/pyw.h"

namespace skyvane {

// A compute as the dispatch calls it: the argument values in the table's
// order (args.size() equals the capability's input count); it takes them over.
using ComputeFn = qn::PyResult<qn::PyValue> (*)(std::vector<qn::PyValue>& args);

struct Binding {
    std::string_view key;
    ComputeFn compute = nullptr;
    std::size_t arity = 0;  // checked against the table when the bindings are collected
};

namespace detail {
template <class F>
struct Arity;
template <class R, class... A>
struct Arity<R (*)(A...)> {
    static constexpr std::size_t value = sizeof...(A);
};

template <auto F, std::size_t... I>
qn::PyResult<qn::PyValue> call_with(std::vector<qn::PyValue>& args, std::index_sequence<I...>) {
    return F(std::move(args[I])...);
}

template <auto F>
qn::PyResult<qn::PyValue> call_compute(std::vector<qn::PyValue>& args) {
    constexpr std::size_t n = Arity<decltype(F)>::value;
    return call_with<F>(args, std::make_index_sequence<n>{});
}
}  // namespace detail

// A binding of the compute F (parameters Py or qn::PyValue, one per input).
template <auto F>
constexpr Binding bind(std::string_view key) {
    return Binding{key, &detail::call_compute<F>, detail::Arity<decltype(F)>::value};
}

#define SKYV_BIND(name) ::skyvane::bind<&name>(#name)

// The binding functions, one per topic file (procedures/bind_<topic>.cpp).
std::span<const Binding> bindings_atmosphere_airspeeds();
std::span<const Binding> bindings_aero_stability();
std::span<const Binding> bindings_performance();
std::span<const Binding> bindings_compressible();
std::span<const Binding> bindings_rockets();
std::span<const Binding> bindings_orbits();

// The six binding functions above, in one list: what the dispatch collects its
// computes from.
using BindingTopic = std::span<const Binding> (*)();
std::span<const BindingTopic> binding_topics();

// Defaults made by functions (the others are literals in the table).
qn::PyResult<qn::PyValue> default_g();   // standard_gravity
qn::PyResult<qn::PyValue> default_a0();  // 2 * pi, a runtime multiplication
qn::PyResult<qn::PyValue> default_R();   // air_gas_constant

}  // namespace skyvane
