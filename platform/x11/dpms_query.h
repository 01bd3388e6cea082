// The DPMS extension's headers define their own BOOL, which clashes with
// the platform's; they stay behind this small interface.
#pragma once

#include <X11/Xlib.h>

namespace oglw::plat::x11 {

bool DpmsAvailable(Display* display);
// Milliseconds of idle time before the monitor first powers down, 0 when
// power management is off.
long DpmsFirstTimeoutMs(Display* display);

}  // namespace oglw::plat::x11
