// Pixel formats over the backend's GL configs: the closest match of
// ChoosePixelFormat, the attribute rules of wglChoosePixelFormatARB, and
// setting a window's format once.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "gl_state.h"
#include "test_control.h"
#include "trace.h"
#include <oglw/wgl.h>

namespace oglw::plat {
namespace {

// The one piece of mutable state here: whether WGL_ARB_pixel_format is reported as offered. It
// starts true and changes only through the testctl setter below.
struct PixelFormatState {
    bool arbOffered = true;
};

// The object is created on first use, so a call made during static initialisation already finds it
// with its default.
PixelFormatState& State() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new PixelFormatState;
    return state;
}

// How far `have` is from `want` when more is better than less: any shortfall
// ranks behind every surplus.
int Distance(int have, int want) {
    // With 24 bits wanted, 32 scores 8 and 16 scores 1008, so the deeper one wins. The ordering
    // holds as long as no surplus reaches 1000 bits.
    return have >= want ? have - want : 1000 + (want - have);
}

using Score = std::array<int, 9>;

// How near config `c` comes to ChoosePixelFormat's request; null when it
// lacks something the request requires.
std::optional<Score> ClosestMatchScore(const GLConfig& c, const PIXELFORMATDESCRIPTOR& want) {
    const DWORD f = want.dwFlags;
    // These two flags are hard requirements and drop the config altogether; everything further
    // down only worsens its score.
    if ((f & PFD_DRAW_TO_WINDOW) && !c.drawToWindow) return std::nullopt;
    if ((f & PFD_DOUBLEBUFFER) && !(f & PFD_DOUBLEBUFFER_DONTCARE) && !c.doubleBuffer) return std::nullopt;
    const bool wantStereo = f & PFD_STEREO;
    // Stereo is a preference, unlike double buffering: a mono config stays eligible for a stereo
    // request and just ranks lower.
    const bool stereoMiss = !(f & PFD_STEREO_DONTCARE) && c.stereo != wantStereo;
    // A double buffer that was asked for and is absent has already returned above, so this is set
    // only when a single-buffered request meets a double-buffered config.
    const bool doubleMiss = !(f & PFD_DOUBLEBUFFER_DONTCARE) && c.doubleBuffer != bool(f & PFD_DOUBLEBUFFER);
    // Don't-care gives all configs the same 0 here, which takes depth out of the comparison.
    const int depth = (f & PFD_DEPTH_DONTCARE) ? 0 : Distance(c.depthBits, want.cDepthBits);
    // Arrays compare element by element, so an earlier entry outweighs all later ones together.
    // Fewer samples come first, then colour. For a request of 24 colour and 24 depth bits, a 24/16
    // config scores {0, 0, 1008, ...} and a 32/24 one {0, 8, 0, ...}: the first wins on colour,
    // despite its shallow depth.
    return Score{c.samples,
                 Distance(c.colorBits, want.cColorBits),
                 depth,
                 Distance(c.alphaBits, want.cAlphaBits),
                 Distance(c.stencilBits, want.cStencilBits),
                 Distance(c.accumBits, want.cAccumBits),
                 stereoMiss,
                 doubleMiss,
                 !c.accelerated};
}

// One attribute of WGL_ARB_pixel_format and how a config meets it.
enum class Rule { Exact, Minimum };

// `have` is the config's own value; the requested value is held in Wanted, and Meets brings the
// two together.
struct Criterion {
    Rule rule;
    int have;
};

// The value of a WGL_ARB_pixel_format attribute for `c`, with its match
// rule; null for an attribute this layer does not know.
std::optional<Criterion> Attribute(const GLConfig& c, int name) {
    // Whether the result is null depends on the name alone, never on the config. ReadAttributes
    // and Meets both rely on that.
    switch (name) {
        case WGL_DRAW_TO_WINDOW_ARB:
            return Criterion{Rule::Exact, c.drawToWindow};
        case WGL_DRAW_TO_BITMAP_ARB:
            // A fixed value means no config can satisfy another one: asking for bitmap drawing
            // matches nothing, while asking for 0 excludes nothing.
            return Criterion{Rule::Exact, 0};
        case WGL_SUPPORT_GDI_ARB:
            return Criterion{Rule::Exact, 0};
        case WGL_SUPPORT_OPENGL_ARB:
            return Criterion{Rule::Exact, 1};
        case WGL_DOUBLE_BUFFER_ARB:
            return Criterion{Rule::Exact, c.doubleBuffer};
        case WGL_STEREO_ARB:
            return Criterion{Rule::Exact, c.stereo};
        case WGL_ACCELERATION_ARB:
            return Criterion{Rule::Exact, c.accelerated ? WGL_FULL_ACCELERATION_ARB : WGL_NO_ACCELERATION_ARB};
        case WGL_PIXEL_TYPE_ARB:
            return Criterion{Rule::Exact, WGL_TYPE_RGBA_ARB};
        case WGL_COLOR_BITS_ARB:
            return Criterion{Rule::Minimum, c.colorBits};
        case WGL_RED_BITS_ARB:
            return Criterion{Rule::Minimum, c.redBits};
        case WGL_GREEN_BITS_ARB:
            return Criterion{Rule::Minimum, c.greenBits};
        case WGL_BLUE_BITS_ARB:
            return Criterion{Rule::Minimum, c.blueBits};
        case WGL_ALPHA_BITS_ARB:
            return Criterion{Rule::Minimum, c.alphaBits};
        case WGL_ACCUM_BITS_ARB:
            return Criterion{Rule::Minimum, c.accumBits};
        case WGL_DEPTH_BITS_ARB:
            return Criterion{Rule::Minimum, c.depthBits};
        case WGL_STENCIL_BITS_ARB:
            return Criterion{Rule::Minimum, c.stencilBits};
        case WGL_AUX_BUFFERS_ARB:
            // A minimum of 0 passes, but a request for even one auxiliary buffer rules out every
            // config.
            return Criterion{Rule::Minimum, 0};
        case WGL_SAMPLE_BUFFERS_ARB:
            // Counts as 1 for any multisampled config and 0 otherwise; the number of samples is
            // the next attribute.
            return Criterion{Rule::Minimum, c.samples > 0};
        case WGL_SAMPLES_ARB:
            return Criterion{Rule::Minimum, c.samples};
        default:
            return std::nullopt;
    }
}

// One requested name and value pair. Repeated names are kept as separate entries, and a config has
// to meet them all.
struct Wanted {
    int name;
    int value;
};

// Reads the zero-ended attribute lists; false for an attribute this layer
// does not know, which fails the whole call.
bool ReadAttributes(const int* ints, const FLOAT* floats, std::vector<Wanted>* out) {
    // A default config is enough, since only the presence of a result is tested and its value is
    // ignored.
    const GLConfig probe{};
    // A null list counts as empty. The end is looked for only at name positions, so an attribute
    // whose value is 0 does not cut the list short.
    for (; ints && ints[0]; ints += 2) {
        if (!Attribute(probe, ints[0])) return false;
        out->push_back({ints[0], ints[1]});
    }
    for (; floats && floats[0] != 0.0f; floats += 2) {
        const int name = int(floats[0]);
        if (!Attribute(probe, name)) return false;
        // Values are compared as integers, so floats are rounded to the nearest one: 23.6 asks for
        // 24.
        out->push_back({name, int(std::lround(floats[1]))});
    }
    return true;
}

// An empty request is met by every config.
bool Meets(const GLConfig& c, const std::vector<Wanted>& wanted) {
    for (const Wanted& w : wanted) {
        // Dereferencing needs no check because ReadAttributes has already refused names without a
        // criterion.
        const Criterion k = *Attribute(c, w.name);
        // For a request of 16 depth bits a 24-bit config passes as a minimum, whereas an exact
        // attribute has to be equal.
        if (k.rule == Rule::Exact ? k.have != w.value : k.have < w.value) return false;
    }
    return true;
}

// Best first: accelerated, then the fewest samples, colour, alpha, depth
// and stencil bits that meet the request, so the closest fit comes first.
bool Better(const GLConfig& a, const GLConfig& b) {
    // Plain bit counts suffice here, without Distance, because Meets has already removed configs
    // below a requested minimum. Negating `accelerated` makes accelerated configs sort first, as 0
    // is less than 1.
    const auto key = [](const GLConfig& c) {
        return std::array<int, 7>{!c.accelerated, c.samples,     c.colorBits, c.alphaBits,
                                  c.depthBits,    c.stencilBits, c.accumBits};
    };
    return key(a) < key(b);
}

}  // namespace

// Asks the backend twice, first for the count and then for the entries. Nothing is cached, so a
// format number keeps its meaning between calls only while the backend reports its configs in the
// same order.
std::vector<GLConfig> PixelFormats() {
    std::vector<GLConfig> configs;
    if (!Backend().gl_configs) return configs;
    const int count = Backend().gl_configs(nullptr, 0);
    if (count <= 0) return configs;
    configs.resize(size_t(count));
    // The second answer may differ from the first: a smaller one trims the unused tail, a negative
    // one empties the list, and a larger one is held to the space provided.
    configs.resize(size_t(std::clamp(Backend().gl_configs(configs.data(), count), 0, count)));
    return configs;
}

// Fields not assigned here stay zero from the initialiser.
PIXELFORMATDESCRIPTOR DescribeConfig(const GLConfig& c) {
    PIXELFORMATDESCRIPTOR p{};
    p.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    p.nVersion = 1;
    p.dwFlags = PFD_SUPPORT_OPENGL | (c.drawToWindow ? PFD_DRAW_TO_WINDOW : 0) |
                (c.doubleBuffer ? PFD_DOUBLEBUFFER : 0) | (c.stereo ? PFD_STEREO : 0) |
                (c.accelerated ? 0 : PFD_GENERIC_FORMAT);
    p.iPixelType = PFD_TYPE_RGBA;
    p.cColorBits = BYTE(c.colorBits);
    p.cRedBits = BYTE(c.redBits);
    p.cGreenBits = BYTE(c.greenBits);
    p.cBlueBits = BYTE(c.blueBits);
    p.cAlphaBits = BYTE(c.alphaBits);
    // Channels are laid out from the low bits up as blue, green, red, alpha. With 8 bits each the
    // shifts are 0, 8, 16 and 24; without alpha its shift stays 0.
    p.cBlueShift = 0;
    p.cGreenShift = BYTE(c.blueBits);
    p.cRedShift = BYTE(c.blueBits + c.greenBits);
    p.cAlphaShift = c.alphaBits ? BYTE(c.blueBits + c.greenBits + c.redBits) : 0;
    p.cAccumBits = BYTE(c.accumBits);
    p.cDepthBits = BYTE(c.depthBits);
    p.cStencilBits = BYTE(c.stencilBits);
    p.iLayerType = PFD_MAIN_PLANE;
    return p;
}

// Changes only what ArbPixelFormatOffered reports; ArbChoosePixelFormat does not consult it.
void testctl::SetArbPixelFormatOffered(bool offered) {
    State().arbOffered = offered;
}
bool ArbPixelFormatOffered() {
    return State().arbOffered;
}

}  // namespace oglw::plat

using namespace oglw::plat;

// Returns the one-based number of the best-scoring config, or 0 when the arguments are invalid or
// no config qualifies.
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* want) {
    if (EnterCall("ChoosePixelFormat")) return 0;
    if (!IsDeviceContext(dc) || !want || want->iPixelType != PFD_TYPE_RGBA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto configs = PixelFormats();
    int best = 0;
    Score bestScore{};
    for (size_t i = 0; i < configs.size(); ++i) {
        const auto score = ClosestMatchScore(configs[i], *want);
        // `best` being 0 doubles as "none yet", which keeps the zeroed initial score from beating
        // real ones. The strict comparison leaves ties with the lowest format number.
        if (score && (!best || *score < bestScore)) {
            best = int(i) + 1;
            bestScore = *score;
        }
    }
    return best;
}

int WINAPI DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* out) {
    if (!IsDeviceContext(dc)) return 0;
    const auto configs = PixelFormats();
    // Without an output buffer this is a query for the number of formats, and `format` is not
    // looked at.
    if (!out) return int(configs.size());
    if (format < 1 || size_t(format) > configs.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const PIXELFORMATDESCRIPTOR p = DescribeConfig(configs[size_t(format) - 1]);
    // A caller with a smaller structure gets just its leading bytes; with a larger one, the bytes
    // past the descriptor are left untouched.
    std::memcpy(out, &p, std::min<size_t>(bytes, sizeof p));
    return int(configs.size());
}

// The descriptor argument is ignored; the format number alone decides. Setting a format again
// fails even when it is the same one.
BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (EnterCall("SetPixelFormat")) return FALSE;
    WindowObject* w = WindowOfDC(dc);
    const auto configs = PixelFormats();
    // A window's format is fixed once set, as its drawable is.
    if (!w || !w->native || w->pixelFormat || format < 1 || size_t(format) > configs.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const GLConfig& config = configs[size_t(format) - 1];
    if (!Backend().set_window_gl_config || !Backend().set_window_gl_config(w->native, config)) return FALSE;
    // Recorded only after the backend has accepted the config, so a refusal leaves the window
    // without a format and another attempt possible.
    w->pixelFormat = format;
    w->glConfig = config;
    return TRUE;
}

int WINAPI GetPixelFormat(HDC dc) {
    WindowObject* w = WindowOfDC(dc);
    // 0 stands both for a DC without a window and for a window whose format has not been set.
    return w ? w->pixelFormat : 0;
}

namespace oglw::plat {

// wglChoosePixelFormatARB, handed out by wglGetProcAddress.
BOOL WINAPI ArbChoosePixelFormat(HDC dc, const int* ints, const FLOAT* floats, UINT maxFormats, int* formats,
                                 UINT* numFormats) {
    if (EnterCall("wglChoosePixelFormatARB")) return FALSE;
    std::vector<Wanted> wanted;
    // `formats` may be null only when `maxFormats` is 0. ReadAttributes comes last because it
    // fills `wanted` as it validates.
    if (!IsDeviceContext(dc) || !numFormats || (maxFormats && !formats) || !ReadAttributes(ints, floats, &wanted)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto configs = PixelFormats();
    std::vector<int> matches;
    for (size_t i = 0; i < configs.size(); ++i)
        if (Meets(configs[i], wanted)) matches.push_back(int(i) + 1);
    // Stability keeps configs with equal keys in ascending format number.
    std::stable_sort(matches.begin(), matches.end(),
                     [&](int a, int b) { return Better(configs[size_t(a) - 1], configs[size_t(b) - 1]); });
    // Only what fits is written, and the count says how many were.
    const size_t n = std::min<size_t>(maxFormats, matches.size());
    // With `maxFormats` 0 nothing is copied, so a null `formats` is never written through.
    std::copy_n(matches.begin(), n, formats);
    *numFormats = UINT(n);
    // Finding no match is still a success, reported as a count of 0.
    return TRUE;
}

}  // namespace oglw::plat
