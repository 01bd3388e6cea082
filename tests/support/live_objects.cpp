// How the counts of live objects print in a failed expectation.
#include "support/live_objects.h"

namespace oglw::plat {

void PrintTo(const ObjectCounts& counts, std::ostream* out) {
    *out << "{files " << counts.kernelHandles << ", GDI " << counts.gdiObjects << ", windows " << counts.windows
         << ", contexts " << counts.renderingContexts << ", DirectInput " << counts.directInputObjects << "}";
}

}  // namespace oglw::plat
