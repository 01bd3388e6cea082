// wglUseFontOutlinesA: glyph outlines in em units as display lists, flat
// (line loops) or solid (front and back faces with the sides between).
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "fonts_face.h"
#include FT_OUTLINE_H
#include "trace.h"
#include <oglw/wgl.h>

namespace oglw::plat {
namespace {

using Point = std::array<GLdouble, 3>;  // x, y in em units; z unused (GLU wants three)
using Contour = std::vector<Point>;

// More segments than this never pay off, whatever deviation is asked for.
constexpr int kMaxSegments = 256;

// Turns an outline into closed polylines whose distance from the curves
// stays within `deviation` em.
class Flattener {
public:
    // Outline points are whole font units, so a finer deviation than half of
    // one buys nothing (and 0 asks for exactly that).
    Flattener(double unitsPerEm, double deviation)
        : scale_(1.0 / unitsPerEm), deviation_(std::max(deviation, 0.5 / unitsPerEm)) {}

    std::vector<Contour> Run(FT_Outline& outline) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* self) { return Self(self)->MoveTo(*to); };
        funcs.line_to = [](const FT_Vector* to, void* self) { return Self(self)->LineTo(*to); };
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* self) {
            return Self(self)->ConicTo(*c, *to);
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* self) {
            return Self(self)->CubicTo(*c1, *c2, *to);
        };
        FT_Outline_Decompose(&outline, &funcs, this);
        Close();
        return std::move(contours_);
    }

private:
    static Flattener* Self(void* self) { return static_cast<Flattener*>(self); }

    Point Em(const FT_Vector& v) const { return {v.x * scale_, v.y * scale_, 0.0}; }

    // Segments for a curve whose second differences reach `bend` (em):
    // n uniform pieces keep within bend / (8 n^2) of the curve.
    int Segments(double bend) const {
        if (bend <= 0.0) return 1;
        const double n = std::ceil(std::sqrt(bend / (8.0 * deviation_)));
        return static_cast<int>(std::clamp(n, 1.0, double(kMaxSegments)));
    }

    int MoveTo(const FT_Vector& to) {
        Close();
        contours_.emplace_back();
        Add(Em(to));
        return 0;
    }
    int LineTo(const FT_Vector& to) {
        Add(Em(to));
        return 0;
    }
    int ConicTo(const FT_Vector& control, const FT_Vector& to) {
        const Point p0 = current_, p1 = Em(control), p2 = Em(to);
        // |B''| = 2 |p0 - 2 p1 + p2|
        const int n = Segments(2.0 * std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1.0 - t;
            Add({u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1],
                 0});
        }
        return 0;
    }
    int CubicTo(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& to) {
        const Point p0 = current_, p1 = Em(c1), p2 = Em(c2), p3 = Em(to);
        // |B''| <= 6 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|)
        const double d1 = std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]);
        const double d2 = std::hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1]);
        const int n = Segments(6.0 * std::max(d1, d2));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1.0 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            Add({a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1], 0});
        }
        return 0;
    }

    void Add(const Point& p) {
        current_ = p;
        if (contours_.empty()) contours_.emplace_back();
        Contour& c = contours_.back();
        if (c.empty() || c.back() != p) c.push_back(p);
    }

    // A contour's closing point repeats its first one; polylines and the
    // tessellator want each corner once. Contours too small to enclose
    // anything are dropped.
    void Close() {
        if (contours_.empty()) return;
        Contour& c = contours_.back();
        if (c.size() > 1 && c.back() == c.front()) c.pop_back();
        if (c.size() < 3) contours_.pop_back();
    }

    double scale_;
    double deviation_;
    Point current_{};
    std::vector<Contour> contours_;
};

// Hands GLU's triangles to GL (they land in the list being compiled) at one depth.
struct TessPass {
    GLdouble z = 0.0;
    std::deque<Point> combined;  // corners GLU makes where contours cross; stable addresses
};

// One face of a glyph, the contours filled by the tessellator at depth `z`,
// facing `nz`.
void FillFace(GLUtesselator* tess, const std::vector<Contour>& contours, GLenum winding, GLdouble z, GLdouble nz) {
    TessPass pass{z, {}};
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, winding);
    gluTessNormal(tess, 0.0, 0.0, nz);
    glNormal3d(0.0, 0.0, nz);
    gluTessBeginPolygon(tess, &pass);
    for (const Contour& contour : contours) {
        gluTessBeginContour(tess);
        for (const Point& p : contour) gluTessVertex(tess, const_cast<GLdouble*>(p.data()), const_cast<Point*>(&p));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

using TessCallback = void (*)();

// The tessellator's output goes straight into the display list being made.
void InstallCallbacks(GLUtesselator* tess) {
    auto begin = +[](GLenum mode) { glBegin(mode); };
    auto vertex = +[](void* vertex, void* data) {
        const Point& p = *static_cast<const Point*>(vertex);
        glVertex3d(p[0], p[1], static_cast<TessPass*>(data)->z);
    };
    auto end = +[]() { glEnd(); };
    auto combine = +[](GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
        auto& made = static_cast<TessPass*>(data)->combined;
        made.push_back({coords[0], coords[1], coords[2]});
        *out = &made.back();
    };
    // A contour GLU cannot take leaves that part of the face unfilled; the
    // rest of the glyph is still made.
    auto error = +[](GLenum) {};
    // With an edge-flag callback GLU hands out separate triangles only: Mesa
    // was seen to leak the vertex stores of compiled triangle fans and strips.
    auto edgeFlag = +[](GLboolean) {};
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(begin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(vertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessCallback>(end));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(combine));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<TessCallback>(error));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<TessCallback>(edgeFlag));
}

// The walls between the faces, one quad strip a contour, facing outward.
void DrawSides(const std::vector<Contour>& contours, bool fillOnRight, GLdouble depth) {
    for (const Contour& c : contours) {
        const size_t n = c.size();
        glBegin(GL_QUAD_STRIP);
        for (size_t k = 0; k <= n; ++k) {
            const Point& p = c[k % n];
            const Point& prev = c[(k + n - 1) % n];
            // Under flat shading each quad takes the normal given with its last corner:
            // the normal of the edge that ends here.
            double dx = p[0] - prev[0], dy = p[1] - prev[1];
            double len = std::hypot(dx, dy);
            if (len > 0) {
                dx /= len;
                dy /= len;
            }
            if (fillOnRight)
                glNormal3d(-dy, dx, 0.0);
            else
                glNormal3d(dy, -dx, 0.0);
            // Corner order that makes the quads counter-clockwise seen from outside.
            if (fillOnRight) {
                glVertex3d(p[0], p[1], -depth);
                glVertex3d(p[0], p[1], 0.0);
            } else {
                glVertex3d(p[0], p[1], 0.0);
                glVertex3d(p[0], p[1], -depth);
            }
        }
        glEnd();
    }
}

void DrawLoops(const std::vector<Contour>& contours) {
    for (const Contour& c : contours) {
        glBegin(GL_LINE_LOOP);
        for (const Point& p : c) glVertex3d(p[0], p[1], 0.0);
        glEnd();
    }
}

struct OutlineJob {
    FT_Face face;
    GLUtesselator* tess;
    double deviation;
    double extrusion;
    int format;
};

// Issues one glyph into the list being compiled and fills its metrics; a
// code the font lacks still advances by the default glyph's width.
void EmitGlyph(const OutlineJob& job, uint64_t code, GLYPHMETRICSFLOAT* metrics) {
    FT_Face face = job.face;
    const double em = face->units_per_EM;
    const FT_UInt index = GlyphIndexForCode(face, code);
    const bool loaded = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0;
    const double advance = loaded ? face->glyph->advance.x / em : 0.0;

    if (loaded && index != 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline& outline = face->glyph->outline;
        const bool fillOnRight = FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE;
        const GLenum winding =
            (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO;
        const std::vector<Contour> contours = Flattener(em, job.deviation).Run(outline);
        if (job.format == WGL_FONT_LINES) {
            DrawLoops(contours);
        } else if (!contours.empty()) {
            FillFace(job.tess, contours, winding, 0.0, 1.0);
            if (job.extrusion != 0.0) {
                FillFace(job.tess, contours, winding, -job.extrusion, -1.0);
                DrawSides(contours, fillOnRight, job.extrusion);
            }
        }
    }
    glTranslatef(static_cast<GLfloat>(advance), 0.0f, 0.0f);

    if (!metrics) return;
    *metrics = GLYPHMETRICSFLOAT{};
    metrics->gmfCellIncX = static_cast<FLOAT>(advance);
    if (loaded && index != 0) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        metrics->gmfBlackBoxX = static_cast<FLOAT>(m.width / em);
        metrics->gmfBlackBoxY = static_cast<FLOAT>(m.height / em);
        metrics->gmfptGlyphOrigin.x = static_cast<FLOAT>(m.horiBearingX / em);
        metrics->gmfptGlyphOrigin.y = static_cast<FLOAT>(m.horiBearingY / em);
    }
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace
}  // namespace oglw::plat

using namespace oglw::plat;

BOOL WINAPI wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation, FLOAT extrusion,
                                int format, LPGLYPHMETRICSFLOAT metrics) {
    if (EnterCall("wglUseFontOutlinesA")) return FALSE;
    if (format != WGL_FONT_LINES && format != WGL_FONT_POLYGONS) return FALSE;
    if (!std::isfinite(deviation) || !std::isfinite(extrusion) || deviation < 0.0f) return FALSE;
    FT_Face face = GlyphMakerFace(dc, count, listBase);
    if (!face) return FALSE;
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess) return FALSE;
    InstallCallbacks(tess.get());

    const OutlineJob job{face, tess.get(), deviation, extrusion, format};
    for (DWORD i = 0; i < count; ++i) {
        glNewList(listBase + i, GL_COMPILE);
        EmitGlyph(job, uint64_t{first} + i, metrics ? metrics + i : nullptr);
        glEndList();
    }
    return TRUE;
}
