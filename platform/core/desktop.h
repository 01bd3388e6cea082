// The core's desktop bookkeeping: the cursor's display counter and the
// display mode saved by the first change.
#pragma once

namespace oglw::plat {

// The counter back at 0 and no saved mode (the desktop itself is the backend's).
void ResetDesktop();

}  // namespace oglw::plat
