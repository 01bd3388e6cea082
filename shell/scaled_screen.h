// Scaled full screen: the program draws its 800 x 600 picture into a frame
// of its own, which each frame shows scaled to the whole display, keeping
// its shape (black bars where the display's differs), in the desktop's own
// mode. Drawing goes through the frame like any other: glBitmap text,
// glDrawPixels and glReadPixels see 800 x 600 pixels, as in the mode.
#pragma once

#include <cstdint>

// With the context current: makes the frame, width x height pixels with
// depth and stencil (multisampled with `samples` where the driver can, 0
// for none), and binds it for all drawing. 1 when it is in place; 0 when
// the driver has no frames to draw in, with nothing made.
int32_t BeginScaledScreen(int32_t width, int32_t height, uint32_t samples);
// Shows the frame drawn so far in the window's back buffer, scaled to the
// window's client area and centred in it, then binds the frame again. The
// program's state (scissor, colour mask, clear colour) is left as it was.
// Does nothing without a frame.
void PresentScaledScreen();
// Deletes the frame, the context still current; drawing then goes to the
// window again. Does nothing without a frame.
void EndScaledScreen();
// The rectangle of a client area `width` x `height` that a picture of
// `pictureWidth` x `pictureHeight` fills when scaled to fit and centred.
struct ScaledRect {
    int32_t x, y, width, height;
};
ScaledRect FitPicture(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight);
