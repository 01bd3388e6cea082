// The system font and the dialog base units measured from it.
//
// Boxes without their own font use the system font: the face fontconfig
// gives for "System", at the size whose cell (ascent plus descent) is 16
// pixels, as Windows' system font has. The dialog base units are Windows'
// own for that font, 8 x 16: they size every box without DS_SETFONT, and a
// face standing in for the system font has letters of another width (an
// average of 9 pixels gave a 200-pixel box 198 pixels, where Windows, and
// Wine, give it 200).
#include <map>
#include <tuple>

#include "dialog.h"
#include "fonts_face.h"

namespace oglw::plat {
namespace {

constexpr int kSystemCell = 16;
constexpr int kSystemBaseWidth = 8;
const char kSystemFace[] = "System";
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The FreeType face of a font of `face` at cell `height`, as a font object would load it.
FT_Face LoadFace(const std::string& face, int height, int weight) {
    FontObject font;
    font.face = face;
    font.height = height;
    font.weight = weight;
    font.charSet = DEFAULT_CHARSET;
    return FontFace(font);
}

// The width of `text` in whole pixels, from its glyphs' advances.
int AdvanceWidth(FT_Face face, const std::string& text) {
    long total = 0;
    for (unsigned char c : text) {
        FT_UInt glyph = GlyphIndexForCode(face, c);
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) continue;
        total += face->glyph->advance.x;
    }
    return (int)((total + 32) >> 6);
}

// Windows' rule for the average width: the letters' total width over 26,
// halved and rounded up.
FontMetrics MetricsOf(FT_Face face, const std::string& name, int emPixels) {
    FontMetrics metrics;
    metrics.face = name;
    metrics.emPixels = emPixels;
    metrics.averageWidth = (AdvanceWidth(face, kLetters) / 26 + 1) / 2;
    metrics.cellHeight = (int)((face->size->metrics.ascender - face->size->metrics.descender + 32) >> 6);
    return metrics;
}

}  // namespace

const FontMetrics& SystemFontMetrics() {
    static const FontMetrics metrics = [] {
        FontMetrics m{kSystemFace, 13, kSystemBaseWidth, kSystemCell};
        if (FT_Face face = LoadFace(kSystemFace, kSystemCell, FW_NORMAL)) m.emPixels = (int)face->size->metrics.y_ppem;
        return m;
    }();
    return metrics;
}

FontMetrics MeasureFont(const std::string& face, int emPixels, int weight) {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& cache = *new std::map<std::tuple<std::string, int, int>, FontMetrics>;
    auto key = std::make_tuple(face, emPixels, weight);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    FontMetrics metrics{face, emPixels, (emPixels + 1) / 2, emPixels * 5 / 4};
    if (FT_Face loaded = LoadFace(face, -emPixels, weight)) metrics = MetricsOf(loaded, face, emPixels);
    cache[key] = metrics;
    return metrics;
}

int MeasureTextWidth(const std::string& face, int emPixels, int weight, const std::string& text) {
    FT_Face loaded = LoadFace(face, -emPixels, weight);
    if (loaded == nullptr) return (int)text.size() * ((emPixels + 1) / 2);
    return AdvanceWidth(loaded, text);
}

int FontEmPixels(HFONT font) {
    const FontObject* object = Lookup<FontObject>(font);
    if (object == nullptr) return SystemFontMetrics().emPixels;
    if (object->height < 0) return -object->height;
    if (object->height == 0) return SystemFontMetrics().emPixels;
    // A cell height: the em is about four fifths of it in the faces we get.
    return (object->height * 4 + 2) / 5;
}

std::string FontFaceName(HFONT font) {
    const FontObject* object = Lookup<FontObject>(font);
    return object != nullptr ? object->face : SystemFontMetrics().face;
}

int FontWeight(HFONT font) {
    const FontObject* object = Lookup<FontObject>(font);
    return object != nullptr && object->weight != 0 ? object->weight : FW_NORMAL;
}

PaintFont PaintFontOf(HFONT font, std::string* faceStore) {
    PaintFont paint;
    *faceStore = FontFaceName(font);
    paint.face = faceStore->c_str();
    paint.pixelHeight = FontEmPixels(font);
    paint.weight = FontWeight(font);
    return paint;
}

}  // namespace oglw::plat

LONG WINAPI GetDialogBaseUnits(void) {
    const oglw::plat::FontMetrics& metrics = oglw::plat::SystemFontMetrics();
    return MAKELONG(metrics.averageWidth, metrics.cellHeight);
}
