// Real rendering for the headless desktop: EGL on Mesa's surfaceless
// platform, a compatibility-profile context, and a pbuffer per window sized
// to its client area.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <tuple>

#include "shared/egl_configs.h"
#include "shared/failure_trace.h"
#include "shared/report.h"
#include "state.h"

namespace oglw::plat::headless {
namespace {

auto Key(const plat::GLConfig& g) {
    return std::make_tuple(g.alphaBits, g.depthBits, g.stencilBits, g.samples, !g.accelerated);
}

EGLConfig FindEglConfig(int id) {
    for (auto& [egl, g] : S().eglConfigs)
        if (g.id == id) return egl;
    return nullptr;
}

EGLint SurfaceSize(LONG from, LONG to) {
    return std::max<EGLint>(1, EGLint(to - from));
}

EGLSurface MakeSurface(const Toplevel& w) {
    const EGLint attribs[] = {EGL_WIDTH, SurfaceSize(w.client.left, w.client.right), EGL_HEIGHT,
                              SurfaceSize(w.client.top, w.client.bottom), EGL_NONE};
    return eglCreatePbufferSurface(S().display, w.eglConfig, attribs);
}

void Unbind() {
    State& s = S();
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    s.boundWindow = nullptr;
    s.boundContext = nullptr;
}

}  // namespace

bool StartEgl() {
    State& s = S();
    if (s.eglStarted) return s.display != EGL_NO_DISPLAY;
    s.eglStarted = true;
    s.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        TraceFailure("EGL on the surfaceless platform: %s", EglErrorName(eglGetError()));
        Report("EGL on the surfaceless platform is not available");
        s.display = EGL_NO_DISPLAY;
        return false;
    }
    EGLint count = 0;
    eglGetConfigs(s.display, nullptr, 0, &count);
    std::vector<EGLConfig> all(size_t(std::max(count, 0)));
    eglGetConfigs(s.display, all.data(), count, &count);
    for (EGLConfig c : all) {
        auto g = DescribeEglConfig(s.display, c, EGL_PBUFFER_BIT);
        if (!g) continue;
        const bool seen =
            std::any_of(s.eglConfigs.begin(), s.eglConfigs.end(), [&](auto& p) { return Key(p.second) == Key(*g); });
        if (!seen) s.eglConfigs.emplace_back(c, *g);
    }
    return true;
}

// The display stays initialised: terminating it at exit unloads the driver
// while its own exit handlers are still to run.
void StopEgl() {
    State& s = S();
    if (s.display != EGL_NO_DISPLAY) eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

int GLConfigs(plat::GLConfig* out, int capacity) {
    if (!StartEgl()) return 0;
    const auto& offered = S().sampleCounts;
    int n = 0;
    for (auto& [egl, g] : S().eglConfigs) {
        if (std::find(offered.begin(), offered.end(), g.samples) == offered.end()) continue;
        if (out && n < capacity) out[n] = g;
        ++n;
    }
    return out ? std::min(n, capacity) : n;
}

bool SetWindowGLConfig(Toplevel* w, const plat::GLConfig& config) {
    if (!StartEgl() || w->hasConfig) return false;
    w->eglConfig = FindEglConfig(config.id);
    if (!w->eglConfig) return false;
    w->surface = MakeSurface(*w);
    if (w->surface == EGL_NO_SURFACE) {
        TraceFailure("eglCreatePbufferSurface(0x%x): %s", config.id, EglErrorName(eglGetError()));
        return false;
    }
    w->hasConfig = true;
    w->config = config;
    return true;
}

void ResizeSurface(Toplevel& w) {
    if (w.surface == EGL_NO_SURFACE) return;
    State& s = S();
    EGLint width = 0, height = 0;
    eglQuerySurface(s.display, w.surface, EGL_WIDTH, &width);
    eglQuerySurface(s.display, w.surface, EGL_HEIGHT, &height);
    if (width == SurfaceSize(w.client.left, w.client.right) && height == SurfaceSize(w.client.top, w.client.bottom))
        return;
    const EGLSurface fresh = MakeSurface(w);
    if (fresh == EGL_NO_SURFACE) {  // keep drawing into the old size
        TraceFailure("eglCreatePbufferSurface(0x%x): %s", w.config.id, EglErrorName(eglGetError()));
        return;
    }
    const EGLSurface old = w.surface;
    w.surface = fresh;
    if (s.boundWindow == &w) eglMakeCurrent(s.display, fresh, fresh, s.boundContext->context);
    eglDestroySurface(s.display, old);
}

void DropSurface(Toplevel& w) {
    State& s = S();
    if (s.boundWindow == &w) Unbind();
    if (w.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, w.surface);
    w.surface = EGL_NO_SURFACE;
}

Context* CreateContext(Toplevel* w, const plat::GLConfig&) {
    if (!w->hasConfig) return nullptr;
    const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    eglBindAPI(EGL_OPENGL_API);
    const EGLContext c = eglCreateContext(S().display, w->eglConfig, EGL_NO_CONTEXT, attribs);
    if (c == EGL_NO_CONTEXT) {
        TraceFailure("eglCreateContext(0x%x): %s", w->config.id, EglErrorName(eglGetError()));
        return nullptr;
    }
    return new Context{c};
}

void DestroyContext(Context* context) {
    if (!context) return;
    State& s = S();
    if (s.boundContext == context) MakeCurrent(nullptr, nullptr);
    eglDestroyContext(s.display, context->context);
    delete context;
}

bool MakeCurrent(Toplevel* w, Context* context) {
    State& s = S();
    if (s.display == EGL_NO_DISPLAY) return false;
    if (!w || !context) {
        Unbind();
        return !w && !context;
    }
    if (w->surface == EGL_NO_SURFACE) return false;
    if (!eglMakeCurrent(s.display, w->surface, w->surface, context->context)) {
        TraceFailure("eglMakeCurrent: %s", EglErrorName(eglGetError()));
        return false;
    }
    s.boundWindow = w;
    s.boundContext = context;
    return true;
}

void SwapBuffers(Toplevel* w) {
    if (w->surface != EGL_NO_SURFACE) eglSwapBuffers(S().display, w->surface);
    ++w->swaps;
}

bool SwapControlSupported() {
    return S().swapControl;
}

bool SetSwapInterval(Toplevel*, int interval) {
    State& s = S();
    if (!s.swapControl) return false;
    if (s.display != EGL_NO_DISPLAY) eglSwapInterval(s.display, interval);
    return true;
}

void* GLProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace oglw::plat::headless
