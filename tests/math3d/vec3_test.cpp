// Vector arithmetic: worked values, the rotations' fixed constant and the
// aliasing the operations allow.
#include <oglw/math3d/vec3.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

void ExpectNear(const Vec3& v, Vec3 want, float tolerance) {
    EXPECT_NEAR(v.x, want.x, tolerance);
    EXPECT_NEAR(v.y, want.y, tolerance);
    EXPECT_NEAR(v.z, want.z, tolerance);
}

TEST(Vec3, DegreesToRadiansIsTheFixedFloat) {
    EXPECT_EQ(std::bit_cast<uint32_t>(DegreesToRadians), 0x3C8EFA03u);
}

TEST(Vec3, Normalize) {
    struct Case {
        Vec3 in, unit, mapped;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}, {0.8f, 0.9f, 0.5f}},
        {{0, 0, -2}, {0, 0, -1}, {0.5f, 0.5f, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        // The squared length underflows to 0 in single precision: still no
        // division by zero.
        {{1e-30f, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vec3 unit{9, 9, 9};
        Vec3Normalize(&unit, &c.in);
        ExpectNear(unit, c.unit, 1e-7f);
        Vec3 v = c.in;
        EXPECT_EQ(Vec3NormalizeTo01(&v), &v);
        ExpectNear(v, c.mapped, 1e-7f);
    }
    // Source and destination may be the same vector.
    Vec3 v{3, 4, 0};
    Vec3Normalize(&v, &v);
    ExpectNear(v, {0.6f, 0.8f, 0}, 1e-7f);
}

// A quarter turn is 1.5707879 radians, not pi / 2: the component that should
// vanish keeps about 8.394e-6 (pi / 180 would leave under 1e-7).
TEST(Vec3, RotationsUseTheFixedConstant) {
    constexpr float e90 = 8.3940713e-6f;
    constexpr float s180 = 1.6788143e-5f;  // sin of the half turn
    using Rotate = Vec3* (*)(Vec3*, float);
    struct Case {
        const char* name;
        Rotate rotate;
        Vec3 in;
        float degrees;
        Vec3 want;
    };
    const Case cases[] = {
        {"Z 90", Vec3RotateZ, {1, 0, 0}, 90, {e90, 1, 0}},
        {"Y 90", Vec3RotateY, {0, 0, 1}, 90, {1, 0, e90}},
        {"X 90 takes +y toward -z", Vec3RotateX, {0, 1, 0}, 90, {0, e90, -1}},
        {"X 180", Vec3RotateX, {1, 2, 3}, 180, {1, -2 + 3 * s180, -3 - 2 * s180}},
        {"Z -90", Vec3RotateZ, {0, 1, 0}, -90, {1, e90, 0}},
        {"Y 0", Vec3RotateY, {1, 2, 3}, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 v = c.in;
        EXPECT_EQ(c.rotate(&v, c.degrees), &v);
        ExpectNear(v, c.want, 3e-7f);
    }
    Vec3 v{1, 0, 0};
    Vec3RotateZ(&v, 90);
    EXPECT_GT(v.x, 8.39e-6f);
    EXPECT_LT(v.x, 8.40e-6f);
}

TEST(Vec3, SumDifferenceScaleAndProducts) {
    const Vec3 a{1, 2, 3}, b{4, -5, 6};
    Vec3 d;
    EXPECT_EQ(Vec3Subtract(&d, &a, &b), &d);
    ExpectNear(d, {-3, 7, -3}, 0);
    EXPECT_EQ(Vec3Add(&d, &a, &b), &d);
    ExpectNear(d, {5, -3, 9}, 0);
    Vec3Copy(&d, &b);
    ExpectNear(*Vec3Scale(&d, -0.5f), {-2, 2.5f, -3}, 0);
    EXPECT_FLOAT_EQ(Vec3Dot(&a, &b), 12.0f);
    const Vec3 v345{3, 4, 0};
    EXPECT_FLOAT_EQ(Vec3Length(&v345), 5.0f);
    const Vec3 x{1, 0, 0}, y{0, 1, 0};
    ExpectNear(*Vec3Cross(&d, &x, &y), {0, 0, 1}, 0);
    ExpectNear(*Vec3Cross(&d, &a, &b), {27, 6, -13}, 0);
}

TEST(Vec3, SumAndDifferenceAcceptTheirSourceAsDestination) {
    Vec3 v{1.5f, -2, 3};
    Vec3Subtract(&v, &v, &v);
    ExpectNear(v, {0, 0, 0}, 0);
    v = {1.5f, -2, 3};
    Vec3Add(&v, &v, &v);
    ExpectNear(v, {3, -4, 6}, 0);
}

TEST(Vec3, TriangleNormal) {
    Vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    Vec3 n;
    EXPECT_EQ(TriangleNormal(&n, &p0, &p1, &p2), &n);
    ExpectNear(n, {0, 0, 1}, 0);
    // Clockwise seen from +z: the normal points away; its length is twice the area.
    const Vec3 q0{1, 1, 5}, q1{1, 4, 5}, q2{3, 1, 5};
    ExpectNear(*TriangleNormal(&n, &q0, &q1, &q2), {0, 0, -6}, 0);
    // The destination may be one of the corners.
    TriangleNormal(&p0, &p0, &p1, &p2);
    ExpectNear(p0, {0, 0, 1}, 0);
}

}  // namespace
