// CreateFontA and the search for the font file behind a face name.
#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "trace.h"

namespace oglw::plat {
namespace {

// GDI keeps at most 31 characters of a face name (LF_FACESIZE less the zero).
constexpr size_t kFaceNameChars = 31;

// Lets unique_ptr own an FcPattern, so each return path in MatchFace and its callers destroys it.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// GDI weights are OpenType weights; 0 (FW_DONTCARE) means normal.
int FontconfigWeight(int weight) {
    // Negative weights count as normal too, and the cap keeps the value in the OpenType range of 1
    // to 1000. FontconfigWeight(0) converts 400 and gives 80; 700 gives 200.
    if (weight <= 0) weight = FW_NORMAL;
    if (weight > 1000) weight = 1000;
    return FcWeightFromOpenType(weight);
}

// The generic family GDI falls back on for a pitch-and-family byte.
const char* GenericFamily(DWORD pitchAndFamily) {
    // The high four bits hold the family and the low two the pitch. 0x31 gives "monospace" by its
    // family, 0x01 by its pitch alone, and 0x00 gives null, so no generic name is added.
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN:
            return "serif";
        case FF_SWISS:
            return "sans-serif";
        case FF_MODERN:
            return "monospace";
        default:
            return (pitchAndFamily & 0x03) == FIXED_PITCH ? "monospace" : nullptr;
    }
}

// fontconfig's best match, with its aliases and defaults applied.
Pattern MatchFace(const std::string& face, int weight, bool italic, DWORD pitchAndFamily) {
    // FcInit does nothing once the configuration is loaded, so calling it for each match is cheap.
    if (!FcInit()) return nullptr;
    Pattern want(FcPatternCreate());
    if (!want) return nullptr;
    // An empty face adds no family, which leaves the choice to the generic name or to fontconfig's
    // default.
    if (!face.empty()) FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Appended after the face, so it only counts when the face is unknown.
    if (const char* generic = GenericFamily(pitchAndFamily))
        FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    if ((pitchAndFamily & 0x03) == FIXED_PITCH) FcPatternAddInteger(want.get(), FC_SPACING, FC_MONO);
    FcPatternAddInteger(want.get(), FC_WEIGHT, FontconfigWeight(weight));
    FcPatternAddInteger(want.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(want.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have run: first the configuration's aliases, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result = FcResultNoMatch;
    // The match is a new pattern that the caller owns, or null when there is no font.
    return Pattern(FcFontMatch(nullptr, want.get(), &result));
}

using FaceKey = std::tuple<std::string, int, bool, DWORD>;

}  // namespace

FontFile ResolveFontFace(const std::string& face, int weight, bool italic, DWORD pitchAndFamily) {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& cache = *new std::map<FaceKey, FontFile>;
    // The key holds the arguments as given, so weights 0 and 400 take two entries with the same
    // answer.
    FaceKey key{face, weight, italic, pitchAndFamily};
    if (auto hit = cache.find(key); hit != cache.end()) return hit->second;

    FontFile found;
    // Without a match `found` keeps its empty path, and that answer is cached like any other.
    if (Pattern match = MatchFace(face, weight, italic, pitchAndFamily)) {
        FcChar8* file = nullptr;
        // The string belongs to `match`, so it is copied into `found` before the pattern is
        // destroyed.
        if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch && file)
            found.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    }
    // `key` is moved from here and must not be used afterwards.
    cache.emplace(std::move(key), found);
    return found;
}

// Any nonzero italic value counts as italic.
FontFile ResolveFontFile(const FontObject& font) {
    return ResolveFontFace(font.face, font.weight, font.italic != 0, font.pitchAndFamily);
}

// Each call asks fontconfig anew, without the cache. The values set first are the answer when
// nothing matches: sans-serif with the converted weight and the slant asked for.
std::string ResolveFontPattern(const std::string& face, int weight, bool italic) {
    std::string family = "sans-serif";
    int fcWeight = FontconfigWeight(weight);
    int slant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    // Pitch-and-family 0 adds neither a generic family nor a spacing, so the face name alone
    // steers the family.
    if (Pattern match = MatchFace(face, weight, italic, 0)) {
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) == FcResultMatch && matched)
            family = reinterpret_cast<const char*>(matched);
        // A failed get leaves its variable alone, so the requested weight or slant stands in for a
        // missing one.
        FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    }
    return family + ":weight=" + std::to_string(fcWeight) + ":slant=" + std::to_string(slant);
}

// Byte 0x93 reads kHigh[19], 0x201C; 0x41 and 0xE9 lie outside the table and come back unchanged.
uint32_t AnsiCodePoint(uint8_t code) {
    // 0x80 to 0x9F; the rest of the code page is Latin-1.
    static constexpr uint16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return code >= 0x80 && code <= 0x9F ? kHigh[code - 0x80] : code;
}

}  // namespace oglw::plat

using namespace oglw::plat;

// Only records the request. The font file is looked for later, when ResolveFontFile is given the
// object, so an unknown face name does not fail here.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    if (EnterCall("CreateFontA")) return nullptr;
    auto font = std::make_unique<FontObject>();
    font->height = height;
    font->width = width;
    font->escapement = escapement;
    font->orientation = orientation;
    font->weight = weight;
    font->italic = italic;
    font->underline = underline;
    font->strikeOut = strikeOut;
    font->charSet = charSet;
    font->outPrecision = outPrecision;
    font->clipPrecision = clipPrecision;
    font->quality = quality;
    font->pitchAndFamily = pitchAndFamily;
    // strnlen stops after 31 characters, so a longer name is cut and no byte beyond them is read.
    // A null name leaves the face empty.
    if (faceName) font->face.assign(faceName, strnlen(faceName, kFaceNameChars));
    void* handle = RegisterObject(font.get());
    if (!handle) return nullptr;
    font.release();  // the handle table's entry owns it until DeleteObject
    return static_cast<HFONT>(handle);
}
