// How dialog controls and message boxes look, for every backend that draws
// the core's paint lists: where the text, the 3D edges, the focus marks, the
// check mark and the combo box's arrow go, in the classic desktop's colours.
// A backend supplies the drawing primitives through `Canvas`; the layout of
// each kind of paint item lives here once.
#pragma once

#include <cstdint>
#include <string>

#include "backend.h"

namespace oglw::plat::paint {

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

// The primitives a backend draws with, in client pixels. Pixel rules follow
// Xlib's: a rectangle covers [left, right) x [top, bottom); a one-pixel line
// covers both of its end points.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Fill(const RECT& r, uint32_t rgb) = 0;
    virtual void Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width = 1) = 0;
    virtual void Frame(const RECT& r, uint32_t rgb) = 0;  // one-pixel outline inside r
    virtual void DottedFrame(const RECT& r) = 0;          // one pixel on, one off
    virtual void FillEllipse(const RECT& r, uint32_t rgb) = 0;
    virtual void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t rgb) = 0;
    // Text with its top at `top` (the baseline placed by the font's ascent),
    // in the paint list's font, or with `symbolHeight` > 0 in a bold sans
    // face of that pixel height (the message-box icons' glyphs).
    virtual void Text(int x, int top, const std::string& text, uint32_t rgb, int symbolHeight = 0) = 0;
    virtual int TextWidth(const std::string& text, int symbolHeight = 0) = 0;
    virtual int LineHeight(int symbolHeight = 0) = 0;  // ascent + descent
    // Limits the text drawn from now on to `r`; null lifts the limit.
    virtual void ClipText(const RECT* r) = 0;
};

// A two-pixel 3D edge inside r: raised (lit top-left) or sunken.
void Edge(Canvas& canvas, const RECT& r, bool raised);
// `text` in `r`: horizontally centred or from the left, vertically centred,
// cut at r's edges.
void TextInRect(Canvas& canvas, const RECT& r, const std::string& text, uint32_t rgb, bool centred);

// One element of a paint list. An open ComboList draws nothing here: it
// goes into the backend's pop-up, through DrawListRows.
void DrawItem(Canvas& canvas, const PaintItem& item);
// The rows of an open drop-down list in a canvas of size `width` x `height`.
void DrawListRows(Canvas& canvas, const PaintItem& list, int width, int height);

}  // namespace oglw::plat::paint
