// A glGetString a test can make answer otherwise, and a record of the
// capabilities enabled and of the primitives begun.
#include "support/gl_spy.h"

#include <dlfcn.h>

namespace {

bool replaced = false;
const char* replacement = nullptr;
int queries = 0;
std::vector<GLenum> enabled;
int begins = 0;

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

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

int ExtensionsStringQueries() {
    return queries;
}

const std::vector<GLenum>& EnabledCapabilities() {
    return enabled;
}
void ClearEnabled() {
    enabled.clear();
}

int BeginCount() {
    return begins;
}
void ClearBeginCount() {
    begins = 0;
}

}  // namespace oglw::test

extern "C" {

// The driver's glGetString, but GL_EXTENSIONS as a test replaced it, counted.
const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    using Fn = const GLubyte*(GLAPIENTRY*)(GLenum);
    static const Fn real = Next<Fn>("glGetString");
    if (name == GL_EXTENSIONS) {
        ++queries;
        if (replaced) return reinterpret_cast<const GLubyte*>(replacement);
    }
    return real(name);
}

void GLAPIENTRY glEnable(GLenum capability) {
    using Fn = void(GLAPIENTRY*)(GLenum);
    static const Fn real = Next<Fn>("glEnable");
    enabled.push_back(capability);
    real(capability);
}

void GLAPIENTRY glBegin(GLenum mode) {
    using Fn = void(GLAPIENTRY*)(GLenum);
    static const Fn real = Next<Fn>("glBegin");
    ++begins;
    real(mode);
}

}  // extern "C"
