// The platform's own records that the headless desktop's script API names
// beside Win32's: a display mode of the primary output, and DirectInput's
// system devices with the device calls whose next answer a test may decide.
// The seam and the core use the same records.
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

}  // namespace oglw::plat
