// What the window, GDI and WGL parts of the core share about device
// contexts, pixel formats and rendering contexts.
#pragma once

#include <vector>

#include "window.h"

namespace oglw::plat {

// The window behind a device context; null for the screen's or a bad one.
WindowObject* WindowOfDC(HDC dc);
// Whether `dc` is a live device context (a window's or the screen's).
bool IsDeviceContext(HDC dc);

// The pixel formats: the backend's GL configs, format n being entry n - 1.
std::vector<GLConfig> PixelFormats();
PIXELFORMATDESCRIPTOR DescribeConfig(const GLConfig& config);

// Whether the driver offers WGL_ARB_pixel_format (a test may take it away).
bool ArbPixelFormatOffered();

// The WGL extension entry points that wglGetProcAddress hands out.
BOOL WINAPI ArbChoosePixelFormat(HDC dc, const int* ints, const FLOAT* floats, UINT maxFormats, int* formats,
                                 UINT* numFormats);

// A window is going away: a context current on it is released and its
// device context ends.
void ForgetWindowGL(WindowObject& window);

}  // namespace oglw::plat
