// Keys of the Wayland seat, from the compositor's xkbcommon keymap: the
// virtual-key code of a key (dialogs and boxes) and its DirectInput code
// (raw keyboard), through the same tables as the X11 backend.
#pragma once

#include <xkbcommon/xkbcommon.h>

namespace oglw::plat::wayland {

class Keymap {
public:
    Keymap() = default;
    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // Takes the keymap text the compositor sent; false when it does not compile.
    bool Load(const char* text);
    bool Loaded() const { return keymap_ != nullptr; }
    void UpdateModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

    // `keycode` is the compositor's key (evdev code) plus 8, as xkbcommon counts.
    int VirtualKey(xkb_keycode_t keycode) const;
    int DirectInputCode(xkb_keycode_t keycode);
    bool Repeats(xkb_keycode_t keycode) const;
    bool ShiftDown() const;
    bool AltDown() const;

private:
    xkb_keysym_t BaseSym(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t layout) const;
    // The key of a standard keyboard that bears `sym` unshifted, 0 if none.
    xkb_keycode_t StandardKeyFor(xkb_keysym_t sym);

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    bool evdevCodes_ = false;
    xkb_keymap* standard_ = nullptr;
};

}  // namespace oglw::plat::wayland
