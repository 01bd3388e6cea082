// What the WGL part of the core shares between its files about pixel
// formats and rendering contexts.
#pragma once

#include <vector>

#include "device_context.h"

namespace oglw::plat {

// The pixel formats: the backend's GL configs, format n being entry n - 1.
std::vector<GLConfig> PixelFormats();
PIXELFORMATDESCRIPTOR DescribeConfig(const GLConfig& config);

// Whether the driver offers WGL_ARB_pixel_format (a test may take it away).
bool ArbPixelFormatOffered();

// The WGL extension entry points that wglGetProcAddress hands out.
BOOL WINAPI ArbChoosePixelFormat(HDC dc, const int* ints, const FLOAT* floats, UINT maxFormats, int* formats,
                                 UINT* numFormats);

}  // namespace oglw::plat
