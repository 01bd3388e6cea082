// A real GL context on the headless desktop for the suites that render.
#include "support/headless_gl.h"

#include <oglw/headless/headless.h>

namespace oglw::test {
namespace {

constexpr const char* kClassName = "oglw test GL window";

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HeadlessGL::HeadlessGL(int width, int height) : width_(width), height_(height) {
    headless::Reset();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExA(&wc)) {
        error_ = "RegisterClassExA failed";
        return;
    }
    // A pop-up has no frame, so the window is the client area.
    window_ = CreateWindowExA(0, kClassName, "GL", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              wc.hInstance, nullptr);
    if (!window_) {
        error_ = "CreateWindowExA failed";
        return;
    }
    dc_ = GetDC(window_);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    const int format = ChoosePixelFormat(dc_, &pfd);
    if (!format || !SetPixelFormat(dc_, format, &pfd)) {
        error_ = "no pixel format";
        return;
    }
    HGLRC context = wglCreateContext(dc_);
    if (!context || !wglMakeCurrent(dc_, context)) {
        if (context) wglDeleteContext(context);
        error_ = "no current GL context";
        return;
    }
    context_ = context;
    glViewport(0, 0, width, height);
}

// The context is released and deleted, then the window and its class go.
HeadlessGL::~HeadlessGL() {
    if (context_) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }
    if (window_) DestroyWindow(window_);
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
}

Rgba HeadlessGL::ReadPixel(int x, int y) const {
    Rgba p;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

uint32_t HeadlessGL::ReadPixelWord(int x, int y) const {
    const Rgba p = ReadPixel(x, y);
    return uint32_t(p.r) | uint32_t(p.g) << 8 | uint32_t(p.b) << 16 | uint32_t(p.a) << 24;
}

}  // namespace oglw::test
