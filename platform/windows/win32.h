// On Windows the framework's Win32 header is the system's own.
#pragma once

#include <windows.h>
