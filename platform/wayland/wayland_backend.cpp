// The Wayland backend's table of functions, as the core sees it: the seam's
// opaque window and context are the backend's Toplevel and Context.
#include "wayland.h"

namespace oglw::plat {
namespace {

using wayland::Context;
using wayland::Toplevel;

Toplevel* T(NativeWindow* w) {
    return reinterpret_cast<Toplevel*>(w);
}
Context* C(NativeContext* c) {
    return reinterpret_cast<Context*>(c);
}

const BackendFunctions kWayland = {
    "wayland",
    wayland::Init,
    wayland::Terminate,
    wayland::ReleaseAtExit,
    wayland::ScreenSize,
    wayland::WorkArea,
    wayland::DisplayModes,
    wayland::CurrentMode,
    wayland::SetMode,
    wayland::FrameMetrics,
    [](const WindowDesc& desc) { return reinterpret_cast<NativeWindow*>(wayland::CreateNativeWindow(desc)); },
    [](NativeWindow* w) { wayland::DestroyNativeWindow(T(w)); },
    [](NativeWindow* w, const char* title) { wayland::SetWindowTitle(T(w), title); },
    [](NativeWindow* w, const RECT& client) { wayland::SetWindowClientRect(T(w), client); },
    [](NativeWindow* w, bool visible) { wayland::ShowNativeWindow(T(w), visible); },
    [](NativeWindow* w) { wayland::MinimizeWindow(T(w)); },
    [](NativeWindow* w) { wayland::RestoreWindow(T(w)); },
    [](NativeWindow* w, bool topmost) { wayland::RaiseWindow(T(w), topmost); },
    [](NativeWindow* w) { wayland::LowerWindow(T(w)); },
    [](NativeWindow* w) { wayland::FocusWindow(T(w)); },
    [](NativeWindow* w, bool enabled) { wayland::SetWindowEnabled(T(w), enabled); },
    [](NativeWindow* w, const PaintFont& font, const PaintItem* items, int count) {
        wayland::PaintWindow(T(w), font, items, count);
    },
    wayland::SetCursorVisible,
    wayland::PollEvents,
    wayland::WaitEvents,
    wayland::WakeEvents,
    wayland::PollRawInput,
    wayland::GLConfigs,
    [](NativeWindow* w, const GLConfig& config) { return wayland::SetWindowGLConfig(T(w), config); },
    [](NativeWindow* w, const GLConfig& config) {
        return reinterpret_cast<NativeContext*>(wayland::CreateContext(T(w), config));
    },
    [](NativeContext* c) { wayland::DestroyContext(C(c)); },
    [](NativeWindow* w, NativeContext* c) { return wayland::MakeCurrent(T(w), C(c)); },
    [](NativeWindow* w) { wayland::SwapBuffers(T(w)); },
    wayland::SwapControlSupported,
    [](NativeWindow* w, int interval) { return wayland::SetSwapInterval(T(w), interval); },
    wayland::GLProcAddress,
};

}  // namespace

const BackendFunctions& WaylandBackend() {
    return kWayland;
}

}  // namespace oglw::plat
