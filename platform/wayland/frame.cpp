// The window frame. Compositors that draw frames offer xdg-decoration, and
// a window with a caption asks them for theirs; a caption-less pop-up asks
// for none. Where the compositor draws no frame, a window with a caption
// gets ours: a subsurface below the client area with the classic border,
// the caption with the title, and close and minimise boxes, in the frame
// sizes the layer reports (so window sizes still turn into client sizes).
#include <algorithm>
#include <memory>

#include "shm.h"
#include "wayland.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace oglw::plat::wayland {

struct WindowFrame {
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    SurfaceRole role;
    ShmPool pool;
    int pressedPart = 0;  // the box a button went down on
};

namespace {

enum Part { None, Border, Caption, CloseBox, MinimizeBox };

struct Metrics {
    int border = 0, caption = 0;
};

Metrics FrameSizes() {
    Metrics m;
    int x = 0, y = 0;
    FrameMetrics(&x, &y, &m.caption);
    m.border = x;
    return m;
}

bool WantsFrame(const Toplevel* w) {
    return !w->popup && (w->style & WS_CAPTION) == WS_CAPTION;
}

int FrameWidth(const Toplevel* w) {
    return w->bufferWidth + 2 * FrameSizes().border;
}
int FrameHeight(const Toplevel* w) {
    const Metrics m = FrameSizes();
    return w->bufferHeight + 2 * m.border + m.caption;
}

// The boxes at the caption's right end, in frame coordinates.
RECT CloseBoxRect(const Toplevel* w) {
    const Metrics m = FrameSizes();
    const int size = m.caption - 4;
    const int right = FrameWidth(w) - m.border - 2;
    const int top = m.border + 2;
    return RECT{right - size - 2, top, right, top + size};
}

RECT MinimizeBoxRect(const Toplevel* w) {
    const RECT close = CloseBoxRect(w);
    const int width = close.right - close.left;
    return RECT{close.left - 2 - width, close.top, close.left - 2, close.bottom};
}

bool Inside(const RECT& r, double x, double y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Part HitTest(const Toplevel* w, double x, double y) {
    const Metrics m = FrameSizes();
    if (Inside(CloseBoxRect(w), x, y)) return CloseBox;
    if ((w->style & WS_MINIMIZEBOX) && Inside(MinimizeBoxRect(w), x, y)) return MinimizeBox;
    if (y >= m.border && y < m.border + m.caption && x >= m.border && x < FrameWidth(w) - m.border) return Caption;
    return Border;
}

void DrawBox(CairoCanvas& canvas, const RECT& r, bool pressed) {
    canvas.Fill(r, paint::kFace);
    if (pressed)
        canvas.Frame(r, paint::kShadow);
    else
        paint::Edge(canvas, r, true);
}

// Draws our frame round `w`: the caption with its title and boxes, and the borders.
void Draw(Toplevel* w) {
    WindowFrame* f = w->frame;
    const int width = FrameWidth(w), height = FrameHeight(w);
    ShmBuffer* buffer = f->pool.Acquire(width, height);
    if (!buffer) return;
    {
        CairoCanvas canvas(buffer->surface(), PaintFont{"sans", 12, FW_BOLD});
        const Metrics m = FrameSizes();
        canvas.Fill(RECT{0, 0, width, height}, paint::kFace);
        paint::Edge(canvas, RECT{0, 0, width, height}, true);
        const RECT caption{m.border, m.border, width - m.border, m.border + m.caption};
        const uint32_t inactiveCaption = 0xBFCDDB;
        canvas.Fill(caption, w->activated ? (uint32_t)paint::kSelection : inactiveCaption);
        const RECT title{caption.left + 4, caption.top, MinimizeBoxRect(w).left - 2, caption.bottom};
        paint::TextInRect(canvas, title, w->title,
                          w->activated ? (uint32_t)paint::kSelectionText : (uint32_t)paint::kText, false);

        const RECT close = CloseBoxRect(w);
        DrawBox(canvas, close, f->pressedPart == CloseBox);
        const int in = 4;
        canvas.Line(close.left + in, close.top + in - 1, close.right - in - 1, close.bottom - in, paint::kText, 2);
        canvas.Line(close.right - in - 1, close.top + in - 1, close.left + in, close.bottom - in, paint::kText, 2);
        if (w->style & WS_MINIMIZEBOX) {
            const RECT box = MinimizeBoxRect(w);
            DrawBox(canvas, box, f->pressedPart == MinimizeBox);
            canvas.Fill(RECT{box.left + 4, box.bottom - 5, box.right - 5, box.bottom - 3}, paint::kText);
        }
    }
    buffer->Show(f->surface);
}

// Gives `w` our frame, a subsurface below it, where it wants one.
void CreateOwnFrame(Toplevel* w) {
    Connection& c = Conn();
    if (w->frame || !c.subcompositor || !WantsFrame(w)) return;
    auto* f = new WindowFrame;
    f->role = SurfaceRole{SurfaceRole::Frame, w};
    f->surface = wl_compositor_create_surface(c.compositor);
    wl_surface_set_user_data(f->surface, &f->role);
    f->subsurface = wl_subcompositor_get_subsurface(c.subcompositor, f->surface, w->surface);
    wl_subsurface_place_below(f->subsurface, w->surface);
    // Its own commits show at once (a pressed box), not with the client area's.
    wl_subsurface_set_desync(f->subsurface);
    w->frame = f;
}

// Takes our frame from `w` again.
void DestroyOwnFrame(Toplevel* w) {
    WindowFrame* f = w->frame;
    if (!f) return;
    DispatchQueuedInput();
    ForgetSurfaceInput(f->surface);
    wl_subsurface_destroy(f->subsurface);
    wl_surface_destroy(f->surface);
    delete f;
    w->frame = nullptr;
    if (w->xdgSurface) xdg_surface_set_window_geometry(w->xdgSurface, 0, 0, w->bufferWidth, w->bufferHeight);
}

// The compositor said who draws the frame: it, or we.
void OnDecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
    auto* w = static_cast<Toplevel*>(data);
    w->serverFrame = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    if (w->serverFrame || !WantsFrame(w))
        DestroyOwnFrame(w);
    else
        CreateOwnFrame(w);
}

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {OnDecorationConfigure};

}  // namespace

void StartFrame(Toplevel* w) {
    Connection& c = Conn();
    w->serverFrame = false;
    if (c.decorationManager) {
        w->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(c.decorationManager, w->toplevel);
        zxdg_toplevel_decoration_v1_add_listener(w->decoration, &kDecorationListener, w);
        zxdg_toplevel_decoration_v1_set_mode(w->decoration, WantsFrame(w)
                                                                ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                                                : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
        return;
    }
    CreateOwnFrame(w);
}

void StopFrame(Toplevel* w) {
    DestroyOwnFrame(w);
    if (w->decoration) zxdg_toplevel_decoration_v1_destroy(w->decoration);
    w->decoration = nullptr;
    w->serverFrame = false;
}

void FrameOffset(const Toplevel* w, int* x, int* y) {
    *x = *y = 0;
    if (!w->frame || w->fullscreen) return;
    const Metrics m = FrameSizes();
    *x = m.border;
    *y = m.border + m.caption;
}

void FrameConfigured(Toplevel* w) {
    if (!w->frame || !w->xdgSurface) return;
    int x = 0, y = 0;
    FrameOffset(w, &x, &y);
    if (w->fullscreen) {
        // A full-screen window shows no frame.
        wl_surface_attach(w->frame->surface, nullptr, 0, 0);
        wl_surface_commit(w->frame->surface);
        xdg_surface_set_window_geometry(w->xdgSurface, 0, 0, w->surfaceWidth, w->surfaceHeight);
        return;
    }
    xdg_surface_set_window_geometry(w->xdgSurface, -x, -y, FrameWidth(w), FrameHeight(w));
    wl_subsurface_set_position(w->frame->subsurface, -x, -y);
    Draw(w);
}

void FramePointerMotion(Toplevel* w, double x, double y) {
    if (!w->enabled || !w->frame) return;
    int fx = 0, fy = 0;
    FrameOffset(w, &fx, &fy);
    InputPointerMotion(w->handle, (int)x - fx, (int)y - fy, false);
}

void FramePointerButton(Toplevel* w, int button, bool down, double x, double y, uint32_t serial) {
    WindowFrame* f = w->frame;
    if (!f || button != 0 || !w->enabled) return;
    const Part part = HitTest(w, x, y);
    if (down) {
        if (part == Caption && w->toplevel && Conn().seat) {
            xdg_toplevel_move(w->toplevel, Conn().seat, serial);
        } else if (part == CloseBox || part == MinimizeBox) {
            f->pressedPart = part;
            Draw(w);
        }
        Flush();
        return;
    }
    const int pressed = f->pressedPart;
    if (pressed) {
        f->pressedPart = None;
        Draw(w);
        Flush();
    }
    // A box acts when the button comes up over the box it went down on.
    if (pressed != part) return;
    if (part == CloseBox) {
        InputWindowCloseRequest(w->handle);
    } else if (part == MinimizeBox && w->toplevel) {
        xdg_toplevel_set_minimized(w->toplevel);
        Flush();
        w->minimized = true;
        InputWindowIconified(w->handle, true);
    }
}

void FramePointerLeave(Toplevel* w) {
    if (w->frame && w->frame->pressedPart) {
        w->frame->pressedPart = None;
        Draw(w);
    }
}

}  // namespace oglw::plat::wayland
