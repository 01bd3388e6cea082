// Which GL entry points a context really offers. Loaders hand out an address
// for any name at all (GLVND answers every "gl" name with a dispatch stub),
// so an extension's entry point is offered only when the driver lists the
// extension, as wglGetProcAddress answers null for what the driver lacks.
#pragma once

#include <string_view>

namespace oglw::plat {

// Whether the current context offers the GL entry point `name`: core names
// always; an extension's name when its extension, or for names not known
// here some extension of its vendor, is in GL_EXTENSIONS.
bool ContextOffersEntryPoint(std::string_view name);

}  // namespace oglw::plat
