// Device contexts as the parts above GDI see them: a window's own, made by
// its first GetDC and ended with the window, and the screen's.
#pragma once

#include "window.h"

namespace oglw::plat {

// The window behind a device context; null for the screen's or a bad one.
WindowObject* WindowOfDC(HDC dc);
// Whether `dc` is a live device context (a window's or the screen's).
bool IsDeviceContext(HDC dc);

}  // namespace oglw::plat
