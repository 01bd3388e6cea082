// The drawing primitives of controls on X11: a canvas over one X drawable
// with its Xft fonts. The controls' layout is the shared painter's.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>

#include "shared/control_paint.h"
#include "x11.h"

namespace oglw::plat::x11 {

class Canvas : public paint::Canvas {
public:
    Canvas() = default;
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws into `drawable` (of the default visual) from now on.
    bool Attach(Drawable drawable);
    void Release();
    // Opens the Xft font for `font` unless it is the one already open.
    bool SetFont(const PaintFont& font);

    void Fill(const RECT& r, uint32_t rgb) override;
    void Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width = 1) override;
    void Frame(const RECT& r, uint32_t rgb) override;
    void DottedFrame(const RECT& r) override;
    void FillEllipse(const RECT& r, uint32_t rgb) override;
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t rgb) override;
    void Text(int x, int top, const std::string& text, uint32_t rgb, int symbolHeight = 0) override;
    int TextWidth(const std::string& text, int symbolHeight = 0) override;
    int LineHeight(int symbolHeight = 0) override;
    void ClipText(const RECT* r) override;

private:
    unsigned long Pixel(uint32_t rgb) const;
    // The paint list's font, or the bold face of the icons' glyphs.
    XftFont* FontFor(int symbolHeight);

    Drawable drawable_ = 0;
    XftDraw* draw_ = nullptr;
    GC gc_ = nullptr;
    XftFont* font_ = nullptr;
    std::string fontKey_;
    XftFont* symbol_ = nullptr;
    int symbolHeight_ = 0;
};

}  // namespace oglw::plat::x11
