// What the layer has handed out and not had back, read from the handle
// table, and the reset that takes back what a test left.
#include "objects.h"
#include "test_control.h"

namespace oglw::plat {
namespace {

// A window's device context lives and dies with its window; only the
// screen's are the program's to release.
bool IsScreenDC(const Object& object) {
    return object.kind == ObjectKind::DeviceContext &&
           static_cast<const DeviceContextObject&>(object).window == nullptr;
}

// The files and GDI objects: what a program gives back by their handles,
// and what a fresh desktop takes back from a test that did not.
bool ReleasedByProgram(const Object& object) {
    switch (object.kind) {
        case ObjectKind::File:
        case ObjectKind::Brush:
        case ObjectKind::Font:
            return true;
        case ObjectKind::DeviceContext:
            return IsScreenDC(object);
        default:
            return false;
    }
}

}  // namespace

ObjectCounts testctl::LiveObjects() {
    ObjectCounts counts;
    for (const Object* object : RegisteredObjects()) {
        switch (object->kind) {
            case ObjectKind::File:
                ++counts.kernelHandles;
                break;
            case ObjectKind::Brush:
            case ObjectKind::Font:
                ++counts.gdiObjects;
                break;
            case ObjectKind::DeviceContext:
                if (IsScreenDC(*object)) ++counts.gdiObjects;
                break;
            case ObjectKind::Window:
                ++counts.windows;
                break;
            case ObjectKind::RenderContext:
                ++counts.renderingContexts;
                break;
            case ObjectKind::DirectInput:
            case ObjectKind::DirectInputDevice:
                ++counts.directInputObjects;
                break;
        }
    }
    return counts;
}

void testctl::ResetHandles() {
    for (Object* object : RegisteredObjects()) {
        if (!ReleasedByProgram(*object)) continue;
        UnregisterObject(object);
        delete object;
    }
}

}  // namespace oglw::plat
