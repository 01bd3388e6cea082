// The platform's own records that the headless desktop's script API names
// beside Win32's: a display mode of the primary output, and DirectInput's
// system devices with the device calls whose next answer a test may decide,
// and the count of what a program has not given back. The seam and the core
// use the same records.
#pragma once

#include <cstdint>

namespace oglw::plat {

// A display mode of the primary output.
struct DisplayMode {
    uint32_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshHz = 0;  // 0 when the display system does not know it
};

// DirectInput's system devices, and the device calls whose next answer a
// test may decide.
enum class InputDevice : uint8_t { Keyboard, Mouse };
enum class DeviceCall : uint8_t { SetDataFormat, SetCooperativeLevel, Acquire, Unacquire, Poll, GetDeviceState };

// What the layer has handed out and not yet had back, by kind: all zero
// once a program that released everything has ended.
struct ObjectCounts {
    int kernelHandles = 0;       // files not closed with CloseHandle
    int gdiObjects = 0;          // brushes and fonts not deleted, screen device contexts not released
    int windows = 0;             // windows not destroyed, controls and boxes included
    int renderingContexts = 0;   // not deleted with wglDeleteContext
    int directInputObjects = 0;  // DirectInput and its devices, until their last Release
    bool operator==(const ObjectCounts&) const = default;
};

// The name of the backend the program runs on ("x11", "wayland",
// "headless"), started if it was not.
const char* BackendName();

}  // namespace oglw::plat
