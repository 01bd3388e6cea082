// Handles and the objects behind them.
//
// Every Win32 handle the layer gives out is the address of an Object that is
// registered in one table, so a stale or forged handle is refused instead of
// being followed: Lookup answers null for anything not registered, or
// registered as another kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <oglw/win32.h>

namespace oglw::plat {

enum class ObjectKind : uint8_t {
    Window,
    DeviceContext,
    Brush,
    Font,
    RenderContext,
    File,
    DirectInput,
    DirectInputDevice,
};

struct Object {
    explicit Object(ObjectKind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const ObjectKind kind;
};

// Registers `object` and returns it as a handle value; the table does not own it.
void* RegisterObject(Object* object);
// Removes a handle from the table; later lookups of it answer null.
void UnregisterObject(const void* handle);
// The object behind `handle` when it is registered with `kind`, else null.
Object* LookupObject(const void* handle, ObjectKind kind);
// Every registered object, in no particular order: what the layer has given
// out and not yet had back.
std::vector<Object*> RegisteredObjects();

template <class T>
T* Lookup(const void* handle) {
    return static_cast<T*>(LookupObject(handle, T::Kind));
}

// GDI objects shared by the window, font and WGL parts of the core.
struct BrushObject final : Object {
    static constexpr ObjectKind Kind = ObjectKind::Brush;
    BrushObject() : Object(Kind) {}
    LOGBRUSH brush{};
};

struct FontObject final : Object {
    static constexpr ObjectKind Kind = ObjectKind::Font;
    FontObject() : Object(Kind) {}
    int height = 0;  // negative: em height in pixels; positive: cell height
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    DWORD italic = 0, underline = 0, strikeOut = 0;
    DWORD charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string face;
};

struct DeviceContextObject final : Object {
    static constexpr ObjectKind Kind = ObjectKind::DeviceContext;
    DeviceContextObject() : Object(Kind) {}
    HWND window = nullptr;   // null for the screen's device context
    HFONT font = nullptr;    // the font selected with SelectObject
    HBRUSH brush = nullptr;  // the brush selected with SelectObject
};

}  // namespace oglw::plat
