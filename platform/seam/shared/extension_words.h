// The words of an extension string (GL_EXTENSIONS, the GLX and WGL lists):
// whether a list names an extension, and the vendor an entry point's name
// carries. Shared by the core's wglGetProcAddress and the backends that ask
// their own display system's list.
#pragma once

#include <string_view>

namespace oglw::plat {

// Whether the space-separated `list` holds `word` as a whole entry.
bool HasWord(const char* list, std::string_view word);
// The vendor suffix of an extension's entry point ("ARB", "EXT", ...);
// empty for a core name.
std::string_view VendorSuffix(std::string_view name);

}  // namespace oglw::plat
