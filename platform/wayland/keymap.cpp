// The seat's keymap. A keyboard's keymap numbers its keys with evdev codes,
// which the DirectInput table reads as scan codes. A virtual keyboard (an
// on-screen one, or a tool that types) brings a keymap of its own whose key
// numbers mean nothing; its keys are found by the symbol they bear on a
// standard keyboard instead.
#include "keymap.h"

#include "shared/keys.h"

namespace oglw::plat::wayland {

Keymap::~Keymap() {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (standard_) xkb_keymap_unref(standard_);
    if (context_) xkb_context_unref(context_);
}

bool Keymap::Load(const char* text) {
    if (!context_) context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return false;
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(context_, text, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
    if (!state) {
        if (keymap) xkb_keymap_unref(keymap);
        return false;
    }
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    // Escape is evdev key 1, so xkbcommon's 9, in every evdev keymap.
    evdevCodes_ = xkb_keymap_key_by_name(keymap_, "ESC") == 9;
    return true;
}

void Keymap::UpdateModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

xkb_keysym_t Keymap::BaseSym(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t layout) const {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &syms);
    return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

int Keymap::VirtualKey(xkb_keycode_t keycode) const {
    if (!state_) return 0;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    if (layout == XKB_LAYOUT_INVALID) return 0;
    return VirtualKeyFromKeysym(BaseSym(keymap_, keycode, layout));
}

xkb_keycode_t Keymap::StandardKeyFor(xkb_keysym_t sym) {
    if (sym == XKB_KEY_NoSymbol) return 0;
    if (!standard_) {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        standard_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!standard_) return 0;
    }
    const xkb_keycode_t last = xkb_keymap_max_keycode(standard_);
    for (xkb_keycode_t k = xkb_keymap_min_keycode(standard_); k <= last; ++k)
        if (BaseSym(standard_, k, 0) == sym) return k;
    return 0;
}

int Keymap::DirectInputCode(xkb_keycode_t keycode) {
    if (!state_) return 0;
    if (evdevCodes_) return DikFromXKeycode(keycode);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    if (layout == XKB_LAYOUT_INVALID) return 0;
    const xkb_keycode_t standard = StandardKeyFor(BaseSym(keymap_, keycode, layout));
    return standard ? DikFromXKeycode(standard) : 0;
}

bool Keymap::Repeats(xkb_keycode_t keycode) const {
    return keymap_ && xkb_keymap_key_repeats(keymap_, keycode);
}

bool Keymap::ShiftDown() const {
    return state_ && xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
}

bool Keymap::AltDown() const {
    return state_ && xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
}

}  // namespace oglw::plat::wayland
