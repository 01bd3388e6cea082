// glGenTextures and glGenLists that run out of names when a test asks.
#include "support/gl_fault.h"

#include <dlfcn.h>

#include <GL/gl.h>

namespace {

// Calls left until the faulty one; 0 while no fault is set.
struct Countdown {
    int left = 0;

    // True when this call is the one to fail.
    bool Hit() {
        if (left <= 0) return false;
        return --left == 0;
    }
};

Countdown genTextures;
std::vector<GLuint> generatedTextures;
Countdown genLists;

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace oglw::test {

void FailNthGenTextures(int nth) {
    genTextures.left = nth > 0 ? nth : 0;
}
void FailNthGenLists(int nth) {
    genLists.left = nth > 0 ? nth : 0;
}
void ClearGlFaults() {
    genTextures.left = 0;
    genLists.left = 0;
    generatedTextures.clear();
}
const std::vector<GLuint>& GeneratedTextures() {
    return generatedTextures;
}

}  // namespace oglw::test

extern "C" {

// The driver's glGenTextures, unless a fault asked for names that run out.
void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    using Fn = void(GLAPIENTRY*)(GLsizei, GLuint*);
    static const Fn real = Next<Fn>("glGenTextures");
    if (genTextures.Hit()) {
        for (GLsizei i = 0; i < n; ++i) textures[i] = 0;
        return;
    }
    real(n, textures);
    generatedTextures.insert(generatedTextures.end(), textures, textures + n);
}

GLuint GLAPIENTRY glGenLists(GLsizei range) {
    using Fn = GLuint(GLAPIENTRY*)(GLsizei);
    static const Fn real = Next<Fn>("glGenLists");
    if (genLists.Hit()) return 0;
    return real(range);
}

}  // extern "C"
