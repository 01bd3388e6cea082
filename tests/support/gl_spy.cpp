#include "support/gl_strings.h"

#include <dlfcn.h>

#include <GL/gl.h>

namespace {

bool replaced = false;
const char* replacement = nullptr;
int queries = 0;

}  // namespace

namespace oglw::test {

void SetExtensionsString(const char* extensions) {
    replaced = true;
    replacement = extensions;
    queries = 0;
}

void RestoreExtensionsString() {
    replaced = false;
    queries = 0;
}

int ExtensionsStringQueries() { return queries; }

}  // namespace oglw::test

extern "C" const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    using Fn = const GLubyte*(GLAPIENTRY*)(GLenum);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glGetString"));
    if (name == GL_EXTENSIONS) {
        ++queries;
        if (replaced) return reinterpret_cast<const GLubyte*>(replacement);
    }
    return real(name);
}
