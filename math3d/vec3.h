// Arithmetic on three-component single-precision vectors.
//
// Every vector is passed by pointer and results are stored as 32-bit floats.
// Vec3Subtract, Vec3Add, Vec3Normalize and TriangleNormal accept a
// destination that is also a source; Vec3Cross does not (it writes dst.x
// before it reads the sources for y and z).
#pragma once

#include <cstdint>

struct Vec3 {
    float x;
    float y;
    float z;
};

// Degrees to radians as the rotations use it: the float 0.0174532 (bits
// 0x3C8EFA03), a little smaller than pi / 180, so a quarter turn is
// 1.5707879 radians.
inline constexpr float DegreesToRadians = 0.0174532f;

// The operations that return a vector return the destination they were
// given (v for those working in place), so calls chain.

// dst = a - b.
Vec3* Vec3Subtract(Vec3* dst, const Vec3* a, const Vec3* b);
// dst = a + b.
Vec3* Vec3Add(Vec3* dst, const Vec3* a, const Vec3* b);
// dst = src.
void Vec3Copy(Vec3* dst, const Vec3* src);
// v = v x s, in place.
Vec3* Vec3Scale(Vec3* v, float s);
// a.x b.x + a.y b.y + a.z b.z.
float Vec3Dot(const Vec3* a, const Vec3* b);
// The square root of Vec3Dot(v, v).
float Vec3Length(const Vec3* v);
// dst = src / |src|; a vector whose length rounds to 0 gives the zero
// vector.
void Vec3Normalize(Vec3* dst, const Vec3* src);
// Normalises in place and maps each component c to c * 0.5 + 0.5, ready for
// a colour channel; the zero vector becomes (0.5, 0.5, 0.5).
Vec3* Vec3NormalizeTo01(Vec3* v);
// Rotations in place by an angle in degrees. Y and Z turn counter-clockwise
// seen from the positive end of their axis; X turns the other way (+y
// toward -z).
Vec3* Vec3RotateX(Vec3* v, float degrees);
Vec3* Vec3RotateY(Vec3* v, float degrees);
Vec3* Vec3RotateZ(Vec3* v, float degrees);
// dst = a x b; dst must be neither a nor b.
Vec3* Vec3Cross(Vec3* dst, const Vec3* a, const Vec3* b);
// (p1 - p0) x (p2 - p0), not normalised: its length is twice the area.
Vec3* TriangleNormal(Vec3* dst, const Vec3* p0, const Vec3* p1, const Vec3* p2);
