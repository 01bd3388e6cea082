// The layout of controls and message-box icons over a backend's canvas.
#include "control_paint.h"

#include <algorithm>
#include <vector>

namespace oglw::plat::paint {
namespace {

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

RECT Inset(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Splits `text` into the lines that fit `width`: at line breaks, then
// between words; a word wider than the line stands on its own.
std::vector<std::string> WrapLines(Canvas& canvas, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            if (space == std::string::npos) space = paragraph.size();
            std::string word = paragraph.substr(pos, space - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && canvas.TextWidth(candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Left-aligned text, wrapped to the control's width, cut at its bottom.
void DrawStatic(Canvas& canvas, const PaintItem& item) {
    int top = item.rect.top;
    for (const std::string& line : WrapLines(canvas, item.text, Width(item.rect))) {
        if (top >= item.rect.bottom) break;
        canvas.Text(item.rect.left, top, line, item.enabled ? kText : kGrayText);
        top += canvas.LineHeight();
    }
}

// A raised button, pushed in while pressed; the default and the focused one
// framed in black, the focused one with its dotted focus mark.
void DrawPushButton(Canvas& canvas, const PaintItem& item, bool isDefault) {
    RECT r = item.rect;
    canvas.Fill(r, kFace);
    if (isDefault || item.focused) {
        canvas.Frame(r, kText);
        r = Inset(r, 1);
    }
    if (item.pressed) {
        canvas.Frame(r, kShadow);
    } else {
        Edge(canvas, r, true);
    }
    RECT label = item.pressed ? RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1} : r;
    TextInRect(canvas, label, item.text, item.enabled ? kText : kGrayText, true);
    if (item.focused) canvas.DottedFrame(Inset(r, 3));
}

// The tick inside a checked box.
void DrawCheckMark(Canvas& canvas, const RECT& box) {
    // Three strokes of a tick, thick enough to read at small sizes.
    int x = box.left + 3, y = box.top + 5;
    for (int i = 0; i < 3; ++i) {
        canvas.Line(x, y + i, x + 2, y + 2 + i, kText);
        canvas.Line(x + 2, y + 2 + i, x + 6, y - 2 + i, kText);
    }
}

// A sunken 13-pixel box with its label to the right; the focus mark round the label.
void DrawCheckBox(Canvas& canvas, const PaintItem& item) {
    const int size = 13;
    RECT box{item.rect.left, item.rect.top + (Height(item.rect) - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    canvas.Fill(box, item.pressed ? kFace : kWindow);
    Edge(canvas, box, false);
    if (item.checked) DrawCheckMark(canvas, box);

    int textLeft = box.right + 4;
    int textWidth = canvas.TextWidth(item.text);
    RECT label{textLeft, item.rect.top, std::min<LONG>(textLeft + textWidth, item.rect.right), item.rect.bottom};
    TextInRect(canvas, label, item.text, item.enabled ? kText : kGrayText, false);
    if (item.focused) {
        int lineHeight = canvas.LineHeight();
        int top = item.rect.top + (Height(item.rect) - lineHeight) / 2;
        canvas.DottedFrame(RECT{label.left - 1, top - 1, label.right + 1, top + lineHeight + 1});
    }
}

// A closed drop-down list: the sunken field with the selected text and the
// arrow button, the field highlighted while it has the focus.
void DrawComboBox(Canvas& canvas, const PaintItem& item) {
    RECT r = item.rect;
    canvas.Fill(r, kWindow);
    Edge(canvas, r, false);
    RECT inner = Inset(r, 2);
    int arrowWidth = std::min<int>(17, Width(inner));
    RECT button{inner.right - arrowWidth, inner.top, inner.right, inner.bottom};
    canvas.Fill(button, kFace);
    if (item.pressed) {
        canvas.Frame(button, kShadow);
    } else {
        Edge(canvas, button, true);
    }
    int cx = (button.left + button.right) / 2 + (item.pressed ? 1 : 0);
    int cy = (button.top + button.bottom) / 2 + (item.pressed ? 1 : 0);
    canvas.FillTriangle(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2, item.enabled ? kText : kGrayText);

    RECT field{inner.left + 1, inner.top + 1, button.left - 1, inner.bottom - 1};
    if (item.focused) {
        canvas.Fill(field, kSelection);
        canvas.DottedFrame(field);
    }
    RECT label{field.left + 2, field.top, field.right, field.bottom};
    TextInRect(canvas, label, item.text, item.focused ? kSelectionText : kText, false);
}

// The question and information marks: a filled disc with a white glyph.
void DrawDiscIcon(Canvas& canvas, const RECT& r, uint32_t disc, const char* glyph) {
    canvas.FillEllipse(r, disc);
    const int symbol = Height(r) * 3 / 4;
    int width = canvas.TextWidth(glyph, symbol);
    int lineHeight = canvas.LineHeight(symbol);
    canvas.Text(r.left + (Width(r) - width) / 2, r.top + (Height(r) - lineHeight) / 2, glyph, kHighlight, symbol);
}

void DrawErrorIcon(Canvas& canvas, const RECT& r) {
    canvas.FillEllipse(r, 0xE81123);
    int m = Width(r) / 3;
    canvas.Line(r.left + m, r.top + m, r.right - m, r.bottom - m, kHighlight, 3);
    canvas.Line(r.right - m, r.top + m, r.left + m, r.bottom - m, kHighlight, 3);
}

void DrawWarningIcon(Canvas& canvas, const RECT& r) {
    canvas.FillTriangle((r.left + r.right) / 2, r.top, r.right, r.bottom - 1, r.left, r.bottom - 1, 0xFFB900);
    const int symbol = Height(r) * 2 / 3;
    int width = canvas.TextWidth("!", symbol);
    canvas.Text(r.left + (Width(r) - width) / 2, r.top + Height(r) / 4, "!", kText, symbol);
}

// The message box's icon of an MB_ICON* value; nothing for none.
void DrawIcon(Canvas& canvas, const PaintItem& item) {
    switch (item.value & MB_ICONMASK) {
        case MB_ICONHAND:
            DrawErrorIcon(canvas, item.rect);
            break;
        case MB_ICONQUESTION:
            DrawDiscIcon(canvas, item.rect, 0x1F5FBF, "?");
            break;
        case MB_ICONEXCLAMATION:
            DrawWarningIcon(canvas, item.rect);
            break;
        case MB_ICONASTERISK:
            DrawDiscIcon(canvas, item.rect, 0x1F5FBF, "i");
            break;
        default:
            break;
    }
}

}  // namespace

void Edge(Canvas& canvas, const RECT& r, bool raised) {
    if (Width(r) < 2 || Height(r) < 2) return;
    uint32_t outerLit = raised ? kHighlight : kShadow, outerDark = raised ? kDarkShadow : kHighlight;
    uint32_t innerLit = raised ? kLight : kDarkShadow, innerDark = raised ? kShadow : kLight;
    int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    canvas.Line(l, t, rr, t, outerLit);
    canvas.Line(l, t, l, b, outerLit);
    canvas.Line(l, b, rr, b, outerDark);
    canvas.Line(rr, t, rr, b, outerDark);
    canvas.Line(l + 1, t + 1, rr - 1, t + 1, innerLit);
    canvas.Line(l + 1, t + 1, l + 1, b - 1, innerLit);
    canvas.Line(l + 1, b - 1, rr - 1, b - 1, innerDark);
    canvas.Line(rr - 1, t + 1, rr - 1, b - 1, innerDark);
}

void TextInRect(Canvas& canvas, const RECT& r, const std::string& text, uint32_t rgb, bool centred) {
    int width = canvas.TextWidth(text);
    int x = centred ? r.left + (Width(r) - width) / 2 : r.left;
    int top = r.top + (Height(r) - canvas.LineHeight()) / 2;
    canvas.ClipText(&r);
    canvas.Text(x, top, text, rgb);
    canvas.ClipText(nullptr);
}

void DrawItem(Canvas& canvas, const PaintItem& item) {
    switch (item.kind) {
        case PaintItem::Background:
            canvas.Fill(item.rect, kFace);
            break;
        case PaintItem::Static:
            DrawStatic(canvas, item);
            break;
        case PaintItem::PushButton:
            DrawPushButton(canvas, item, false);
            break;
        case PaintItem::DefPushButton:
            DrawPushButton(canvas, item, true);
            break;
        case PaintItem::CheckBox:
            DrawCheckBox(canvas, item);
            break;
        case PaintItem::ComboBox:
            DrawComboBox(canvas, item);
            break;
        case PaintItem::Icon:
            DrawIcon(canvas, item);
            break;
        case PaintItem::ComboList:
            break;  // drawn in its pop-up
    }
}

void DrawListRows(Canvas& canvas, const PaintItem& list, int width, int height) {
    RECT all{0, 0, width, height};
    canvas.Fill(all, kWindow);
    int rowHeight = std::max(list.itemHeight, 1);
    for (int row = 0; row < list.itemCount; ++row) {
        RECT r{1, 1 + row * rowHeight, width - 1, 1 + (row + 1) * rowHeight};
        if (r.top >= height - 1) break;
        bool highlighted = row == list.value;
        if (highlighted) canvas.Fill(r, kSelection);
        RECT label{r.left + 2, r.top, r.right, r.bottom};
        TextInRect(canvas, label, list.items[row], highlighted ? kSelectionText : kText, false);
    }
    canvas.Frame(all, kText);
}

}  // namespace oglw::plat::paint
