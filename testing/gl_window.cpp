// The suites' and a game's tests' own window with a current rendering
// context, on the headless desktop. Apart from the frame harness, which
// calls the game's hooks, so a test without hooks links it too.
#include <oglw/headless/game_frames.h>

#include <oglw/headless/headless.h>

namespace oglw::headless {
namespace {

constexpr const char* kClassName = "oglw test GL window";

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Stops at the first step that fails, with context_ still null, which is what Ok() tests. The
// constructor returns normally even then, so the destructor runs and clears up whatever was made.
GLWindow::GLWindow(int32_t width, int32_t height) : width_(width), height_(height) {
    Reset();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProcedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExA(&wc)) {
        failure_ = "RegisterClassExA failed";
        return;
    }
    window_ = CreateWindowExA(0, kClassName, "GL", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              wc.hInstance, nullptr);
    if (!window_) {
        failure_ = "CreateWindowExA failed";
        return;
    }
    dc_ = GetDC(window_);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    // Format 0 means that nothing matched. The format has to be set on the device context before
    // wglCreateContext can use it.
    const int format = ChoosePixelFormat(dc_, &pfd);
    if (!format || !SetPixelFormat(dc_, format, &pfd)) {
        failure_ = "no pixel format";
        return;
    }
    // Kept in a local until it is current: one that can't be made current is deleted here and
    // never reaches context_, so the destructor can't delete it twice.
    HGLRC context = wglCreateContext(dc_);
    if (!context || !wglMakeCurrent(dc_, context)) {
        if (context) wglDeleteContext(context);
        failure_ = "no current GL context";
        return;
    }
    context_ = context;
    glViewport(0, 0, width, height);
}

// The order matters: the context is released and deleted while its window exists, and the class
// can be unregistered only once its window is gone.
GLWindow::~GLWindow() {
    if (context_) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }
    if (window_) DestroyWindow(window_);
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
}

// With a height of 600, y = 0 reads GL row 599 and y = 599 reads row 0.
uint32_t GLWindow::Pixel(int32_t x, int32_t y) const {
    uint8_t p[4] = {};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels counts rows from the bottom.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Red lands in the lowest byte: 51, 64, 77, 255 gives 0xFF4D4033.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace oglw::headless
