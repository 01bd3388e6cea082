// A frame's fingerprint: its pixels read back from the back buffer after
// drawing, hashed.
#pragma once

#include <cstddef>
#include <cstdint>

#include <oglw/record/format.h>

namespace oglw::record {

// Hashes `count` pixels of 4 bytes (R, G, B, A), the alpha bytes left out:
// a window's alpha depends on its visual, not on what was drawn.
uint64_t HashPixels(const uint8_t* pixels, size_t count);
// Reads the bottom-left width x height of the back buffer and hashes it.
uint64_t HashFrame(int32_t width, int32_t height);
// The current context's renderer and its drawable's bits.
Renderer CurrentRenderer();

}  // namespace oglw::record
