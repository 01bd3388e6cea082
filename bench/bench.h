// What the benchmarks share: a timer for a number of rounds of one call.
#pragma once

#include <chrono>

namespace oglw::bench {

// Seconds taken by `rounds` calls of `f`.
template <typename F>
double Seconds(F f, int rounds) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace oglw::bench
