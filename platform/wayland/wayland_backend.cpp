// The Wayland backend's table of functions, as the core sees it: each slot is
// the backend's function of that name (shared/slots.h).
#include "wayland.h"

namespace oglw::plat {

namespace wayland {
namespace {

const BackendFunctions kTable = {
    .name = "wayland",
    .init = Slot<Init>,
    .terminate = Slot<Terminate>,
    .release_at_exit = Slot<ReleaseAtExit>,
    .screen_size = Slot<ScreenSize>,
    .work_area = Slot<WorkArea>,
    .display_modes = Slot<DisplayModes>,
    .current_mode = Slot<CurrentMode>,
    .set_mode = Slot<SetMode>,
    .frame_metrics = Slot<FrameMetrics>,
    .create_window = Slot<CreateWindow>,
    .destroy_window = Slot<DestroyWindow>,
    .set_window_title = Slot<SetWindowTitle>,
    .set_window_client_rect = Slot<SetWindowClientRect>,
    .show_window = Slot<ShowWindow>,
    .minimize_window = Slot<MinimizeWindow>,
    .restore_window = Slot<RestoreWindow>,
    .raise_window = nullptr,  // stacking is the compositor's: a client can neither raise nor lower
    .lower_window = nullptr,
    .focus_window = Slot<FocusWindow>,
    .set_window_enabled = Slot<SetWindowEnabled>,
    .paint_window = Slot<PaintWindow>,
    .set_cursor_visible = Slot<SetCursorVisible>,
    .poll_events = Slot<PollEvents>,
    .wait_events = Slot<WaitEvents>,
    .wake_events = Slot<WakeEvents>,
    .poll_raw_input = Slot<PollRawInput>,
    .gl_configs = Slot<GLConfigs>,
    .set_window_gl_config = Slot<SetWindowGLConfig>,
    .create_context = Slot<CreateContext>,
    .destroy_context = Slot<DestroyContext>,
    .make_current = Slot<MakeCurrent>,
    .swap_buffers = Slot<SwapBuffers>,
    .swap_control_supported = Slot<SwapControlSupported>,
    .set_swap_interval = Slot<SetSwapInterval>,
    .gl_proc_address = Slot<GLProcAddress>,
};

}  // namespace
}  // namespace wayland

const BackendFunctions& WaylandBackend() {
    return wayland::kTable;
}

}  // namespace oglw::plat
