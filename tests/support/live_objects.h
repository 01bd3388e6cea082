// What a program left behind on the headless desktop, as a failed
// expectation prints it.
#pragma once

#include <ostream>

#include <oglw/headless/headless.h>

namespace oglw::plat {

// Found by the printer through the record's own namespace.
// "{files 0, GDI 1, windows 0, contexts 0, DirectInput 0}".
void PrintTo(const ObjectCounts& counts, std::ostream* out);

}  // namespace oglw::plat
