// The FreeType side of GDI fonts: one library, faces cached by file and size.
#include "fonts_face.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "fonts.h"
#include <oglw/wgl.h>

namespace oglw::plat {
namespace {

// GDI's choice for a height of 0, in pixels of cell height.
constexpr int kDefaultCellHeight = 16;
// FreeType's largest pixel size.
constexpr int64_t kMaxPixels = 0xFFFF;

// Owns the library and the faces opened from it. Callers borrow the FT_Face pointers and must not
// free them.
class FaceCache {
public:
    ~FaceCache() {
        // Faces go before the library, since FT_Done_FreeType destroys those still open and a
        // later FT_Done_Face would touch freed memory.
        for (auto& entry : faces_)
            if (entry.second) FT_Done_Face(entry.second);
        if (library_) FT_Done_FreeType(library_);
    }

    FT_Face Get(const FontFile& file, int height) {
        // The size is set on the FT_Face itself, so each height needs its own face; a shared one
        // would be resized under its other users.
        Key key{file.path, file.index, height};
        if (auto hit = faces_.find(key); hit != faces_.end()) return hit->second;
        FT_Face face = Open(file, height);
        faces_.emplace(std::move(key), face);  // a failure is remembered too
        return face;
    }

private:
    using Key = std::tuple<std::string, int, int>;

    FT_Face Open(const FontFile& file, int height) {
        if (file.path.empty()) return nullptr;
        // The library is started by the first face that has a path to open.
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) return nullptr;
        // A face without scalable outlines is refused, as is one that can't take the size; it
        // isn't cached yet, so it is freed here.
        if (!FT_IS_SCALABLE(face) || !SetHeight(face, height)) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    static bool SetHeight(FT_Face face, int height) {
        // Widening before the negation keeps the lowest int from overflowing. -24 sets an em of 24
        // pixels.
        if (height < 0) {
            int64_t em = std::min<int64_t>(-int64_t{height}, kMaxPixels);
            return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0;
        }
        int64_t cell = std::min<int64_t>(height == 0 ? kDefaultCellHeight : height, kMaxPixels);
        // The em that makes ascent plus descent fill the cell, in 26.6 points at 72 dpi (= pixels).
        double em = static_cast<double>(cell) * face->units_per_EM / std::max(1, CellUnits(face));
        // For a cell of 16, 2048 units per em and 2320 cell units, the em is about 14.12 pixels,
        // passed as 904 sixty-fourths.
        auto size = static_cast<FT_F26Dot6>(std::lround(std::clamp(em, 1.0, double(kMaxPixels)) * 64.0));
        return FT_Set_Char_Size(face, 0, size, 72, 72) == 0;
    }

    FT_Library library_ = nullptr;
    std::map<Key, FT_Face> faces_;
};

FaceCache& Faces() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& cache = *new FaceCache;
    return cache;
}

}  // namespace

int CellUnits(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Version 0xFFFF is FreeType's mark for a missing OS/2 table.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return os2->usWinAscent + os2->usWinDescent;
    // The descender is normally negative, so subtracting it adds its depth: 900 and -200 give
    // 1100.
    return face->ascender - face->descender;
}

FT_Face FontFace(const FontObject& font) {
    return Faces().Get(ResolveFontFile(font), font.height);
}

FT_Face GlyphMakerFace(HDC dc, DWORD count, DWORD listBase) {
    if (!wglGetCurrentContext()) return nullptr;
    auto* context = Lookup<DeviceContextObject>(dc);
    if (!context) return nullptr;
    // The context keeps only a handle, so a font deleted while selected is found missing here.
    auto* font = Lookup<FontObject>(context->font);
    if (!font) return nullptr;
    // The sum is taken in 64 bits: base 0xFFFFFFFF with count 1 passes, with count 2 it is
    // refused. A count of 0 names no lists and skips the check.
    if (count > 0 && (listBase == 0 || uint64_t{listBase} + count - 1 > UINT32_MAX)) return nullptr;
    return FontFace(*font);
}

FT_UInt GlyphIndexForCode(FT_Face face, uint64_t code) {
    if (code < 256) return FT_Get_Char_Index(face, AnsiCodePoint(static_cast<uint8_t>(code)));
    // Codes past Unicode's last code point give glyph 0 without asking the face.
    return code <= 0x10FFFF ? FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) : 0;
}

}  // namespace oglw::plat
