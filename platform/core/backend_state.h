// Core-side bookkeeping about the installed backend.
#pragma once

namespace oglw::plat {

// Whether a backend has been installed (without starting one).
bool BackendInstalled();
// Starts the backend if it has not started; false (and no exit) when its
// display is not there. For callers that have another way to reach the user.
bool TryStartBackend();
// Once the display connection is gone, nothing may ask the backend for
// anything again, not even the exit-time restores.
void MarkDisplayLost();
bool DisplayLost();

}  // namespace oglw::plat
