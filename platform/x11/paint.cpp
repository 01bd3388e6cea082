// Dialog boxes, controls and message boxes drawn with Xlib and Xft.
//
// Each paint list is drawn into an off-screen pixmap the size of the client
// area and copied in one go, so a repaint never flickers. The look follows
// the classic desktop: a button-face background, raised and sunken 3D edges,
// a black frame round the default button and a dotted focus rectangle.
#include <X11/Xft/Xft.h>

#include <memory>
#include <string>

#include "paint_draw.h"
#include "popup.h"
#include "x11.h"

namespace oglw::plat::x11 {

// What is kept between paints of one window: the off-screen buffer and the
// font, rebuilt only when the size or the font changes.
struct WindowPaint {
    Pixmap buffer = 0;
    int width = 0, height = 0;
    Canvas canvas;
    std::unique_ptr<DropDownPopup> popup;
};

namespace {

void FreeBuffer(WindowPaint& paint) {
    Display* display = Conn().display;
    paint.canvas.Release();
    if (paint.buffer != 0) XFreePixmap(display, paint.buffer);
    paint.buffer = 0;
    paint.width = paint.height = 0;
}

// A back buffer of the client area's size, made again when the size changes.
bool EnsureBuffer(Toplevel* window, WindowPaint& paint, int width, int height) {
    if (paint.buffer != 0 && paint.width == width && paint.height == height) return true;
    FreeBuffer(paint);
    Connection& conn = Conn();
    paint.buffer = XCreatePixmap(conn.display, window->xwindow, (unsigned)width, (unsigned)height,
                                 (unsigned)DefaultDepth(conn.display, conn.screen));
    paint.width = width;
    paint.height = height;
    return paint.canvas.Attach(paint.buffer);
}

}  // namespace

void PaintWindow(Toplevel* window, const PaintFont& font, const PaintItem* items, int count) {
    Connection& conn = Conn();
    if (conn.display == nullptr || conn.lost || window == nullptr || window->xwindow == 0) return;
    int width = window->client.right - window->client.left;
    int height = window->client.bottom - window->client.top;
    if (width <= 0 || height <= 0) return;

    if (window->paint == nullptr) window->paint = new WindowPaint;
    WindowPaint& paint = *window->paint;
    if (!EnsureBuffer(window, paint, width, height)) return;
    if (!paint.canvas.SetFont(font)) return;

    const PaintItem* list = nullptr;
    for (int i = 0; i < count; ++i) {
        if (items[i].kind == PaintItem::ComboList) {
            list = &items[i];
            continue;
        }
        paint::DrawItem(paint.canvas, items[i]);
    }
    GC gc = DefaultGC(conn.display, conn.screen);
    XCopyArea(conn.display, paint.buffer, window->xwindow, gc, 0, 0, (unsigned)width, (unsigned)height, 0, 0);

    if (list != nullptr) {
        if (!paint.popup) paint.popup = std::make_unique<DropDownPopup>(window);
        paint.popup->Show(font, *list);
    } else if (paint.popup) {
        paint.popup->Hide();
    }
    XFlush(conn.display);
}

void ForgetPaint(Toplevel* window) {
    WindowPaint* paint = window->paint;
    if (paint == nullptr) return;
    if (Conn().display != nullptr && !Conn().lost) {
        paint->popup.reset();
        FreeBuffer(*paint);
    }
    delete paint;
    window->paint = nullptr;
}

}  // namespace oglw::plat::x11
