// Real rendering for the headless desktop: EGL on Mesa's surfaceless
// platform, a compatibility-profile context, and a pbuffer per window sized
// to its client area.
#include "state.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <tuple>

#include "shared/egl_configs.h"
#include "shared/failure_trace.h"
#include "shared/report.h"

namespace oglw::plat::headless {
namespace {

struct Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool started = false;
    std::vector<std::pair<EGLConfig, plat::GLConfig>> configs;
};

Egl& E() {
    static Egl egl;
    return egl;
}

auto Key(const plat::GLConfig& g) {
    return std::make_tuple(g.alphaBits, g.depthBits, g.stencilBits, g.samples, !g.accelerated);
}

EGLConfig FindEglConfig(int id) {
    for (auto& [egl, g] : E().configs)
        if (g.id == id) return egl;
    return nullptr;
}

EGLint SurfaceSize(LONG from, LONG to) {
    return std::max<EGLint>(1, EGLint(to - from));
}

EGLSurface MakeSurface(const Toplevel& w) {
    const EGLint attribs[] = {EGL_WIDTH, SurfaceSize(w.client.left, w.client.right), EGL_HEIGHT,
                              SurfaceSize(w.client.top, w.client.bottom), EGL_NONE};
    return eglCreatePbufferSurface(E().display, w.eglConfig, attribs);
}

}  // namespace

bool StartEgl() {
    Egl& e = E();
    if (e.started) return e.display != EGL_NO_DISPLAY;
    e.started = true;
    e.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (e.display == EGL_NO_DISPLAY || !eglInitialize(e.display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        TraceFailure("EGL on the surfaceless platform: %s", EglErrorName(eglGetError()));
        Report("EGL on the surfaceless platform is not available");
        e.display = EGL_NO_DISPLAY;
        return false;
    }
    EGLint count = 0;
    eglGetConfigs(e.display, nullptr, 0, &count);
    std::vector<EGLConfig> all(size_t(std::max(count, 0)));
    eglGetConfigs(e.display, all.data(), count, &count);
    for (EGLConfig c : all) {
        auto g = DescribeEglConfig(E().display, c, EGL_PBUFFER_BIT);
        if (!g) continue;
        const bool seen =
            std::any_of(e.configs.begin(), e.configs.end(), [&](auto& p) { return Key(p.second) == Key(*g); });
        if (!seen) e.configs.emplace_back(c, *g);
    }
    return true;
}

// The display stays initialised: terminating it at exit unloads the driver
// while its own exit handlers are still to run.
void StopEgl() {
    Egl& e = E();
    if (e.display != EGL_NO_DISPLAY) eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

int EglConfigs(plat::GLConfig* out, int capacity) {
    if (!StartEgl()) return 0;
    const auto& offered = Screen().sampleCounts;
    int n = 0;
    for (auto& [egl, g] : E().configs) {
        if (std::find(offered.begin(), offered.end(), g.samples) == offered.end()) continue;
        if (out && n < capacity) out[n] = g;
        ++n;
    }
    return out ? std::min(n, capacity) : n;
}

bool EglAttachConfig(Toplevel& w, const plat::GLConfig& config) {
    if (!StartEgl() || w.hasConfig) return false;
    w.eglConfig = FindEglConfig(config.id);
    if (!w.eglConfig) return false;
    w.surface = MakeSurface(w);
    if (w.surface == EGL_NO_SURFACE) {
        TraceFailure("eglCreatePbufferSurface(0x%x): %s", config.id, EglErrorName(eglGetError()));
        return false;
    }
    w.hasConfig = true;
    w.config = config;
    return true;
}

void EglResize(Toplevel& w) {
    if (w.surface == EGL_NO_SURFACE) return;
    EGLint width = 0, height = 0;
    eglQuerySurface(E().display, w.surface, EGL_WIDTH, &width);
    eglQuerySurface(E().display, w.surface, EGL_HEIGHT, &height);
    if (width == SurfaceSize(w.client.left, w.client.right) && height == SurfaceSize(w.client.top, w.client.bottom))
        return;
    const EGLSurface fresh = MakeSurface(w);
    if (fresh == EGL_NO_SURFACE) {  // keep drawing into the old size
        TraceFailure("eglCreatePbufferSurface(0x%x): %s", w.config.id, EglErrorName(eglGetError()));
        return;
    }
    const EGLSurface old = w.surface;
    w.surface = fresh;
    Desktop& d = Screen();
    if (d.boundWindow == &w) eglMakeCurrent(E().display, fresh, fresh, d.boundContext->context);
    eglDestroySurface(E().display, old);
}

void EglDropSurface(Toplevel& w) {
    Desktop& d = Screen();
    if (d.boundWindow == &w) {
        eglMakeCurrent(E().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        d.boundWindow = nullptr;
        d.boundContext = nullptr;
    }
    if (w.surface != EGL_NO_SURFACE) eglDestroySurface(E().display, w.surface);
    w.surface = EGL_NO_SURFACE;
}

Context* EglCreateContext(const Toplevel& w) {
    if (!w.hasConfig) return nullptr;
    const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    eglBindAPI(EGL_OPENGL_API);
    const EGLContext c = eglCreateContext(E().display, w.eglConfig, EGL_NO_CONTEXT, attribs);
    if (c == EGL_NO_CONTEXT) {
        TraceFailure("eglCreateContext(0x%x): %s", w.config.id, EglErrorName(eglGetError()));
        return nullptr;
    }
    return new Context{c};
}

void EglDestroyContext(Context* context) {
    if (!context) return;
    Desktop& d = Screen();
    if (d.boundContext == context) EglMakeCurrent(nullptr, nullptr);
    eglDestroyContext(E().display, context->context);
    delete context;
}

bool EglMakeCurrent(Toplevel* w, Context* context) {
    Desktop& d = Screen();
    if (E().display == EGL_NO_DISPLAY) return false;
    if (!w || !context) {
        eglMakeCurrent(E().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        d.boundWindow = nullptr;
        d.boundContext = nullptr;
        return !w && !context;
    }
    if (w->surface == EGL_NO_SURFACE) return false;
    if (!eglMakeCurrent(E().display, w->surface, w->surface, context->context)) {
        TraceFailure("eglMakeCurrent: %s", EglErrorName(eglGetError()));
        return false;
    }
    d.boundWindow = w;
    d.boundContext = context;
    return true;
}

void EglSwap(Toplevel& w) {
    if (w.surface != EGL_NO_SURFACE) eglSwapBuffers(E().display, w.surface);
    ++w.swaps;
}

void EglSwapInterval(int interval) {
    if (E().display != EGL_NO_DISPLAY) eglSwapInterval(E().display, interval);
}

void* EglProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace oglw::plat::headless
