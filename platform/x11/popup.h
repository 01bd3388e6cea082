// The open drop-down list of a combo box: an override-redirect window below
// the combo, since the list may reach past the dialog's client area.
#pragma once

#include <string>
#include <vector>

#include "paint_draw.h"

namespace oglw::plat::x11 {

class DropDownPopup {
public:
    explicit DropDownPopup(Toplevel* owner);
    ~DropDownPopup();
    DropDownPopup(const DropDownPopup&) = delete;
    DropDownPopup& operator=(const DropDownPopup&) = delete;

    // Places the pop-up over `list.rect` (the owner's client coordinates),
    // shows it and draws the rows. While it is open the pointer is grabbed,
    // so a click anywhere reaches the owner (outside the list it closes it).
    void Show(const PaintFont& font, const PaintItem& list);
    void Hide();

private:
    static void OnEvent(const XEvent& event, void* self);
    void Redraw();
    void ToOwner(int x, int y, int* ox, int* oy) const;

    Toplevel* owner_;
    ::Window window_ = 0;
    Pixmap buffer_ = 0;
    int width_ = 0, height_ = 0;
    int screenX_ = 0, screenY_ = 0;
    bool shown_ = false;
    bool grabbed_ = false;
    Canvas canvas_;
    PaintFont font_{};
    std::string face_;
    PaintItem list_{};
    std::vector<std::string> rows_;
    std::vector<const char*> rowTexts_;
};

}  // namespace oglw::plat::x11
