// Message boxes of the dialog manager.
#pragma once

#include <oglw/win32.h>

namespace oglw::plat {

// Shows the box and runs it until it is answered; 0 when it cannot be made.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The answer of the default button of a box of `type`.
int DefaultAnswer(UINT type);
// Whether there is a desktop to show a box on; starts the backend if needed.
bool DisplayAvailable();

}  // namespace oglw::plat
