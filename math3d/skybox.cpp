// The skybox and the texture-matrix helpers.
#include <oglw/math3d/skybox.h>

namespace {

struct Corner {
    GLfloat s, t;
    GLfloat x, y, z;
};

struct Face {
    int slot;
    Corner corners[4];
};

// Drawn in this order. On the four side faces s runs left to right as seen
// from the centre and t = 0 (the texture's first row) lies along y = +1.
constexpr Face kFaces[6] = {
    {5, {{0, 1, -1, -1, -1}, {1, 1, 1, -1, -1}, {1, 0, 1, 1, -1}, {0, 0, -1, 1, -1}}},
    {1, {{0, 1, 1, -1, -1}, {1, 1, 1, -1, 1}, {1, 0, 1, 1, 1}, {0, 0, 1, 1, -1}}},
    {4, {{0, 1, 1, -1, 1}, {1, 1, -1, -1, 1}, {1, 0, -1, 1, 1}, {0, 0, 1, 1, 1}}},
    {0, {{0, 1, -1, -1, 1}, {1, 1, -1, -1, -1}, {1, 0, -1, 1, -1}, {0, 0, -1, 1, 1}}},
    {2, {{1, 0, -1, 1, -1}, {0, 0, 1, 1, -1}, {0, 1, 1, 1, 1}, {1, 1, -1, 1, 1}}},
    {3, {{1, 0, -1, -1, 1}, {0, 0, 1, -1, 1}, {0, 1, 1, -1, -1}, {1, 1, -1, -1, -1}}},
};

}  // namespace

void DrawSkybox(const GLuint textures[6]) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (const Face& face : kFaces) {
        glBindTexture(GL_TEXTURE_2D, textures[face.slot]);
        glBegin(GL_QUADS);
        for (const Corner& c : face.corners) {
            glTexCoord2f(c.s, c.t);
            glVertex3f(c.x, c.y, c.z);
        }
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void SelectTextureMatrix() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

void SelectModelViewMatrix() {
    glMatrixMode(GL_MODELVIEW);
}

void ResetTextureMatrix() {
    SelectTextureMatrix();
    SelectModelViewMatrix();
}
