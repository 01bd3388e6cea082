// Dialog boxes, their controls and message boxes: the core's paint list
// drawn by the shared painter with cairo into shared-memory buffers. The
// open list of a combo box is an xdg popup below the combo (it may reach past
// the dialog). The popup takes no grab: the pointer and the keys stay with
// the dialog, whose procedures close the list on a click outside it, on
// Escape and when the dialog loses the focus.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shm.h"
#include "wayland.h"
#include "xdg-shell-client-protocol.h"

namespace oglw::plat::wayland {
namespace {

// A paint list copied out of the core's call: its strings live only for
// the call, and the list is drawn again after a configure.
struct StoredList {
    std::string face;
    PaintFont font;
    std::vector<PaintItem> items;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<const char*>> rowPointers;

    void Store(const PaintFont& f, const PaintItem* list, int count) {
        face = f.face ? f.face : "";
        font = f;
        font.face = face.c_str();
        items.assign(list, list + std::max(count, 0));
        texts.assign(items.size(), std::string());
        rows.assign(items.size(), {});
        rowPointers.assign(items.size(), {});
        for (size_t i = 0; i < items.size(); ++i) {
            PaintItem& item = items[i];
            texts[i] = item.text ? item.text : "";
            item.text = texts[i].c_str();
            if (item.items && item.itemCount > 0) {
                rows[i].assign(item.items, item.items + item.itemCount);
                for (const std::string& row : rows[i]) rowPointers[i].push_back(row.c_str());
                item.items = rowPointers[i].data();
            } else {
                item.items = nullptr;
                item.itemCount = 0;
            }
        }
    }

    const PaintItem* OpenList() const {
        for (const PaintItem& item : items)
            if (item.kind == PaintItem::ComboList) return &item;
        return nullptr;
    }
};

int Width(const RECT& r) {
    return std::max<int>(1, r.right - r.left);
}
int Height(const RECT& r) {
    return std::max<int>(1, r.bottom - r.top);
}

class DropDownPopup {
public:
    explicit DropDownPopup(Toplevel* owner) : owner_(owner) { role_ = SurfaceRole{SurfaceRole::Popup, owner}; }
    ~DropDownPopup() { Destroy(); }
    DropDownPopup(const DropDownPopup&) = delete;
    DropDownPopup& operator=(const DropDownPopup&) = delete;

    // Shows `list` (the owner's client coordinates), placed anew when its
    // rectangle changed.
    void Show(const PaintFont& font, const PaintItem& list) {
        font_ = font;
        list_ = list;
        if (popup_ && !SameRect(list.rect, placed_)) Destroy();
        if (!popup_ && !Create()) return;
        Draw();
    }

    // Owner client coordinates of a point on the popup; false before it is placed.
    bool ToOwner(double sx, double sy, int* x, int* y) const {
        if (!configured_) return false;
        int fx = 0, fy = 0;
        FrameOffset(owner_, &fx, &fy);
        *x = x_ - fx + (int)sx;
        *y = y_ - fy + (int)sy;
        return true;
    }

private:
    static bool SameRect(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    bool Create() {
        Connection& c = Conn();
        if (!owner_->xdgSurface || !owner_->configured) return false;
        surface_ = wl_compositor_create_surface(c.compositor);
        wl_surface_set_user_data(surface_, &role_);
        xdgSurface_ = xdg_wm_base_get_xdg_surface(c.wmBase, surface_);
        xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
        xdg_positioner* positioner = xdg_wm_base_create_positioner(c.wmBase);
        int fx = 0, fy = 0;
        FrameOffset(owner_, &fx, &fy);
        // The parent's window geometry includes a frame we draw ourselves.
        xdg_positioner_set_size(positioner, Width(list_.rect), Height(list_.rect));
        xdg_positioner_set_anchor_rect(positioner, list_.rect.left + fx, list_.rect.top + fy, 1, 1);
        xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
        xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
        popup_ = xdg_surface_get_popup(xdgSurface_, owner_->xdgSurface, positioner);
        xdg_positioner_destroy(positioner);
        xdg_popup_add_listener(popup_, &kPopupListener, this);
        wl_surface_commit(surface_);
        placed_ = list_.rect;
        configured_ = false;
        return true;
    }

    void Destroy() {
        if (surface_) DispatchQueuedInput();
        if (surface_) ForgetSurfaceInput(surface_);
        if (popup_) xdg_popup_destroy(popup_);
        if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
        if (surface_) wl_surface_destroy(surface_);
        popup_ = nullptr;
        xdgSurface_ = nullptr;
        surface_ = nullptr;
        configured_ = false;
        pool_ = ShmPool{};
    }

    void Draw() {
        if (!configured_) return;
        ShmBuffer* buffer = pool_.Acquire(Width(list_.rect), Height(list_.rect));
        if (!buffer) return;
        {
            CairoCanvas canvas(buffer->surface(), font_);
            paint::DrawListRows(canvas, list_, buffer->width(), buffer->height());
        }
        buffer->Show(surface_);
    }

    static void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* self = static_cast<DropDownPopup*>(data);
        xdg_surface_ack_configure(surface, serial);
        self->configured_ = true;
        self->Draw();
    }

    static void OnPopupConfigure(void* data, xdg_popup*, int32_t x, int32_t y, int32_t, int32_t) {
        auto* self = static_cast<DropDownPopup*>(data);
        self->x_ = x;
        self->y_ = y;
    }

    // The compositor took the list down (its owner went away): it comes
    // back with the next paint that still has it open.
    static void OnPopupDone(void* data, xdg_popup*) { static_cast<DropDownPopup*>(data)->Destroy(); }

    static constexpr xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};
    static void OnPopupRepositioned(void*, xdg_popup*, uint32_t) {}  // not asked for

    static constexpr xdg_popup_listener kPopupListener = {OnPopupConfigure, OnPopupDone, OnPopupRepositioned};

    Toplevel* owner_;
    SurfaceRole role_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    bool configured_ = false;
    int x_ = 0, y_ = 0;  // in the owner's window geometry
    RECT placed_{};
    PaintFont font_{};
    PaintItem list_{};
    ShmPool pool_;
};

}  // namespace

struct WindowPaint {
    StoredList list;
    ShmPool pool;
    std::unique_ptr<DropDownPopup> popup;
};

void PaintWindow(Toplevel* w, const PaintFont& font, const PaintItem* items, int count) {
    if (!WindowAlive(w) || !Connected()) return;
    if (!w->paint) w->paint = new WindowPaint;
    w->paint->list.Store(font, items, count);
    PresentPaint(w);
}

// A shown window without GL shows its paint list, or until it has one the
// black of an X window's background: a surface shows nothing, and its
// window is not on the screen, until a buffer is attached.
void PresentPaint(Toplevel* w) {
    if (!w->paint && w->eglSurface == EGL_NO_SURFACE) w->paint = new WindowPaint;
    WindowPaint* paint = w->paint;
    if (!paint) return;
    if (!w->toplevel || !w->configured || w->eglSurface != EGL_NO_SURFACE) {
        paint->popup.reset();  // it shows the rows of this list, which it may not outlive
        return;
    }
    ShmBuffer* buffer = paint->pool.Acquire(w->bufferWidth, w->bufferHeight);
    if (!buffer) return;
    {
        CairoCanvas canvas(buffer->surface(), paint->list.font);
        canvas.Fill(RECT{0, 0, buffer->width(), buffer->height()}, 0x000000);
        for (const PaintItem& item : paint->list.items) paint::DrawItem(canvas, item);
    }
    buffer->Show(w->surface);
    if (const PaintItem* list = paint->list.OpenList()) {
        if (!paint->popup) paint->popup = std::make_unique<DropDownPopup>(w);
        paint->popup->Show(paint->list.font, *list);
    } else {
        paint->popup.reset();
    }
    Flush();
}

void ForgetPaint(Toplevel* w) {
    delete w->paint;
    w->paint = nullptr;
}

bool PopupToClient(Toplevel* owner, double sx, double sy, int* x, int* y) {
    return WindowAlive(owner) && owner->paint && owner->paint->popup && owner->paint->popup->ToOwner(sx, sy, x, y);
}

}  // namespace oglw::plat::wayland
