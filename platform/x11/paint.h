// Drawing of dialog boxes, their controls and message boxes on X11: the
// backend's paint_window entry hands the core's paint list to this.
#pragma once

#include "backend.h"

namespace oglw::plat {

// Draws `items` in order into `window`'s client area with Xlib and Xft, in
// `font`. An open ComboList item is shown in its own pop-up window below the
// combo box (the list may reach past the box); a list without such an item
// closes the pop-up. Called again on every change and on Expose.
void PaintX11Window(NativeWindow* window, const PaintFont& font, const PaintItem* items, int count);

// Drops what PaintX11Window keeps for `window` (its pop-up, its Xft draw);
// called before the native window is destroyed.
void ForgetX11Paint(NativeWindow* window);

}  // namespace oglw::plat
