// The drawing primitives of controls: a canvas over one X drawable with its
// Xft font, and one procedure per kind of paint item.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>

#include "x11.h"

namespace oglw::plat::x11 {

// Colours of the classic desktop scheme, 0xRRGGBB.
enum : uint32_t {
    kFace = 0xF0F0F0,       // button face, dialog background
    kHighlight = 0xFFFFFF,  // lit edge
    kLight = 0xE3E3E3,      // inner lit edge
    kShadow = 0xA0A0A0,     // inner shadow edge
    kDarkShadow = 0x696969,
    kText = 0x000000,
    kGrayText = 0x6D6D6D,
    kWindow = 0xFFFFFF,     // field and list background
    kSelection = 0x0078D7,  // highlighted list row
    kSelectionText = 0xFFFFFF,
};

class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws into `drawable` (of the default visual) from now on.
    bool Attach(Drawable drawable);
    void Release();
    // Opens the Xft font for `font` unless it is the one already open.
    bool SetFont(const PaintFont& font);

    void Fill(const RECT& r, uint32_t rgb);
    void Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width = 1);
    void Frame(const RECT& r, uint32_t rgb);  // one-pixel outline inside r
    void DottedFrame(const RECT& r);
    // Two-pixel 3D edge inside r: raised (lit top-left) or sunken.
    void Edge(const RECT& r, bool raised);
    void FillEllipse(const RECT& r, uint32_t rgb);
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t rgb);
    // Text with its top at `top` (baseline placed by the font's ascent).
    void Text(int x, int top, const std::string& text, uint32_t rgb, XftFont* font = nullptr);
    int TextWidth(const std::string& text, XftFont* font = nullptr) const;
    int LineHeight(XftFont* font = nullptr) const;
    // `text` in `r`: horizontally centred or from the left, vertically centred.
    void TextInRect(const RECT& r, const std::string& text, uint32_t rgb, bool centred);
    // Bold face of the current family at `pixelHeight`, for icon glyphs.
    XftFont* SymbolFont(int pixelHeight);

private:
    unsigned long Pixel(uint32_t rgb) const;

    Drawable drawable_ = 0;
    XftDraw* draw_ = nullptr;
    GC gc_ = nullptr;
    XftFont* font_ = nullptr;
    std::string fontKey_;
    XftFont* symbol_ = nullptr;
    int symbolHeight_ = 0;
};

// One element of a paint list, drawn into `canvas`.
void DrawItem(Canvas& canvas, const PaintItem& item);
// The rows of an open drop-down list in a canvas of size `width` x `height`.
void DrawListRows(Canvas& canvas, const PaintItem& list, int width, int height);

}  // namespace oglw::plat::x11
