// Vector arithmetic.
#include <oglw/math3d/vec3.h>

#include <cmath>

static_assert(sizeof(Vec3) == 12, "Vec3 is three packed 32-bit floats");

Vec3* Vec3Subtract(Vec3* dst, const Vec3* a, const Vec3* b) {
    dst->x = a->x - b->x;
    dst->y = a->y - b->y;
    dst->z = a->z - b->z;
    return dst;
}

Vec3* Vec3Add(Vec3* dst, const Vec3* a, const Vec3* b) {
    dst->x = a->x + b->x;
    dst->y = a->y + b->y;
    dst->z = a->z + b->z;
    return dst;
}

void Vec3Copy(Vec3* dst, const Vec3* src) {
    dst->x = src->x;
    dst->y = src->y;
    dst->z = src->z;
}

Vec3* Vec3Scale(Vec3* v, float s) {
    v->x *= s;
    v->y *= s;
    v->z *= s;
    return v;
}

float Vec3Dot(const Vec3* a, const Vec3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float Vec3Length(const Vec3* v) {
    return std::sqrt(Vec3Dot(v, v));
}

void Vec3Normalize(Vec3* dst, const Vec3* src) {
    const float len = std::sqrt(Vec3Dot(src, src));
    if (len == 0.0f) {
        *dst = Vec3{0.0f, 0.0f, 0.0f};
        return;
    }
    dst->x = src->x / len;
    dst->y = src->y / len;
    dst->z = src->z / len;
}

Vec3* Vec3NormalizeTo01(Vec3* v) {
    Vec3Normalize(v, v);
    v->x = v->x * 0.5f + 0.5f;
    v->y = v->y * 0.5f + 0.5f;
    v->z = v->z * 0.5f + 0.5f;
    return v;
}

namespace {

struct Turn {
    float c;
    float s;
};

// cos and sin of the angle, each rounded to a float as the rotations use them.
Turn TurnOf(float degrees) {
    const double theta = double(degrees) * double(DegreesToRadians);
    return Turn{float(std::cos(theta)), float(std::sin(theta))};
}

}  // namespace

Vec3* Vec3RotateX(Vec3* v, float degrees) {
    const Turn t = TurnOf(degrees);
    const float y = v->y, z = v->z;
    v->y = y * t.c + z * t.s;
    v->z = z * t.c - y * t.s;
    return v;
}

Vec3* Vec3RotateY(Vec3* v, float degrees) {
    const Turn t = TurnOf(degrees);
    const float x = v->x, z = v->z;
    v->x = x * t.c + z * t.s;
    v->z = z * t.c - x * t.s;
    return v;
}

Vec3* Vec3RotateZ(Vec3* v, float degrees) {
    const Turn t = TurnOf(degrees);
    const float x = v->x, y = v->y;
    v->x = x * t.c - y * t.s;
    v->y = y * t.c + x * t.s;
    return v;
}

Vec3* Vec3Cross(Vec3* dst, const Vec3* a, const Vec3* b) {
    dst->x = a->y * b->z - a->z * b->y;
    dst->y = a->z * b->x - a->x * b->z;
    dst->z = a->x * b->y - a->y * b->x;
    return dst;
}

Vec3* TriangleNormal(Vec3* dst, const Vec3* p0, const Vec3* p1, const Vec3* p2) {
    Vec3 e1, e2;
    Vec3Subtract(&e1, p1, p0);
    Vec3Subtract(&e2, p2, p0);
    return Vec3Cross(dst, &e1, &e2);
}
