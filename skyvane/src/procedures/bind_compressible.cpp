// The computes of this topic that the native dispatch can run. List each one
// here as SKYV_BIND(skyv_<key>) once it is written; a key left out is declined.
#include "procedures/registry.h"

namespace skyvane {

std::span<const Binding> bindings_compressible() {
    return {};
}

}  // namespace skyvane
