// OpenGL through EGL on the compositor's display: the window configs, an
// EGL window surface over a wl_egl_window per window, contexts, and swaps
// paced by the compositor's frame callbacks.
//
// EGL's own swap interval stays 0: Mesa would wait for the frame callback
// inside eglSwapBuffers without end while the compositor shows nothing of
// the window (it sends no callbacks then), and the program would stop
// handling its messages. The backend waits instead, at most a little longer
// than one refresh of the output, so a hidden window's frames are slowed to
// the refresh rate, never stopped.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <poll.h>
#include <time.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <tuple>
#include <vector>

#include "shared/egl_configs.h"
#include "shared/failure_trace.h"
#include "shared/report.h"
#include "wayland.h"

#ifndef GL_DRAW_FRAMEBUFFER_BINDING
#define GL_DRAW_FRAMEBUFFER_BINDING 0x8CA6
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#endif

namespace oglw::plat::wayland {

struct Context {
    EGLContext context = EGL_NO_CONTEXT;
    int configId = 0;
};

namespace {

auto Key(const GLConfig& g) {
    return std::make_tuple(g.alphaBits, g.depthBits, g.stencilBits, g.samples, !g.accelerated);
}

bool Start() {
    EglState& e = S().egl;
    if (e.started) return e.display != EGL_NO_DISPLAY;
    if (!Connected()) return false;
    e.started = true;
    e.display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, Conn().display, nullptr);
    EGLint major = 0, minor = 0;
    if (e.display == EGL_NO_DISPLAY || !eglInitialize(e.display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        TraceFailure("EGL on the Wayland display: %s", EglErrorName(eglGetError()));
        Report("EGL on the Wayland display is not available");
        e.display = EGL_NO_DISPLAY;
        return false;
    }
    EGLint count = 0;
    eglGetConfigs(e.display, nullptr, 0, &count);
    std::vector<EGLConfig> all((size_t)std::max(count, 0));
    eglGetConfigs(e.display, all.data(), count, &count);
    for (EGLConfig c : all) {
        auto g = DescribeEglConfig(S().egl.display, c, EGL_WINDOW_BIT);
        if (!g) continue;
        const bool seen =
            std::any_of(e.configs.begin(), e.configs.end(), [&](auto& p) { return Key(p.second) == Key(*g); });
        if (!seen) e.configs.emplace_back(c, *g);
    }
    return true;
}

EGLConfig FindConfig(int id) {
    for (auto& [egl, g] : S().egl.configs)
        if (g.id == id) return egl;
    return nullptr;
}

// -- frame pacing -----------------------------------------------------------

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
    static_cast<Toplevel*>(data)->frameCallback = nullptr;
    wl_callback_destroy(callback);
}

const wl_callback_listener kFrameListener = {OnFrameDone};

// Milliseconds a frame callback is waited for: a refresh and a half.
int FrameWaitMs() {
    const Output* o = PrimaryOutput();
    const int milliHz = o && o->refreshMilliHz > 0 ? o->refreshMilliHz : 60000;
    return std::clamp(1500000 / milliHz, 4, 100);
}

// A callback no longer waited for goes now; its late answer is dropped.
void DropFrameCallback(Toplevel* w) {
    if (w->frameCallback) wl_callback_destroy(w->frameCallback);
    w->frameCallback = nullptr;
}

// Waits until the compositor asks for the window's next frame, or the time
// is up. Only the frame queue is dispatched: window and input events stay
// queued for the program's next look at its messages.
void WaitForFrame(Toplevel* w) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(FrameWaitMs());
    wl_display* d = Conn().display;
    while (w->frameCallback) {
        if (wl_display_dispatch_queue_pending(d, Conn().frameQueue) < 0) Lost();
        if (!w->frameCallback) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (!ReadEvents((int)left)) Lost();
    }
    DropFrameCallback(w);
}

// A mode at 60 Hz on a faster output: each frame is due a period after the
// one before it was due, and the swap waits for that moment. The compositor
// shows each frame on the refresh after it arrives, so the refreshes a frame
// stays up for alternate where the rates do not divide (144 Hz: two and
// three), and the program draws 60 frames a second, as its display mode says.
// The moments are counted from the first frame, not from the last swap, so a
// wake-up a little late is made up by the next wait rather than adding up.
void HoldForPacedRate(Toplevel* w) {
    const uint32_t hz = PacedRefreshHz();
    if (hz == 0) return;
    using namespace std::chrono;
    const auto period = nanoseconds(1000000000LL / hz);
    const auto now = steady_clock::now();
    auto due = w->pacedDue + period;
    // A first frame, a program that fell more than a period behind (it drew
    // slowly, or stopped drawing) or a clock that jumped starts afresh: the
    // frames it missed are not drawn in a hurry.
    if (due + period < now || due > now + period) due = now;
    w->pacedDue = due;
    if (due <= now) return;
    // The steady clock is the monotonic one; an absolute sleep is not cut
    // short to whole milliseconds, and a signal only resumes it.
    const auto sinceEpoch = duration_cast<nanoseconds>(due.time_since_epoch()).count();
    const timespec until{(time_t)(sinceEpoch / 1000000000), (long)(sinceEpoch % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void RequestFrame(Toplevel* w) {
    auto* wrapper = static_cast<wl_surface*>(wl_proxy_create_wrapper(w->surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), Conn().frameQueue);
    w->frameCallback = wl_surface_frame(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_callback_add_listener(w->frameCallback, &kFrameListener, w);
}

// A Windows desktop shows a window's pixels whatever their alpha; a
// compositor blends with it. The alpha of the finished frame is made opaque
// before it is shown, with the program's GL state put back.
void MakeAlphaOpaque() {
    // Framebuffer objects came with GL 3.0; asking an older context for the
    // binding would leave the program a GL error.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool framebuffers = version && version[0] >= '3' && version[0] <= '9';
    GLint framebuffer = 0;
    if (framebuffers) glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);

    using BindFramebuffer = void (*)(GLenum, GLuint);
    static auto bind = reinterpret_cast<BindFramebuffer>(eglGetProcAddress("glBindFramebuffer"));
    if (framebuffer && bind) bind(GL_DRAW_FRAMEBUFFER, 0);
    if (drawBuffer != GL_BACK) glDrawBuffer(GL_BACK);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (drawBuffer != GL_BACK) glDrawBuffer((GLenum)drawBuffer);
    if (framebuffer && bind) bind(GL_DRAW_FRAMEBUFFER, (GLuint)framebuffer);
}

}  // namespace

int GLConfigs(GLConfig* configs, int capacity) {
    if (!Start()) return 0;
    const auto& all = S().egl.configs;
    for (int i = 0; i < (int)all.size() && i < capacity && configs; ++i) configs[i] = all[(size_t)i].second;
    return (int)all.size();
}

bool SetWindowGLConfig(Toplevel* w, const GLConfig& config) {
    if (!WindowAlive(w) || !Start()) return false;
    if (w->eglSurface != EGL_NO_SURFACE) return w->glConfigId == config.id;  // fixed once set
    EGLConfig egl = FindConfig(config.id);
    if (!egl) return false;
    w->eglWindow = wl_egl_window_create(w->surface, w->bufferWidth, w->bufferHeight);
    if (!w->eglWindow) return false;
    w->eglSurface = eglCreateWindowSurface(S().egl.display, egl, (EGLNativeWindowType)w->eglWindow, nullptr);
    if (w->eglSurface == EGL_NO_SURFACE) {
        TraceFailure("eglCreateWindowSurface(0x%x): %s", config.id, EglErrorName(eglGetError()));
        wl_egl_window_destroy(w->eglWindow);
        w->eglWindow = nullptr;
        return false;
    }
    w->glConfigId = config.id;
    w->glAlpha = config.alphaBits > 0;
    UpdatePointerConfinement();
    return true;
}

void ResizeWindowGL(Toplevel* w) {
    if (w->eglWindow) wl_egl_window_resize(w->eglWindow, w->bufferWidth, w->bufferHeight, 0, 0);
}

void ReleaseWindowGL(Toplevel* w) {
    EglState& e = S().egl;
    DropFrameCallback(w);
    if (w->eglSurface != EGL_NO_SURFACE) {
        if (e.currentWindow == w) {
            eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            e.currentWindow = nullptr;
            e.currentContext = nullptr;
        }
        eglDestroySurface(e.display, w->eglSurface);
    }
    if (w->eglWindow) wl_egl_window_destroy(w->eglWindow);
    w->eglSurface = EGL_NO_SURFACE;
    w->eglWindow = nullptr;
    UpdatePointerConfinement();
}

Context* CreateContext(Toplevel*, const GLConfig& config) {
    if (!Start()) return nullptr;
    EGLConfig egl = FindConfig(config.id);
    if (!egl) return nullptr;
    const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    eglBindAPI(EGL_OPENGL_API);
    EGLContext context = eglCreateContext(S().egl.display, egl, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT) {
        TraceFailure("eglCreateContext(0x%x): %s", config.id, EglErrorName(eglGetError()));
        return nullptr;
    }
    auto* c = new Context{context, config.id};
    S().egl.contexts.push_back(c);
    return c;
}

void DestroyContext(Context* c) {
    if (!c) return;
    EglState& e = S().egl;
    auto& all = S().egl.contexts;
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
    if (Connected() && e.display != EGL_NO_DISPLAY) {
        if (e.currentContext == c) {
            eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            e.currentWindow = nullptr;
            e.currentContext = nullptr;
        }
        eglDestroyContext(e.display, c->context);
    }
    delete c;
}

bool MakeCurrent(Toplevel* w, Context* c) {
    EglState& e = S().egl;
    if (!Connected() || e.display == EGL_NO_DISPLAY) return false;
    if (!w && !c) {
        eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        e.currentWindow = nullptr;
        e.currentContext = nullptr;
        return true;
    }
    if (!WindowAlive(w) || !c || w->eglSurface == EGL_NO_SURFACE) return false;
    if (!eglMakeCurrent(e.display, w->eglSurface, w->eglSurface, c->context)) {
        TraceFailure("eglMakeCurrent: %s", EglErrorName(eglGetError()));
        return false;
    }
    e.currentWindow = w;
    e.currentContext = c;
    eglSwapInterval(e.display, 0);  // the backend paces the swaps itself
    return true;
}

void SwapBuffers(Toplevel* w) {
    EglState& e = S().egl;
    if (!Connected() || !WindowAlive(w) || w->eglSurface == EGL_NO_SURFACE) return;
    // Until the compositor has configured the shown window, no buffer may
    // be attached; a hidden window shows none.
    if (!w->toplevel || !w->configured) return;
    // EGL swaps only the surface of the current context.
    if (e.currentWindow != w || !e.currentContext) return;
    if (w->glAlpha) MakeAlphaOpaque();
    if (w->swapInterval > 0) {
        WaitForFrame(w);
        HoldForPacedRate(w);
        RequestFrame(w);
    }
    eglSwapBuffers(e.display, w->eglSurface);
}

bool SwapControlSupported() {
    return Connected();
}

bool SetSwapInterval(Toplevel* w, int interval) {
    if (!WindowAlive(w) || interval < 0) return false;
    w->swapInterval = interval;
    if (interval == 0) DropFrameCallback(w);
    return true;
}

void* GLProcAddress(const char* name) {
    if (!name || !*name || !Start()) return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// Only an explicit terminate gets here: at exit nothing is released, so the
// driver stays loaded while its own exit handlers run.
void ReleaseGL() {
    EglState& e = S().egl;
    if (e.display != EGL_NO_DISPLAY && Connected()) {
        eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        for (Context* c : S().egl.contexts) {
            eglDestroyContext(e.display, c->context);
            delete c;
        }
        // The EGL display belongs to the connection about to close.
        eglTerminate(e.display);
    }
    S().egl.contexts.clear();
    e.display = EGL_NO_DISPLAY;
    e.started = false;
    e.configs.clear();
    e.currentWindow = nullptr;
    e.currentContext = nullptr;
}

}  // namespace oglw::plat::wayland
