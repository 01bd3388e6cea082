// On Windows DirectInput is the system's, at the version the framework is
// written for: <oglw/dinput.h> is this header, which hands over to the
// <dinput.h> the compiler installs.
#pragma once

#include <windows.h>

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>
