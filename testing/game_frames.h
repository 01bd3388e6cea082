// A game's hooks run frame by frame on the headless desktop, for the game's
// own tests: a window and a current rendering context on a fresh desktop,
// the shell's records filled as the shell fills them, DemoInit, the input
// devices open, and frames in the shell's order. Linked through
// oglw::testing (pkg-config's oglw-testing); <oglw/headless/game_test.h>
// wraps it in a GoogleTest fixture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <GL/gl.h>
#include <oglw/wgl.h>
#include <oglw/win32.h>

namespace oglw::headless {

// A pop-up window (all client area) with a double-buffered RGBA pixel format
// (32 colour, 24 depth and 8 stencil bits) and a current rendering context,
// on a fresh desktop (Reset). Everything goes again with the object: the
// context, the window and its class.
class GLWindow {
public:
    GLWindow(int32_t width = 800, int32_t height = 600);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Whether it all worked; else Failure() names the step that did not.
    bool Ok() const { return context_ != nullptr; }
    const char* Failure() const { return failure_; }
    HWND Window() const { return window_; }
    HDC DeviceContext() const { return dc_; }
    HGLRC Context() const { return context_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The pixel at (x, y) from the window's top-left corner, as 0xAABBGGRR
    // (the layout of the framework's pixel blocks), after a glFinish.
    uint32_t Pixel(int32_t x, int32_t y) const;

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
    int32_t width_, height_;
    const char* failure_ = "";
};

// The game's four hooks on a GLWindow of their own.
class GameFrames {
public:
    GameFrames() = default;
    ~GameFrames() { Stop(); }
    GameFrames(const GameFrames&) = delete;
    GameFrames& operator=(const GameFrames&) = delete;

    // Starts the game as the shell would, less its own window and dialog:
    // the window and context, FrameworkState (window, device context,
    // instance), the perspective projection, `resetGame` (which puts the
    // game's static state back as a new process has it), DemoInit, and the
    // input devices opened and acquired. 1 when all of it worked; else 0,
    // and Failure() says why (for a failed DemoInit, its error text).
    int32_t Start(const std::function<void()>& resetGame, int32_t width = 800, int32_t height = 600);
    // One frame as the shell runs it: the messages, the mouse and the
    // keyboard read, DemoUpdate(seconds), DemoRender, then glFinish (the
    // frame stays in the back buffer, where Pixel reads it).
    void Frame(float seconds = 0.016f);
    // Closes the input devices, calls DemoRelease when DemoInit ran (a
    // failed one too, as the shell does) and gives back the window. The GL
    // error the hooks left, GL_NO_ERROR when none; GL_NO_ERROR again when
    // nothing had started.
    GLenum Stop();

    uint32_t Pixel(int32_t x, int32_t y) const { return gl_ ? gl_->Pixel(x, y) : 0; }
    const std::string& Failure() const { return failure_; }
    HWND Window() const { return gl_ ? gl_->Window() : nullptr; }
    HDC DeviceContext() const { return gl_ ? gl_->DeviceContext() : nullptr; }

private:
    std::unique_ptr<GLWindow> gl_;
    bool initialised_ = false;
    bool devicesOpen_ = false;
    std::string failure_;
};

}  // namespace oglw::headless
