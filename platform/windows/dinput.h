// On Windows DirectInput is the system's, at the version the framework is
// written for. This header stands first on the include path under the name
// the framework includes, so it hands over to the next <dinput.h> there: the
// one the compiler installs.
#pragma once

#include <windows.h>

#define DIRECTINPUT_VERSION 0x0800
#include_next <dinput.h>
