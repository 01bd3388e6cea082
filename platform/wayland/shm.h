// Shared-memory buffers drawn with cairo, and the canvas that draws the
// shared painter's primitives into them with FreeType fonts found through
// fontconfig.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/control_paint.h"
#include "wayland.h"

namespace oglw::plat::wayland {

// One wl_shm buffer (XRGB8888) with a cairo surface over its memory. The
// compositor holds it from attach until it sends release.
class ShmBuffer {
public:
    static std::unique_ptr<ShmBuffer> Create(int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool busy() const { return busy_; }
    // Attaches the buffer to `surface`, damaged whole, and commits.
    void Show(wl_surface* surface);

private:
    ShmBuffer() = default;
    static void OnRelease(void* data, wl_buffer* buffer);

    wl_buffer* buffer_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    void* memory_ = nullptr;
    size_t size_ = 0;
    int width_ = 0, height_ = 0;
    bool busy_ = false;
};

// The buffers of one surface: a free one of the wanted size, or a new one.
class ShmPool {
public:
    ShmBuffer* Acquire(int width, int height);

private:
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

// The painter's primitives with cairo, in client pixels.
class CairoCanvas : public paint::Canvas {
public:
    CairoCanvas(cairo_surface_t* target, const PaintFont& font);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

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
    void Colour(uint32_t rgb);
    // Selects the paint list's font or the icons' bold face.
    void UseFont(int symbolHeight);

    cairo_t* cr_;
    PaintFont font_;
    bool clipped_ = false;
};

}  // namespace oglw::plat::wayland
