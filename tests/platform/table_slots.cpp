// A backend's table that leaves out a slot does not compile: every slot is
// named, its null ones too. table_slots.sh compiles this file twice, once
// naming every slot (it compiles) and once leaving the last one out (it
// must not).
#include "backend.h"

namespace {

const oglw::plat::BackendFunctions kTable = {
    .name = "every slot null",
    .init = nullptr,
    .terminate = nullptr,
    .release_at_exit = nullptr,
    .screen_size = nullptr,
    .work_area = nullptr,
    .display_modes = nullptr,
    .current_mode = nullptr,
    .set_mode = nullptr,
    .frame_metrics = nullptr,
    .create_window = nullptr,
    .destroy_window = nullptr,
    .set_window_title = nullptr,
    .set_window_client_rect = nullptr,
    .show_window = nullptr,
    .minimize_window = nullptr,
    .restore_window = nullptr,
    .raise_window = nullptr,
    .lower_window = nullptr,
    .focus_window = nullptr,
    .set_window_enabled = nullptr,
    .paint_window = nullptr,
    .set_cursor_visible = nullptr,
    .poll_events = nullptr,
    .wait_events = nullptr,
    .wake_events = nullptr,
    .poll_raw_input = nullptr,
    .gl_configs = nullptr,
    .set_window_gl_config = nullptr,
    .create_context = nullptr,
    .destroy_context = nullptr,
    .make_current = nullptr,
    .swap_buffers = nullptr,
    .swap_control_supported = nullptr,
    .set_swap_interval = nullptr,
#ifndef LEAVE_A_SLOT_OUT
    .gl_proc_address = nullptr,
#endif
};

}  // namespace

const oglw::plat::BackendFunctions* Table() {
    return &kTable;
}
