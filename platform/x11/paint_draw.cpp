// The canvas primitives with Xlib shapes and Xft text.
#include "paint_draw.h"

#include <algorithm>

namespace oglw::plat::x11 {
namespace {

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

int FontWeight(int weight) {
    return weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
}

XftFont* OpenFont(const char* face, int pixelHeight, int weight) {
    Connection& conn = Conn();
    return XftFontOpen(conn.display, conn.screen, XFT_FAMILY, XftTypeString, face, XFT_PIXEL_SIZE, XftTypeDouble,
                       (double)std::max(pixelHeight, 1), XFT_WEIGHT, XftTypeInteger, FontWeight(weight), nullptr);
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

XftFont* Canvas::FontFor(int symbolHeight) {
    if (symbolHeight <= 0) return font_;
    if (symbol_ != nullptr && symbolHeight_ == symbolHeight) return symbol_;
    if (symbol_ != nullptr) XftFontClose(Conn().display, symbol_);
    symbol_ = OpenFont("sans", symbolHeight, FW_BOLD);
    symbolHeight_ = symbolHeight;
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
    XSetForeground(display, gc_, Pixel(paint::kText));
    XSetLineAttributes(display, gc_, 0, LineOnOffDash, CapButt, JoinMiter);
    XSetDashes(display, gc_, 0, dashes, 2);
    XDrawRectangle(display, drawable_, gc_, r.left, r.top, (unsigned)Width(r) - 1, (unsigned)Height(r) - 1);
    XSetLineAttributes(display, gc_, 0, LineSolid, CapButt, JoinMiter);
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

void Canvas::Text(int x, int top, const std::string& text, uint32_t rgb, int symbolHeight) {
    XftFont* font = FontFor(symbolHeight);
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

int Canvas::TextWidth(const std::string& text, int symbolHeight) {
    XftFont* font = FontFor(symbolHeight);
    if (font == nullptr || text.empty()) return 0;
    XGlyphInfo extents;
    XftTextExtentsUtf8(Conn().display, font, (const FcChar8*)text.data(), (int)text.size(), &extents);
    return extents.xOff;
}

int Canvas::LineHeight(int symbolHeight) {
    XftFont* font = FontFor(symbolHeight);
    return font == nullptr ? 0 : font->ascent + font->descent;
}

void Canvas::ClipText(const RECT* r) {
    if (r == nullptr) {
        XftDrawSetClip(draw_, nullptr);
        return;
    }
    XRectangle clip{(short)r->left, (short)r->top, (unsigned short)std::max(Width(*r), 0),
                    (unsigned short)std::max(Height(*r), 0)};
    XftDrawSetClipRectangles(draw_, 0, 0, &clip, 1);
}

}  // namespace oglw::plat::x11
