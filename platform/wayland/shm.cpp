// Shared-memory buffers and the cairo canvas that draws the controls into them.
#include "shm.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "shared/ansi_text.h"

namespace oglw::plat::wayland {
namespace {

int FcWeight(int weight) {
    return weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
}

// The cairo face fontconfig gives for a face name, pixel size and weight,
// kept for the process: the same few are asked for again and again.
cairo_font_face_t* FontFace(const std::string& face, int pixelHeight, int weight) {
    auto* faces = &S().fontFaces;
    const std::string key = face + "/" + std::to_string(pixelHeight) + "/" + std::to_string(FcWeight(weight));
    if (auto found = faces->find(key); found != faces->end()) return found->second;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, std::max(pixelHeight, 1));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeight(weight));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    cairo_font_face_t* cairoFace = match ? cairo_ft_font_face_create_for_pattern(match) : nullptr;
    if (match) FcPatternDestroy(match);
    if (cairoFace && cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        cairoFace = nullptr;
    }
    if (cairoFace) (*faces)[key] = cairoFace;
    return cairoFace;
}

}  // namespace

void ShmBuffer::OnRelease(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy_ = false;
}

std::unique_ptr<ShmBuffer> ShmBuffer::Create(int width, int height) {
    if (!Connected() || width <= 0 || height <= 0) return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0) return nullptr;
    std::unique_ptr<ShmBuffer> b(new ShmBuffer);
    b->width_ = width;
    b->height_ = height;
    b->size_ = (size_t)stride * (size_t)height;
    const int fd = memfd_create("oglw-paint", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, (off_t)b->size_) != 0) {
        close(fd);
        return nullptr;
    }
    b->memory_ = mmap(nullptr, b->size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (b->memory_ == MAP_FAILED) {
        b->memory_ = nullptr;
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(Conn().shm, fd, (int32_t)b->size_);
    b->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener = {OnRelease};
    wl_buffer_add_listener(b->buffer_, &listener, b.get());
    b->surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(b->memory_), CAIRO_FORMAT_RGB24,
                                                      width, height, stride);
    if (cairo_surface_status(b->surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
    return b;
}

ShmBuffer::~ShmBuffer() {
    if (surface_) cairo_surface_destroy(surface_);
    if (buffer_ && Connected()) wl_buffer_destroy(buffer_);
    if (memory_) munmap(memory_, size_);
}

void ShmBuffer::Show(wl_surface* surface) {
    cairo_surface_flush(surface_);
    wl_surface_attach(surface, buffer_, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width_, height_);
    wl_surface_commit(surface);
    busy_ = true;
}

ShmBuffer* ShmPool::Acquire(int width, int height) {
    // Buffers of another size are no use any more, once the compositor is done with them.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](const std::unique_ptr<ShmBuffer>& b) {
                                      return !b->busy() && (b->width() != width || b->height() != height);
                                  }),
                   buffers_.end());
    for (auto& b : buffers_)
        if (!b->busy()) return b.get();
    auto fresh = ShmBuffer::Create(width, height);
    if (!fresh) return nullptr;
    buffers_.push_back(std::move(fresh));
    return buffers_.back().get();
}

CairoCanvas::CairoCanvas(cairo_surface_t* target, const PaintFont& font) : cr_(cairo_create(target)), font_(font) {
    // Shapes sit on whole pixels, as Xlib draws them.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(cr_);
}

void CairoCanvas::Colour(uint32_t rgb) {
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void CairoCanvas::Fill(const RECT& r, uint32_t rgb) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    Colour(rgb);
    cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr_);
}

void CairoCanvas::Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width) {
    if (width <= 1 && (x0 == x1 || y0 == y1)) {
        // Both end points are drawn, as an Xlib line draws them.
        Fill(RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1}, rgb);
        return;
    }
    Colour(rgb);
    cairo_save(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr_, std::max(width, 1));
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr_, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::Frame(const RECT& r, uint32_t rgb) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    Fill(RECT{r.left, r.top, r.right, r.top + 1}, rgb);
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, rgb);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, rgb);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, rgb);
}

void CairoCanvas::DottedFrame(const RECT& r) {
    if (r.right - r.left <= 1 || r.bottom - r.top <= 1) return;
    Colour(paint::kText);
    // Every other pixel round the outline, starting at its top-left corner.
    for (LONG x = r.left; x < r.right; x += 2) {
        cairo_rectangle(cr_, x, r.top, 1, 1);
        cairo_rectangle(cr_, x, r.bottom - 1, 1, 1);
    }
    for (LONG y = r.top; y < r.bottom; y += 2) {
        cairo_rectangle(cr_, r.left, y, 1, 1);
        cairo_rectangle(cr_, r.right - 1, y, 1, 1);
    }
    cairo_fill(cr_);
}

void CairoCanvas::FillEllipse(const RECT& r, uint32_t rgb) {
    const double w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    Colour(rgb);
    cairo_save(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_translate(cr_, r.left + w / 2, r.top + h / 2);
    cairo_scale(cr_, w / 2, h / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t rgb) {
    Colour(rgb);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

void CairoCanvas::UseFont(int symbolHeight) {
    const bool symbol = symbolHeight > 0;
    const int height = symbol ? symbolHeight : std::max(font_.pixelHeight, 1);
    cairo_font_face_t* face =
        symbol ? FontFace("sans", height, FW_BOLD) : FontFace(font_.face ? font_.face : "", height, font_.weight);
    if (face) cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, height);
}

void CairoCanvas::Text(int x, int top, const std::string& text, uint32_t rgb, int symbolHeight) {
    if (text.empty()) return;
    UseFont(symbolHeight);
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    Colour(rgb);
    cairo_move_to(cr_, x, top + std::lround(font.ascent));
    cairo_show_text(cr_, AnsiToUtf8(text.c_str()).c_str());
}

int CairoCanvas::TextWidth(const std::string& text, int symbolHeight) {
    if (text.empty()) return 0;
    UseFont(symbolHeight);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, AnsiToUtf8(text.c_str()).c_str(), &extents);
    return (int)std::lround(extents.x_advance);
}

int CairoCanvas::LineHeight(int symbolHeight) {
    UseFont(symbolHeight);
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    return (int)(std::lround(font.ascent) + std::lround(font.descent));
}

void CairoCanvas::ClipText(const RECT* r) {
    if (clipped_) cairo_restore(cr_);
    clipped_ = r != nullptr;
    if (!r) return;
    cairo_save(cr_);
    cairo_rectangle(cr_, r->left, r->top, std::max<LONG>(r->right - r->left, 0), std::max<LONG>(r->bottom - r->top, 0));
    cairo_clip(cr_);
}

}  // namespace oglw::plat::wayland
