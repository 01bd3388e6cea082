// The handle table: every handle the layer gives out, by kind.
#include "objects.h"

#include <unordered_map>

namespace oglw::plat {
namespace {

std::unordered_map<const void*, Object*>& Table() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& table = *new std::unordered_map<const void*, Object*>;
    return table;
}

}  // namespace

void* RegisterObject(Object* object) {
    Table()[object] = object;
    return object;
}

void UnregisterObject(const void* handle) {
    Table().erase(handle);
}

Object* LookupObject(const void* handle, ObjectKind kind) {
    if (!handle) return nullptr;
    auto it = Table().find(handle);
    if (it == Table().end() || it->second->kind != kind) return nullptr;
    return it->second;
}

std::vector<Object*> RegisteredObjects() {
    std::vector<Object*> objects;
    objects.reserve(Table().size());
    for (const auto& entry : Table()) objects.push_back(entry.second);
    return objects;
}

}  // namespace oglw::plat
