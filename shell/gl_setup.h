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

// The pixel format for FrameworkState.deviceContext, 0 when there is none.
// With useArbPixelFormat 1 it asks wglChoosePixelFormatARB for sampleCount
// samples, then for 2 fewer at a time (8 tries 8, 6, 4, 2; 2 tries 2, 0),
// and leaves in sampleCount the last count tried. Without it, or when no
// count is found, the closest plain match of pixelFormatDescriptor
// (ChoosePixelFormat), and useArbPixelFormat becomes 0.
int32_t ChooseBestPixelFormat();
// Viewport width x height pixels and a perspective projection with a
// vertical field of view of about 53 degrees, near plane 0.01, far plane
// 500; ends with the model-view matrix current and the identity. A height of
// 0 is not guarded against.
void SetPerspectiveProjection(int32_t width, int32_t height);
// 0: swaps do not wait; 1: each swap waits for a vertical retrace. Does
// nothing where the driver offers no swap control (swapIntervalEXT null).
void SetSwapInterval(int32_t interval);
// 1 when `name` stands as a whole, case-sensitive entry in the OpenGL
// extension string or else in the WGL one; 0 otherwise, for a null name and
// when no context is current.
int32_t IsExtensionSupported(const char* name);
// Fetches the multitexture entry points and sets the capability flags above.
// Call it once with the context current, before making the textures that are
// to get driver-made mipmaps. A flag once set stays set.
void LoadExtensionEntryPoints();
// GL_MAX_TEXTURE_UNITS_ARB; 0 when the driver does not answer.
int32_t GetMaxTextureUnits();

// wglGetProcAddress(name) as the entry point's own type; null when absent.
// Systems declare the generic PROC differently (Windows' returns INT_PTR);
// any function pointer converts through void (*)(void) without a warning.
template <typename EntryPoint>
EntryPoint GetEntryPoint(const char* name) {
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void (*)(void)>(wglGetProcAddress(name)));
}
