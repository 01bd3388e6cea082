// Core-side bookkeeping about the installed backend.
#pragma once

namespace oglw::plat {

// Whether a backend has been installed (without starting one).
bool BackendInstalled();
// Once the display connection is gone, nothing may ask the backend for
// anything again, not even the exit-time restores.
void MarkDisplayLost();
bool DisplayLost();

}  // namespace oglw::plat
