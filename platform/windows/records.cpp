// The records the framework fills for the system have the sizes it was
// designed with: in the 32-bit build, those of 32-bit Windows; in the 64-bit
// build the records holding pointers grow as they do on every 64-bit target
// (our own platform layer's among them).
#include <windows.h>

#include <cstddef>

#include <oglw/dinput.h>

namespace {

// <oglw/dinput.h> hands over to the system's <dinput.h>: never the Linux
// platform layer's, which declares no header version.
static_assert(DIRECTINPUT_HEADER_VERSION == 0x0800 && DIRECTINPUT_VERSION == 0x0800);

constexpr bool k32Bit = sizeof(void*) == 4;

static_assert(sizeof(WNDCLASSEXA) == (k32Bit ? 48 : 80));
static_assert(sizeof(MSG) == (k32Bit ? 28 : 48));
static_assert(sizeof(DIDATAFORMAT) == (k32Bit ? 24 : 32));
static_assert(sizeof(DIOBJECTDATAFORMAT) == (k32Bit ? 16 : 24));
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
// The system's DEVMODEA carries the two panning fields after the 148 bytes
// the framework fills and names in dmSize; Windows reads no further than
// dmSize says.
static_assert(offsetof(DEVMODEA, dmPanningWidth) == 148);
static_assert(sizeof(DLGTEMPLATE) == 18);

}  // namespace
