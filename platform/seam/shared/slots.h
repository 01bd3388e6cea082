// How a backend fills its table. Each backend keeps its own window and
// context records (x11::Toplevel, wayland::Context, ...), and the seam's
// NativeWindow and NativeContext are those records in disguise, so that no
// two backends in one program define one type. `Slot<fn>` is the backend
// function `fn` as the table holds it: the same parameters and result, with
// the backend's own window and context pointers shown to the core as the
// seam's. A table then reads, slot by slot:
//
//     .show_window = Slot<ShowWindow>,
//
// and a function of the wrong kind for its slot does not compile.
#pragma once

#include <type_traits>

#include "backend.h"

namespace oglw::plat {

// What a parameter or result type is at the seam: itself, unless a backend
// says its type is one of the seam's opaque ones (DisguisedAs, below).
template <class T>
struct Disguise {
    using Seam = T;
    static T Own(T value) { return value; }
    static T ToSeam(T value) { return value; }
};
template <>
struct Disguise<void> {
    using Seam = void;
};

// A backend's `Own` pointer that the core sees as a `SeamType` pointer. A
// backend declares its two: template <> struct Disguise<x11::Toplevel*> :
// DisguisedAs<x11::Toplevel*, NativeWindow*> {};
template <class Own_, class SeamType>
struct DisguisedAs {
    using Seam = SeamType;
    static Own_ Own(Seam value) { return reinterpret_cast<Own_>(value); }
    static Seam ToSeam(Own_ value) { return reinterpret_cast<Seam>(value); }
};

template <auto fn, class = decltype(fn)>
struct SlotOf;

template <auto fn, class R, class... Args>
struct SlotOf<fn, R (*)(Args...)> {
    static typename Disguise<R>::Seam Call(typename Disguise<Args>::Seam... args) {
        if constexpr (std::is_void_v<R>)
            fn(Disguise<Args>::Own(args)...);
        else
            return Disguise<R>::ToSeam(fn(Disguise<Args>::Own(args)...));
    }
};

template <auto fn>
constexpr auto Slot = &SlotOf<fn>::Call;

}  // namespace oglw::plat
