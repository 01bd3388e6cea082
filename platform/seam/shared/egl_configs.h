// The GL configurations an EGL display offers, as the seam describes them:
// shared by the backends that render through EGL (headless, Wayland).
#pragma once

#include <EGL/egl.h>

#include <optional>

#include "backend.h"

namespace oglw::plat {

// `config` described as a GLConfig when it is one a desktop program would
// be given: OpenGL-renderable, able to draw to `surfaceBit` (EGL_WINDOW_BIT,
// EGL_PBUFFER_BIT), RGB with 8 bits a channel and no alpha or 8 bits of it.
// Mesa's 565, 10-bit and float configs would only crowd the list.
std::optional<GLConfig> DescribeEglConfig(EGLDisplay display, EGLConfig config, EGLint surfaceBit);

}  // namespace oglw::plat
