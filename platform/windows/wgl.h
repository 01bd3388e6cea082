// On Windows WGL is the system's: the calls come with <windows.h>, the
// extension names and entry-point types with Khronos' <GL/wglext.h>.
#pragma once

#include <windows.h>

#include <GL/gl.h>
#include <GL/wglext.h>
