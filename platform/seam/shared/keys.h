// Key translation for the backends of X11 and Wayland, which share the key
// symbols and the key codes (xkbcommon's are X's): key symbols to
// virtual-key codes (window keyboard messages) and key codes to DirectInput
// key codes (raw keyboard). Pure functions, no connection needed.
#pragma once

#include <cstdint>

namespace oglw::plat {

// The virtual-key code of an unshifted X key symbol, 0 when it has none.
int VirtualKeyFromKeysym(unsigned long keysym);

// The DirectInput key code of an X or xkbcommon keycode (evdev code + 8), 0
// when the key has none. The main block's codes equal the evdev codes; the extended keys
// carry 0x80 on top of their scan code.
int DikFromXKeycode(unsigned keycode);

}  // namespace oglw::plat
