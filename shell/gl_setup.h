// OpenGL set-up the shell drives while it creates the rendering context, and
// the extension queries made once a context is current.
#pragma once

#include <cstdint>

#include <GL/gl.h>
#include <oglw/win32.h>
#include <oglw/wgl.h>

typedef void(APIENTRY* MultiTexCoord2fProc)(GLenum target, GLfloat s, GLfloat t);
typedef void(APIENTRY* MultiTexCoord3fProc)(GLenum target, GLfloat s, GLfloat t, GLfloat r);
typedef void(APIENTRY* ActiveTextureProc)(GLenum texture);

// The pixel-format request shared by the shell and ChooseBestPixelFormat,
// and its value as the process starts.
extern PIXELFORMATDESCRIPTOR pixelFormatDescriptor;
PIXELFORMATDESCRIPTOR InitialPixelFormatDescriptor();
// Attribute pairs for wglChoosePixelFormatARB, ended by a zero attribute.
extern int32_t pixelFormatAttributes[21];

// Capability flags: 0 at start, set to 1 by LoadExtensionEntryPoints.
extern int32_t multitextureSupported;
extern int32_t cubeMapSupported;
extern int32_t generateMipmapSupported;

// Multitexture entry points, published for application code.
extern MultiTexCoord2fProc multiTexCoord2fARB;
extern MultiTexCoord3fProc multiTexCoord3fARB;
extern ActiveTextureProc activeTextureARB;

int32_t ChooseBestPixelFormat();
void SetPerspectiveProjection(int32_t width, int32_t height);
void SetSwapInterval(int32_t interval);
int32_t IsExtensionSupported(const char* name);
void LoadExtensionEntryPoints();
int32_t GetMaxTextureUnits();

// wglGetProcAddress(name) as the entry point's own type; null when absent.
// Systems declare the generic PROC differently (Windows' returns INT_PTR);
// any function pointer converts through void (*)(void) without a warning.
template <typename EntryPoint>
EntryPoint GetEntryPoint(const char* name) {
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void (*)(void)>(wglGetProcAddress(name)));
}
