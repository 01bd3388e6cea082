// The drop-down list's own X window. Its pointer events are handed to the
// core as events of the owner window, in the owner's client coordinates, so
// the combo box sees one pointer whichever window it is over.
#include "popup.h"

#include <algorithm>

namespace oglw::plat::x11 {

DropDownPopup::DropDownPopup(Toplevel* owner) : owner_(owner) {}

// The pop-up's window, buffer and grab go with it (not on a lost connection).
DropDownPopup::~DropDownPopup() {
    Connection& conn = Conn();
    if (conn.display == nullptr || conn.lost) return;
    Hide();
    canvas_.Release();
    if (buffer_ != 0) XFreePixmap(conn.display, buffer_);
    if (window_ != 0) {
        ClearForeignWindowHandler(window_);
        XDestroyWindow(conn.display, window_);
    }
    XFlush(conn.display);
}

void DropDownPopup::Show(const PaintFont& font, const PaintItem& list) {
    Connection& conn = Conn();
    int width = std::max<int>(list.rect.right - list.rect.left, 1);
    int height = std::max<int>(list.rect.bottom - list.rect.top, 1);
    screenX_ = owner_->client.left + list.rect.left;
    screenY_ = owner_->client.top + list.rect.top;

    // Keep copies: the core's strings only live for the paint call, and an
    // Expose may ask for the rows again later.
    face_ = font.face;
    font_ = font;
    font_.face = face_.c_str();
    rows_.assign(list.items, list.items + std::max(list.itemCount, 0));
    rowTexts_.clear();
    for (const std::string& row : rows_) rowTexts_.push_back(row.c_str());
    list_ = list;
    list_.items = rowTexts_.data();
    list_.itemCount = (int)rowTexts_.size();

    if (window_ == 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        window_ = XCreateWindow(conn.display, conn.root, screenX_, screenY_, (unsigned)width, (unsigned)height, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
        SetForeignWindowHandler(window_, &DropDownPopup::OnEvent, this);
    } else {
        XMoveResizeWindow(conn.display, window_, screenX_, screenY_, (unsigned)width, (unsigned)height);
    }
    if (buffer_ == 0 || width != width_ || height != height_) {
        canvas_.Release();
        if (buffer_ != 0) XFreePixmap(conn.display, buffer_);
        buffer_ = XCreatePixmap(conn.display, window_, (unsigned)width, (unsigned)height,
                                (unsigned)DefaultDepth(conn.display, conn.screen));
        width_ = width;
        height_ = height;
        canvas_.Attach(buffer_);
    }
    if (!shown_) {
        XMapRaised(conn.display, window_);
        shown_ = true;
    }
    if (!grabbed_) {
        grabbed_ = XGrabPointer(conn.display, window_, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    Redraw();
}

void DropDownPopup::Hide() {
    Connection& conn = Conn();
    if (grabbed_) XUngrabPointer(conn.display, CurrentTime);
    grabbed_ = false;
    if (shown_ && window_ != 0) XUnmapWindow(conn.display, window_);
    shown_ = false;
}

void DropDownPopup::Redraw() {
    if (!shown_ || buffer_ == 0 || !canvas_.SetFont(font_)) return;
    Connection& conn = Conn();
    paint::DrawListRows(canvas_, list_, width_, height_);
    XCopyArea(conn.display, buffer_, window_, DefaultGC(conn.display, conn.screen), 0, 0, (unsigned)width_,
              (unsigned)height_, 0, 0);
    XFlush(conn.display);
}

void DropDownPopup::ToOwner(int x, int y, int* ox, int* oy) const {
    *ox = screenX_ + x - owner_->client.left;
    *oy = screenY_ + y - owner_->client.top;
}

void DropDownPopup::OnEvent(const XEvent& event, void* self) {
    auto* popup = static_cast<DropDownPopup*>(self);
    HWND owner = popup->owner_->handle;
    int x = 0, y = 0;
    switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) popup->Redraw();
            break;
        case ButtonPress:
        case ButtonRelease: {
            int button = ButtonIndex(event.xbutton.button);
            if (button < 0) break;
            popup->ToOwner(event.xbutton.x, event.xbutton.y, &x, &y);
            InputPointerButton(owner, button, event.type == ButtonPress, x, y);
            break;
        }
        case MotionNotify:
            popup->ToOwner(event.xmotion.x, event.xmotion.y, &x, &y);
            InputPointerMotion(owner, x, y, true);
            break;
        default:
            break;
    }
}

}  // namespace oglw::plat::x11
