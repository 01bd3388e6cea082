// The paint list of a box: its face, then each visible control in creation
// order, then an open drop-down list over everything else.
#include <vector>

#include "controls.h"
#include "dialog.h"

namespace oglw::plat {
namespace {

// The paint item of one control in its box, as its state shows it now.
PaintItem ItemFor(HWND box, const WindowObject& control, const ControlState& state, HWND focus) {
    PaintItem item;
    item.rect = control.rect;
    // Borrowed, not copied: the item is good only while the control's text, or the combo box's
    // item string, stays unchanged.
    item.text = control.text.c_str();
    item.focused = focus == control.handle;
    item.pressed = state.pressed;
    item.checked = state.checked;
    item.enabled = control.enabled;
    switch (state.type) {
        case ControlType::PushButton:
        case ControlType::DefPushButton:
            // The bold frame follows the focus among push buttons, as Enter does.
            item.kind = DefaultButton(box) == control.handle ? PaintItem::DefPushButton : PaintItem::PushButton;
            break;
        case ControlType::CheckBox:
            item.kind = PaintItem::CheckBox;
            break;
        case ControlType::ComboBox:
            item.kind = PaintItem::ComboBox;
            item.rect = ControlHitRect(control);
            // A selection of -1 or one past the end shows an empty field: with three items, 0 to 2
            // pick a text and 3 gives "".
            item.text = state.selection >= 0 && state.selection < (int)state.items.size()
                            ? state.items[(size_t)state.selection].c_str()
                            : "";
            // For a combo box, pressed reports the open list and replaces the button state copied
            // above.
            item.pressed = state.dropped;
            break;
        case ControlType::Static:
            item.kind = PaintItem::Static;
            break;
        case ControlType::Icon:
            item.kind = PaintItem::Icon;
            item.value = state.iconKind;
            break;
    }
    return item;
}

}  // namespace

void PaintBox(HWND box) {
    WindowObject* window = FindWindowObject(box);
    DialogData* data = DialogOf(box);
    if (window == nullptr || data == nullptr || window->native == nullptr || !window->visible) return;
    const BackendFunctions& backend = Backend();
    if (!backend.paint_window) return;

    // The order of this vector is the paint order, so the background has to go in first to lie
    // beneath the controls.
    std::vector<PaintItem> items;
    PaintItem background;
    background.kind = PaintItem::Background;
    background.rect = RECT{0, 0, ClientWidth(*window), ClientHeight(*window)};
    items.push_back(background);

    HWND focus = GetFocus();
    HFONT font = data->font;
    std::vector<const char*> rows;
    PaintItem list;
    bool listOpen = false;
    for (HWND child : ChildrenOf(box)) {
        WindowObject* control = FindWindowObject(child);
        ControlState* state = ControlOf(child);
        if (control == nullptr || state == nullptr || !control->visible) continue;
        // One font serves the whole paint call. When the box has none of its own, the first
        // visible control that has one supplies it; if none does, PaintFontOf falls back to the
        // system font.
        if (font == nullptr) font = control->font;
        items.push_back(ItemFor(box, *control, *state, focus));
        if (state->type == ControlType::ComboBox && state->dropped && !listOpen) {
            // All rows are added before list.items takes the vector's data pointer, and listOpen
            // keeps a second open list from adding more. Growing rows later could move its storage
            // and leave that pointer dangling.
            for (const std::string& row : state->items) rows.push_back(row.c_str());
            list.kind = PaintItem::ComboList;
            list.rect = ComboListRect(*control);
            list.items = rows.data();
            list.itemCount = (int)rows.size();
            list.itemHeight = ComboItemHeight(*control);
            list.value = state->hot;
            listOpen = true;
        }
    }
    // Added after the loop, because controls later in child order would otherwise be painted over
    // the list.
    if (listOpen) items.push_back(list);

    // Holds the characters that paintFont.face points to, so it must outlive the backend call, as
    // rows must for the list.
    std::string face;
    PaintFont paintFont = PaintFontOf(font, &face);
    backend.paint_window(window->native, paintFont, items.data(), (int)items.size());
}

}  // namespace oglw::plat
