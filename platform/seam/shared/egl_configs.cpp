// EGL configs described for the seam's pixel-format list.
#include "egl_configs.h"

namespace oglw::plat {

namespace {

int Attrib(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

}  // namespace

std::optional<GLConfig> DescribeEglConfig(EGLDisplay display, EGLConfig c, EGLint surfaceBit) {
    auto attrib = [&](EGLint name) { return Attrib(display, c, name); };
    if (!(attrib(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) || !(attrib(EGL_SURFACE_TYPE) & surfaceBit))
        return std::nullopt;
    if (attrib(EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER) return std::nullopt;
    GLConfig g;
    g.id = attrib(EGL_CONFIG_ID);
    g.redBits = attrib(EGL_RED_SIZE);
    g.greenBits = attrib(EGL_GREEN_SIZE);
    g.blueBits = attrib(EGL_BLUE_SIZE);
    g.alphaBits = attrib(EGL_ALPHA_SIZE);
    if (g.redBits != 8 || g.greenBits != 8 || g.blueBits != 8 || (g.alphaBits != 0 && g.alphaBits != 8))
        return std::nullopt;
    g.colorBits = StoredColorBits(g.redBits, g.greenBits, g.blueBits, g.alphaBits);
    g.depthBits = attrib(EGL_DEPTH_SIZE);
    g.stencilBits = attrib(EGL_STENCIL_SIZE);
    g.samples = attrib(EGL_SAMPLE_BUFFERS) ? attrib(EGL_SAMPLES) : 0;
    // A window surface always draws into a back buffer; a pbuffer has one
    // colour buffer, drawn as the back buffer and read back from there, so
    // to the program it too is a double-buffered window whose front is
    // never shown.
    g.doubleBuffer = true;
    g.drawToWindow = true;
    g.accelerated = attrib(EGL_CONFIG_CAVEAT) != EGL_SLOW_CONFIG;
    return g;
}

}  // namespace oglw::plat
