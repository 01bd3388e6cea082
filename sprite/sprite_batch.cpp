// Sprite batches: the textured quads of a texture run in one glBegin/glEnd.
//
// A quad whose corners and texel edges all fall on whole window pixels is
// added to the run with its corners offset, which rounds to the same pixels
// as the translated matrix DrawTexturedQuad draws with. Any other quad (a
// fractional scale, a rotated matrix, a position between pixels) is drawn
// exactly as DrawTexturedQuad draws it, in a glBegin/glEnd of its own,
// because there the two ways of rounding can settle a pixel centre lying on
// an edge differently. Either way the texturing state is set once a run.
#include <oglw/sprite/sprite_batch.h>

#include <cmath>

#include <oglw/sprite/overlay.h>
#include <oglw/sprite/textured_quad.h>

namespace {

struct SpriteBatchState {
    bool open;         // between BeginSpriteBatch and EndSpriteBatch
    bool placed;       // the placement below read since the last flush
    bool wholePixels;  // the matrices only scale and offset the overlay
    double scaleX, scaleY;    // window pixels per overlay unit (y negative: downward)
    double originX, originY;  // window pixel of overlay unit 0 at depth -1
    bool texturing;    // GL_TEXTURE_2D enabled and the run's texture bound since the last flush
    GLuint texture;    // the run's texture
    GLint textureSide; // its level 0 side, 0 when it is not square
    bool drawing;      // inside the run's glBegin
};

SpriteBatchState Batch = {};

// Where overlay units land in the window: the projection times the
// modelview matrix, then the viewport. Read once after each flush, since a
// caller changes matrices only after one.
void ReadPlacement() {
    GLfloat p[16], m[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double c[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += double(p[k * 4 + row]) * double(m[col * 4 + k]);
            c[col * 4 + row] = sum;
        }
    // Only a scale and an offset of x and y, and w = 1: no rotation, no
    // perspective.
    Batch.wholePixels = c[1] == 0.0 && c[4] == 0.0 && c[3] == 0.0 && c[7] == 0.0 && c[11] == 0.0 && c[15] == 1.0 &&
                        c[0] != 0.0 && c[5] != 0.0;
    const double halfWidth = viewport[2] / 2.0, halfHeight = viewport[3] / 2.0;
    Batch.scaleX = c[0] * OverlayScale * halfWidth;
    Batch.scaleY = c[5] * OverlayScale * halfHeight;
    Batch.originX = (c[12] - c[8] + 1.0) * halfWidth + viewport[0];
    Batch.originY = (c[13] - c[9] + 1.0) * halfHeight + viewport[1];
    Batch.placed = true;
}

// Within a thousandth of a pixel of a whole one: far enough from every
// pixel centre that neither way of rounding can reach one.
bool Whole(double pixels) { return std::fabs(pixels - std::nearbyint(pixels)) < 1e-3; }

// The quad's corners and the edges between its texels on whole pixels.
bool OnWholePixels(float x, float y, float size) {
    if (!Batch.wholePixels) return false;
    const double width = size * Batch.scaleX, height = size * Batch.scaleY;
    if (!Whole(x * Batch.scaleX + Batch.originX) || !Whole(y * Batch.scaleY + Batch.originY) || !Whole(width) ||
        !Whole(height))
        return false;
    if (Batch.textureSide == 0) return true;
    const double side = Batch.textureSide;
    // Whole pixels a texel, and no less than one.
    const double texelsX = std::nearbyint(width / side), texelsY = std::nearbyint(height / side);
    return texelsX != 0.0 && texelsY != 0.0 && std::fabs(width - texelsX * side) < 1e-3 &&
           std::fabs(height - texelsY * side) < 1e-3;
}

void EndPrimitive() {
    if (Batch.drawing) glEnd();
    Batch.drawing = false;
}

void StartRun(GLuint texture) {
    EndPrimitive();
    if (!Batch.placed) ReadPlacement();
    if (!Batch.texturing) glEnable(GL_TEXTURE_2D);
    // The filters are the texture's own state: set once a run, they hold for
    // every quad of it as they would when set for each.
    BindNearestTexture(texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    Batch.textureSide = width == height ? width : 0;
    Batch.texturing = true;
    Batch.texture = texture;
}

}  // namespace

void BeginSpriteBatch() { Batch.open = true; }

void FlushSpriteBatch() {
    EndPrimitive();
    if (Batch.texturing) glDisable(GL_TEXTURE_2D);
    Batch.texturing = false;
    Batch.placed = false;
}

void EndSpriteBatch() {
    FlushSpriteBatch();
    Batch.open = false;
}

int32_t SpriteBatchOpen() { return Batch.open ? 1 : 0; }

int32_t BatchTexturedQuad(float x, float y, float size, GLuint texture) {
    if (!Batch.open) return 0;
    if (!Batch.texturing || texture != Batch.texture) StartRun(texture);
    if (!OnWholePixels(x, y, size)) {
        EndPrimitive();
        DrawTranslatedQuad(x, y, size);
        return 1;
    }
    if (!Batch.drawing) glBegin(GL_QUADS);
    Batch.drawing = true;
    EmitQuadCorners(x * OverlayScale, y * OverlayScale, size * OverlayScale, -1.0f);
    return 1;
}
