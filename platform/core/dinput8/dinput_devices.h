// DirectInput's system keyboard and mouse inside the core: the device
// objects' shared bookkeeping, the standard data formats they accept, and
// what a test decided about them (which devices exist, results queued for
// single calls; set through the test-control header).
#pragma once

#include <cstdint>
#include <type_traits>

#include <oglw/dinput.h>
#include "objects.h"
#include "test_control.h"

namespace oglw::plat::dinput {

// IUnknown's interface identifier, which every object answers to.
extern const GUID kIUnknownIid;
bool SameGuid(const GUID& a, const GUID& b);

// IUnknown's three methods for an object of one interface, whose identifier
// is `iid`: it answers to that and to IUnknown, and deletes itself when its
// last reference goes. From its making to then it stands in the handle
// table, so what a program has not released can be counted.
template <class Interface, const GUID& iid>
class Unknown : public Interface {
public:
    Unknown() = default;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    HRESULT QueryInterface(REFIID asked, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!SameGuid(asked, kIUnknownIid) && !SameGuid(asked, iid)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }

    ULONG AddRef() override { return ++refs_; }

    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~Unknown() = default;

private:
    static constexpr ObjectKind kKind =
        std::is_same_v<Interface, IDirectInput8A> ? ObjectKind::DirectInput : ObjectKind::DirectInputDevice;

    // The object's entry in the handle table, for as long as the object lives.
    struct Entry final : Object {
        Entry() : Object(kKind) { RegisterObject(this); }
        ~Entry() override { UnregisterObject(this); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };

    Entry entry_;
    ULONG refs_ = 1;
};

// Makes a system device of `kind` with one reference; null when the device
// is absent from this desktop.
IDirectInputDevice8A* CreateSystemDevice(InputDevice kind);

// Whether `format` holds, field by field and object by object, the standard
// data format of `kind` (what a program copies from c_dfDIKeyboard or
// c_dfDIMouse). The address of the format does not matter.
bool IsStandardFormat(InputDevice kind, const DIDATAFORMAT& format);

// -- what a test decided -----------------------------------------------------
// Both devices exist until a test says otherwise.
bool DevicePresent(InputDevice kind);
// Takes the next answer queued for `call`; false when none is queued.
bool TakeQueuedResult(InputDevice kind, DeviceCall call, HRESULT* result);
// Every live device forgets the keys, buttons and movement it gathered.
void DropGatheredInput();

}  // namespace oglw::plat::dinput
