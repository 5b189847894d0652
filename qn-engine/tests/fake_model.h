// A model record over a small test pack whose native entry the test controls.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "model.h"
#include "pack.h"

namespace qn::testing {

// The record of `pack_text` with `native` as its entry; a pack that does not
// load fails the test and leaves the record empty.
inline ModelRecord fake_record(std::string_view pack_text, NativeEntry native) {
    auto p = load_pack(pack_text);
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().message);
    return ModelRecord{p.ok() ? std::move(*p) : Pack{}, native};
}

}  // namespace qn::testing
