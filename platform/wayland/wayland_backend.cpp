// The Wayland backend's table of functions, as the core sees it.
#include "wayland.h"

namespace oglw::plat {
namespace {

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
    wayland::CreateNativeWindow,
    wayland::DestroyNativeWindow,
    wayland::SetWindowTitle,
    wayland::SetWindowClientRect,
    wayland::ShowNativeWindow,
    wayland::MinimizeWindow,
    wayland::RestoreWindow,
    wayland::RaiseWindow,
    wayland::LowerWindow,
    wayland::FocusWindow,
    wayland::SetWindowEnabled,
    wayland::PaintWindow,
    wayland::SetCursorVisible,
    wayland::PollEvents,
    wayland::WaitEvents,
    wayland::WakeEvents,
    wayland::PollRawInput,
    wayland::GLConfigs,
    wayland::SetWindowGLConfig,
    wayland::CreateContext,
    wayland::DestroyContext,
    wayland::MakeCurrent,
    wayland::SwapBuffers,
    wayland::SwapControlSupported,
    wayland::SetSwapInterval,
    wayland::GLProcAddress,
};

}  // namespace

const BackendFunctions& WaylandBackend() {
    return kWayland;
}

}  // namespace oglw::plat
