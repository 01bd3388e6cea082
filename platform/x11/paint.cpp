// Dialog boxes, controls and message boxes drawn with Xlib and Xft.
//
// Each paint list is drawn into an off-screen pixmap the size of the client
// area and copied in one go, so a repaint never flickers. The look follows
// the classic desktop: a button-face background, raised and sunken 3D edges,
// a black frame round the default button and a dotted focus rectangle.
#include "paint.h"

#include <X11/Xft/Xft.h>

#include <map>
#include <memory>
#include <string>

#include "paint_draw.h"
#include "popup.h"
#include "x11.h"

namespace oglw::plat {
namespace {

// What is kept between paints of one window: the off-screen buffer and the
// font, rebuilt only when the size or the font changes.
struct WindowPaint {
    Pixmap buffer = 0;
    int width = 0, height = 0;
    x11::Canvas canvas;
    std::unique_ptr<x11::DropDownPopup> popup;
};

// Never destroyed: the backend forgets windows from its exit handler, which
// may run after the destructors of function-local statics.
std::map<NativeWindow*, WindowPaint>& Paints() {
    static auto* paints = new std::map<NativeWindow*, WindowPaint>;
    return *paints;
}

void FreeBuffer(WindowPaint& paint) {
    Display* display = x11::Conn().display;
    paint.canvas.Release();
    if (paint.buffer != 0) XFreePixmap(display, paint.buffer);
    paint.buffer = 0;
    paint.width = paint.height = 0;
}

bool EnsureBuffer(NativeWindow* window, WindowPaint& paint, int width, int height) {
    if (paint.buffer != 0 && paint.width == width && paint.height == height) return true;
    FreeBuffer(paint);
    x11::Connection& conn = x11::Conn();
    paint.buffer = XCreatePixmap(conn.display, window->xwindow, (unsigned)width, (unsigned)height,
                                 (unsigned)DefaultDepth(conn.display, conn.screen));
    paint.width = width;
    paint.height = height;
    return paint.canvas.Attach(paint.buffer);
}

}  // namespace

void PaintX11Window(NativeWindow* window, const PaintFont& font, const PaintItem* items, int count) {
    x11::Connection& conn = x11::Conn();
    if (conn.display == nullptr || conn.lost || window == nullptr || window->xwindow == 0) return;
    int width = window->client.right - window->client.left;
    int height = window->client.bottom - window->client.top;
    if (width <= 0 || height <= 0) return;

    WindowPaint& paint = Paints()[window];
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
        if (!paint.popup) paint.popup = std::make_unique<x11::DropDownPopup>(window);
        paint.popup->Show(font, *list);
    } else if (paint.popup) {
        paint.popup->Hide();
    }
    XFlush(conn.display);
}

void ForgetX11Paint(NativeWindow* window) {
    auto& paints = Paints();
    auto found = paints.find(window);
    if (found == paints.end()) return;
    if (x11::Conn().display != nullptr && !x11::Conn().lost) {
        found->second.popup.reset();
        FreeBuffer(found->second);
    }
    paints.erase(found);
}

}  // namespace oglw::plat
