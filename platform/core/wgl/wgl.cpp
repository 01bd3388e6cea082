// WGL rendering contexts, buffer swaps, the extension string and the
// extension entry points.
#include <cstring>
#include <set>

#include "gl_state.h"
#include "gl_entry_points.h"
#include "test_control.h"
#include "trace.h"
#include <oglw/wgl.h>

namespace oglw::plat {
namespace {

// Maps the wgl calls on device contexts and handles to the backend's function table, with one
// record of which context is current and on which device context. A context starts in
// wglCreateContext, which needs a window that already has a pixel format, becomes current through
// wglMakeCurrent and ends in wglDeleteContext. Setting a swap interval and looking up entry points
// depend on that record, while SwapBuffers works from its device context alone. Backend slots may
// be null, so they are tested before use.
struct RenderContextObject final : Object {
    static constexpr ObjectKind Kind = ObjectKind::RenderContext;
    RenderContextObject() : Object(Kind) {}
    NativeContext* native = nullptr;
    int pixelFormat = 0;
};

struct WglState {
    HGLRC current = nullptr;
    HDC currentDC = nullptr;
    int swapInterval = 1;
    // Every live context handle, added by wglCreateContext and erased by wglDeleteContext, so that
    // ResetGL can find those still left.
    std::set<HGLRC> contexts;
};

WglState& State() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new WglState;
    return state;
}

void ReleaseCurrent() {
    WglState& s = State();
    if (!s.current) return;
    if (Backend().make_current) Backend().make_current(nullptr, nullptr);
    s.current = nullptr;
    s.currentDC = nullptr;
}

// A window is going away: a context current on it is released, before its
// device context ends.
void ForgetWindowGL(WindowObject& w) {
    WglState& s = State();
    if (s.currentDC && s.currentDC == w.ownDC) ReleaseCurrent();
}

bool SwapControl() {
    return Backend().swap_control_supported && Backend().swap_control_supported();
}

const char* WINAPI GetExtensionsString(HDC) {
    // The names here have to agree with wglGetProcAddress, which returns the swap control
    // functions and wglChoosePixelFormatARB under the same two conditions.
    if (ArbPixelFormatOffered())
        return SwapControl() ? "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_multisample WGL_EXT_swap_control"
                             : "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_multisample";
    return SwapControl() ? "WGL_ARB_extensions_string WGL_EXT_swap_control" : "WGL_ARB_extensions_string";
}

BOOL WINAPI SwapInterval(int interval) {
    if (EnterCall("wglSwapIntervalEXT")) return FALSE;
    WindowObject* w = WindowOfDC(State().currentDC);
    // Zero is accepted and -1 is refused; with no current context there is no window to set it on,
    // so the call fails too.
    if (interval < 0 || !w || !w->native || !Backend().set_swap_interval) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Backend().set_swap_interval(w->native, interval)) return FALSE;
    // Stored only once the backend has accepted it, so GetSwapInterval keeps reporting the last
    // interval that was accepted.
    State().swapInterval = interval;
    return TRUE;
}

int WINAPI GetSwapInterval() {
    return State().swapInterval;
}

template <class F>
PROC AsProc(F f) {
    return reinterpret_cast<PROC>(f);
}

}  // namespace

void testctl::ResetGL() {
    ReleaseCurrent();
    // Iterates over a copy, because wglDeleteContext erases each handle from the set being walked.
    for (HGLRC rc : std::set<HGLRC>(State().contexts)) wglDeleteContext(rc);
    State().swapInterval = 1;
}

}  // namespace oglw::plat

using namespace oglw::plat;

HGLRC WINAPI wglCreateContext(HDC dc) {
    if (EnterCall("wglCreateContext")) return nullptr;
    WindowObject* w = WindowOfDC(dc);
    // A window whose pixelFormat is still 0 cannot have a context: the format is copied into the
    // context below, and wglMakeCurrent compares the two.
    if (!w || !w->pixelFormat || !Backend().create_context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    NativeContext* native = Backend().create_context(w->native, w->glConfig);
    if (!native) return nullptr;
    auto* rc = new RenderContextObject;
    rc->native = native;
    rc->pixelFormat = w->pixelFormat;
    const HGLRC handle = static_cast<HGLRC>(RegisterObject(rc));
    State().contexts.insert(handle);
    return handle;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    auto* rc = Lookup<RenderContextObject>(context);
    if (!rc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Released first, so neither the backend nor State is left holding a context that is about to
    // be destroyed.
    if (State().current == context) ReleaseCurrent();
    if (Backend().destroy_context) Backend().destroy_context(rc->native);
    State().contexts.erase(context);
    UnregisterObject(context);
    delete rc;
    return TRUE;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (EnterCall("wglMakeCurrent")) return FALSE;
    if (!context) {
        ReleaseCurrent();
        return TRUE;
    }
    auto* rc = Lookup<RenderContextObject>(context);
    WindowObject* w = WindowOfDC(dc);
    // A context draws only into windows of its own pixel format.
    if (!rc || !w || w->pixelFormat != rc->pixelFormat || !Backend().make_current) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Backend().make_current(w->native, rc->native)) {
        State().current = nullptr;
        State().currentDC = nullptr;
        return FALSE;
    }
    State().current = context;
    State().currentDC = dc;
    OnWindowEnd(ForgetWindowGL);
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void) {
    return State().current;
}
HDC WINAPI wglGetCurrentDC(void) {
    return State().currentDC;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    if (EnterCall("wglGetProcAddress")) return nullptr;
    // Entry points belong to the current context: none without one.
    if (!name || !State().current) return nullptr;
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) return AsProc(&GetExtensionsString);
    if (std::strcmp(name, "wglChoosePixelFormatARB") == 0)
        return ArbPixelFormatOffered() ? AsProc(&ArbChoosePixelFormat) : nullptr;
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0) return SwapControl() ? AsProc(&SwapInterval) : nullptr;
    if (std::strcmp(name, "wglGetSwapIntervalEXT") == 0) return SwapControl() ? AsProc(&GetSwapInterval) : nullptr;
    // A wgl name that matched nothing above ends here, so a query such as wglFoo does not reach
    // the GL lookup.
    if (std::strncmp(name, "wgl", 3) == 0 || !Backend().gl_proc_address) return nullptr;
    // The lookup by itself may give an address for a function the context lacks, as
    // eglGetProcAddress can, so the context is asked first.
    if (!ContextOffersEntryPoint(name)) return nullptr;
    return reinterpret_cast<PROC>(Backend().gl_proc_address(name));
}

BOOL WINAPI SwapBuffers(HDC dc) {
    if (EnterCall("SwapBuffers")) return FALSE;
    WindowObject* w = WindowOfDC(dc);
    if (!w || !w->native || !w->pixelFormat || !Backend().swap_buffers) return FALSE;
    Backend().swap_buffers(w->native);
    return TRUE;
}
