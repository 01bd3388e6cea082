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

}  // namespace

testctl::ObjectCounts testctl::LiveObjects() {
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
        const bool taken = object->kind == ObjectKind::File || object->kind == ObjectKind::Brush ||
                           object->kind == ObjectKind::Font || IsScreenDC(*object);
        if (!taken) continue;
        UnregisterObject(object);
        delete object;
    }
}

}  // namespace oglw::plat
