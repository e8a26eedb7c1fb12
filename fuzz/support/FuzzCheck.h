#pragma once

#include <cstdio>
#include <cstdlib>

namespace zelvano::fuzz {

// A wrong answer is a finding like a crash: say which rule broke and abort, so the fuzzer keeps
// the input.
inline void check(bool holds, const char* rule)
{
    if (!holds) {
        std::fprintf(stderr, "wrong answer: %s\n", rule);
        std::abort();
    }
}

} // namespace zelvano::fuzz
