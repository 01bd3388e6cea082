// The headless backend's table of functions, as the core sees it: each slot
// is the backend's function of that name (shared/slots.h), or null where the
// desktop has nothing to do (the core already moved the focus; terminate
// puts everything back). It is built with the script API, because the
// desktop starts with the script's user in it.
#include <oglw/headless/dialog_script.h>
#include "state.h"

namespace oglw::plat {

namespace headless {
namespace {

// The desktop starts with the script's user, who closes every box that no
// test scripted, so a program on it that scripts nothing
// (OGLW_BACKEND=headless) still ends, as a test's unexpected boxes do.
bool Start() {
    if (!Init()) return false;
    oglw::headless::InstallDialogScript();
    return true;
}

const BackendFunctions kTable = {
    .name = "headless",
    .init = Slot<Start>,
    .terminate = Slot<Terminate>,
    .release_at_exit = nullptr,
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
    .raise_window = Slot<RaiseWindow>,
    .lower_window = Slot<LowerWindow>,
    .focus_window = nullptr,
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
}  // namespace headless

const BackendFunctions& HeadlessBackend() {
    return headless::kTable;
}

}  // namespace oglw::plat
