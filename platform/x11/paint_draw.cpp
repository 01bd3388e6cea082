// Controls drawn with Xlib shapes and Xft text.
#include "paint_draw.h"

#include <algorithm>
#include <vector>

namespace oglw::plat::x11 {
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

int FontWeight(int weight) {
    return weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
}

XftFont* OpenFont(const char* face, int pixelHeight, int weight) {
    Connection& conn = Conn();
    return XftFontOpen(conn.display, conn.screen, XFT_FAMILY, XftTypeString, face, XFT_PIXEL_SIZE, XftTypeDouble,
                       (double)std::max(pixelHeight, 1), XFT_WEIGHT, XftTypeInteger, FontWeight(weight), nullptr);
}

// Splits `text` into the lines that fit `width`: at line breaks, then
// between words; a word wider than the line stands on its own.
std::vector<std::string> WrapLines(const Canvas& canvas, const std::string& text, int width) {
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

void DrawStatic(Canvas& canvas, const PaintItem& item) {
    int top = item.rect.top;
    for (const std::string& line : WrapLines(canvas, item.text, Width(item.rect))) {
        if (top >= item.rect.bottom) break;
        canvas.Text(item.rect.left, top, line, item.enabled ? kText : kGrayText);
        top += canvas.LineHeight();
    }
}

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
        canvas.Edge(r, true);
    }
    RECT label = item.pressed ? RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1} : r;
    canvas.TextInRect(label, item.text, item.enabled ? kText : kGrayText, true);
    if (item.focused) canvas.DottedFrame(Inset(r, 3));
}

void DrawCheckMark(Canvas& canvas, const RECT& box) {
    // Three strokes of a tick, thick enough to read at small sizes.
    int x = box.left + 3, y = box.top + 5;
    for (int i = 0; i < 3; ++i) {
        canvas.Line(x, y + i, x + 2, y + 2 + i, kText);
        canvas.Line(x + 2, y + 2 + i, x + 6, y - 2 + i, kText);
    }
}

void DrawCheckBox(Canvas& canvas, const PaintItem& item) {
    const int size = 13;
    RECT box{item.rect.left, item.rect.top + (Height(item.rect) - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    canvas.Fill(box, item.pressed ? kFace : kWindow);
    canvas.Edge(box, false);
    if (item.checked) DrawCheckMark(canvas, box);

    int textLeft = box.right + 4;
    int textWidth = canvas.TextWidth(item.text);
    RECT label{textLeft, item.rect.top, std::min<LONG>(textLeft + textWidth, item.rect.right), item.rect.bottom};
    canvas.TextInRect(label, item.text, item.enabled ? kText : kGrayText, false);
    if (item.focused) {
        int lineHeight = canvas.LineHeight();
        int top = item.rect.top + (Height(item.rect) - lineHeight) / 2;
        canvas.DottedFrame(RECT{label.left - 1, top - 1, label.right + 1, top + lineHeight + 1});
    }
}

void DrawComboBox(Canvas& canvas, const PaintItem& item) {
    RECT r = item.rect;
    canvas.Fill(r, kWindow);
    canvas.Edge(r, false);
    RECT inner = Inset(r, 2);
    int arrowWidth = std::min<int>(17, Width(inner));
    RECT button{inner.right - arrowWidth, inner.top, inner.right, inner.bottom};
    canvas.Fill(button, kFace);
    if (item.pressed) {
        canvas.Frame(button, kShadow);
    } else {
        canvas.Edge(button, true);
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
    canvas.TextInRect(label, item.text, item.focused ? kSelectionText : kText, false);
}

// The question and error marks: a filled disc with a white glyph.
void DrawDiscIcon(Canvas& canvas, const RECT& r, uint32_t disc, const char* glyph) {
    canvas.FillEllipse(r, disc);
    XftFont* font = canvas.SymbolFont(Height(r) * 3 / 4);
    int width = canvas.TextWidth(glyph, font);
    int lineHeight = canvas.LineHeight(font);
    canvas.Text(r.left + (Width(r) - width) / 2, r.top + (Height(r) - lineHeight) / 2, glyph, kHighlight, font);
}

void DrawErrorIcon(Canvas& canvas, const RECT& r) {
    canvas.FillEllipse(r, 0xE81123);
    int m = Width(r) / 3;
    canvas.Line(r.left + m, r.top + m, r.right - m, r.bottom - m, kHighlight, 3);
    canvas.Line(r.right - m, r.top + m, r.left + m, r.bottom - m, kHighlight, 3);
}

void DrawWarningIcon(Canvas& canvas, const RECT& r) {
    canvas.FillTriangle((r.left + r.right) / 2, r.top, r.right, r.bottom - 1, r.left, r.bottom - 1, 0xFFB900);
    XftFont* font = canvas.SymbolFont(Height(r) * 2 / 3);
    int width = canvas.TextWidth("!", font);
    canvas.Text(r.left + (Width(r) - width) / 2, r.top + Height(r) / 4, "!", kText, font);
}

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

Canvas::~Canvas() {
    Release();
}

bool Canvas::Attach(Drawable drawable) {
    Release();
    Connection& conn = Conn();
    drawable_ = drawable;
    draw_ = XftDrawCreate(conn.display, drawable, DefaultVisual(conn.display, conn.screen),
                          DefaultColormap(conn.display, conn.screen));
    gc_ = XCreateGC(conn.display, drawable, 0, nullptr);
    return draw_ != nullptr && gc_ != nullptr;
}

void Canvas::Release() {
    Display* display = Conn().display;
    if (display == nullptr) return;
    if (draw_ != nullptr) XftDrawDestroy(draw_);
    if (gc_ != nullptr) XFreeGC(display, gc_);
    if (font_ != nullptr) XftFontClose(display, font_);
    if (symbol_ != nullptr) XftFontClose(display, symbol_);
    draw_ = nullptr;
    gc_ = nullptr;
    font_ = symbol_ = nullptr;
    fontKey_.clear();
    symbolHeight_ = 0;
    drawable_ = 0;
}

bool Canvas::SetFont(const PaintFont& font) {
    std::string key =
        std::string(font.face) + "/" + std::to_string(font.pixelHeight) + "/" + std::to_string(font.weight);
    if (font_ != nullptr && key == fontKey_) return true;
    Display* display = Conn().display;
    if (font_ != nullptr) XftFontClose(display, font_);
    if (symbol_ != nullptr) XftFontClose(display, symbol_);
    symbol_ = nullptr;
    symbolHeight_ = 0;
    font_ = OpenFont(font.face, font.pixelHeight, font.weight);
    fontKey_ = font_ != nullptr ? key : std::string();
    return font_ != nullptr;
}

XftFont* Canvas::SymbolFont(int pixelHeight) {
    if (symbol_ != nullptr && symbolHeight_ == pixelHeight) return symbol_;
    if (symbol_ != nullptr) XftFontClose(Conn().display, symbol_);
    symbol_ = OpenFont("sans", pixelHeight, FW_BOLD);
    symbolHeight_ = pixelHeight;
    return symbol_ != nullptr ? symbol_ : font_;
}

unsigned long Canvas::Pixel(uint32_t rgb) const {
    Connection& conn = Conn();
    Visual* visual = DefaultVisual(conn.display, conn.screen);
    auto channel = [](uint32_t value, unsigned long mask) {
        if (mask == 0) return 0ul;
        int shift = __builtin_ctzl(mask);
        unsigned long max = mask >> shift;
        return ((value * max + 127) / 255) << shift;
    };
    return channel((rgb >> 16) & 0xFF, visual->red_mask) | channel((rgb >> 8) & 0xFF, visual->green_mask) |
           channel(rgb & 0xFF, visual->blue_mask);
}

void Canvas::Fill(const RECT& r, uint32_t rgb) {
    if (Width(r) <= 0 || Height(r) <= 0) return;
    Display* display = Conn().display;
    XSetForeground(display, gc_, Pixel(rgb));
    XFillRectangle(display, drawable_, gc_, r.left, r.top, (unsigned)Width(r), (unsigned)Height(r));
}

void Canvas::Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width) {
    Display* display = Conn().display;
    XSetForeground(display, gc_, Pixel(rgb));
    XSetLineAttributes(display, gc_, (unsigned)width, LineSolid, CapRound, JoinRound);
    XDrawLine(display, drawable_, gc_, x0, y0, x1, y1);
    XSetLineAttributes(display, gc_, 0, LineSolid, CapButt, JoinMiter);
}

void Canvas::Frame(const RECT& r, uint32_t rgb) {
    if (Width(r) <= 0 || Height(r) <= 0) return;
    Display* display = Conn().display;
    XSetForeground(display, gc_, Pixel(rgb));
    XDrawRectangle(display, drawable_, gc_, r.left, r.top, (unsigned)Width(r) - 1, (unsigned)Height(r) - 1);
}

void Canvas::DottedFrame(const RECT& r) {
    if (Width(r) <= 1 || Height(r) <= 1) return;
    Display* display = Conn().display;
    static const char dashes[] = {1, 1};
    XSetForeground(display, gc_, Pixel(kText));
    XSetLineAttributes(display, gc_, 0, LineOnOffDash, CapButt, JoinMiter);
    XSetDashes(display, gc_, 0, dashes, 2);
    XDrawRectangle(display, drawable_, gc_, r.left, r.top, (unsigned)Width(r) - 1, (unsigned)Height(r) - 1);
    XSetLineAttributes(display, gc_, 0, LineSolid, CapButt, JoinMiter);
}

void Canvas::Edge(const RECT& r, bool raised) {
    if (Width(r) < 2 || Height(r) < 2) return;
    uint32_t outerLit = raised ? kHighlight : kShadow, outerDark = raised ? kDarkShadow : kHighlight;
    uint32_t innerLit = raised ? kLight : kDarkShadow, innerDark = raised ? kShadow : kLight;
    int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    Line(l, t, rr, t, outerLit);
    Line(l, t, l, b, outerLit);
    Line(l, b, rr, b, outerDark);
    Line(rr, t, rr, b, outerDark);
    Line(l + 1, t + 1, rr - 1, t + 1, innerLit);
    Line(l + 1, t + 1, l + 1, b - 1, innerLit);
    Line(l + 1, b - 1, rr - 1, b - 1, innerDark);
    Line(rr - 1, t + 1, rr - 1, b - 1, innerDark);
}

void Canvas::FillEllipse(const RECT& r, uint32_t rgb) {
    Display* display = Conn().display;
    XSetForeground(display, gc_, Pixel(rgb));
    XFillArc(display, drawable_, gc_, r.left, r.top, (unsigned)Width(r), (unsigned)Height(r), 0, 360 * 64);
}

void Canvas::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t rgb) {
    Display* display = Conn().display;
    XPoint points[3] = {{(short)x0, (short)y0}, {(short)x1, (short)y1}, {(short)x2, (short)y2}};
    XSetForeground(display, gc_, Pixel(rgb));
    XFillPolygon(display, drawable_, gc_, points, 3, Convex, CoordModeOrigin);
}

void Canvas::Text(int x, int top, const std::string& text, uint32_t rgb, XftFont* font) {
    if (font == nullptr) font = font_;
    if (font == nullptr || text.empty()) return;
    Connection& conn = Conn();
    XRenderColor value{(unsigned short)(((rgb >> 16) & 0xFF) * 257), (unsigned short)(((rgb >> 8) & 0xFF) * 257),
                       (unsigned short)((rgb & 0xFF) * 257), 0xFFFF};
    XftColor color;
    if (!XftColorAllocValue(conn.display, DefaultVisual(conn.display, conn.screen),
                            DefaultColormap(conn.display, conn.screen), &value, &color))
        return;
    XftDrawStringUtf8(draw_, &color, font, x, top + font->ascent, (const FcChar8*)text.data(), (int)text.size());
    XftColorFree(conn.display, DefaultVisual(conn.display, conn.screen), DefaultColormap(conn.display, conn.screen),
                 &color);
}

int Canvas::TextWidth(const std::string& text, XftFont* font) const {
    if (font == nullptr) font = font_;
    if (font == nullptr || text.empty()) return 0;
    XGlyphInfo extents;
    XftTextExtentsUtf8(Conn().display, font, (const FcChar8*)text.data(), (int)text.size(), &extents);
    return extents.xOff;
}

int Canvas::LineHeight(XftFont* font) const {
    if (font == nullptr) font = font_;
    return font == nullptr ? 0 : font->ascent + font->descent;
}

void Canvas::TextInRect(const RECT& r, const std::string& text, uint32_t rgb, bool centred) {
    int width = TextWidth(text);
    int x = centred ? r.left + (Width(r) - width) / 2 : r.left;
    int top = r.top + (Height(r) - LineHeight()) / 2;
    XRectangle clip{(short)r.left, (short)r.top, (unsigned short)std::max(Width(r), 0),
                    (unsigned short)std::max(Height(r), 0)};
    XftDrawSetClipRectangles(draw_, 0, 0, &clip, 1);
    Text(x, top, text, rgb);
    XftDrawSetClip(draw_, nullptr);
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
            break;  // drawn in its pop-up window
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
        canvas.TextInRect(label, list.items[row], highlighted ? kSelectionText : kText, false);
    }
    canvas.Frame(all, kText);
}

}  // namespace oglw::plat::x11
