// The X11 backend's table of functions, as the core sees it.
#include "paint.h"
#include "x11.h"

namespace oglw::plat {
namespace {

const BackendFunctions kX11 = {
    "x11",
    x11::Init,
    x11::Terminate,
    x11::ReleaseAtExit,
    x11::ScreenSize,
    x11::WorkArea,
    x11::DisplayModes,
    x11::CurrentMode,
    x11::SetMode,
    x11::FrameMetrics,
    x11::CreateNativeWindow,
    x11::DestroyNativeWindow,
    x11::SetWindowTitle,
    x11::SetWindowClientRect,
    x11::ShowNativeWindow,
    x11::MinimizeWindow,
    x11::RestoreWindow,
    x11::RaiseWindow,
    x11::LowerWindow,
    x11::FocusWindow,
    x11::SetWindowEnabled,
    PaintX11Window,
    x11::SetCursorVisible,
    x11::PollEvents,
    x11::WaitEvents,
    x11::WakeEvents,
    x11::PollRawInput,
    x11::GLConfigs,
    x11::SetWindowGLConfig,
    x11::CreateContext,
    x11::DestroyContext,
    x11::MakeCurrent,
    x11::SwapBuffers,
    x11::SwapControlSupported,
    x11::SetSwapInterval,
    x11::GLProcAddress,
};

}  // namespace

const BackendFunctions& X11Backend() {
    return kX11;
}

}  // namespace oglw::plat
