// The normalisation cube map and normal maps.
#include <oglw/image/generated_textures.h>

#include <cmath>
#include <cstdint>

#include <oglw/image/image.h>

namespace {

// One component already in 0..1 as a byte, rounded half to even. The
// scaling is done in double precision: in float, 0.9f * 255 lands on 229.5
// exactly and would round to 230. Out-of-range values (including NaN from a
// degenerate input) are held to the byte's range.
BYTE UnitToByte(double unit) {
    double v = std::nearbyint(unit * 255.0);
    if (!(v >= 0.0)) return 0;
    if (v > 255.0) return 255;
    return BYTE(v);
}

// -1..1 onto 0..255.
BYTE SignedToByte(double c) {
    return UnitToByte((c + 1.0) / 2.0);
}

uint32_t PixelOf(BYTE r, BYTE g, BYTE b) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | 0xFF000000u;
}

// Bytes for an n x n block of 32-bit pixels, or 0 when that cannot be
// expressed.
SIZE_T BlockBytes(uint64_t n) {
    if (n > 0 && n > (UINT64_MAX / 4) / n) return 0;
    return SIZE_T(n * n * 4);
}

// The unnormalised direction of texel (row r, column c), both measured from
// the face's centre, for face block f.
Vec3 FaceDirection(int f, float h, float r, float c) {
    switch (f) {
        case 0:
            return Vec3{h, r, -c};
        case 1:
            return Vec3{-h, r, c};
        case 2:
            return Vec3{c, -h, r};
        case 3:
            return Vec3{c, h, -r};
        case 4:
            return Vec3{c, r, h};
        default:
            return Vec3{-c, r, -h};
    }
}

}  // namespace

BYTE* PackDirection(Vec3* v, BYTE* out) {
    Vec3NormalizeTo01(v);
    out[0] = UnitToByte(v->x);
    out[1] = UnitToByte(v->y);
    out[2] = UnitToByte(v->z);
    out[3] = 255;
    return out + 4;
}

GLuint CreateNormalizationCubeMap(uint32_t n) {
    // CreateCubeMapTexture takes a signed side.
    const SIZE_T bytes = BlockBytes(n);
    if (n > uint32_t(INT32_MAX) || (n > 0 && bytes == 0)) return 0;

    uint32_t* faces[6] = {};
    bool allocated = true;
    for (int f = 0; f < 6 && allocated; ++f) {
        faces[f] = static_cast<uint32_t*>(GlobalAlloc(GMEM_ZEROINIT, bytes));
        allocated = faces[f] != nullptr;
    }

    GLuint name = 0;
    if (allocated) {
        const float h = float(n) * 0.5f;
        for (int f = 0; f < 6; ++f) {
            BYTE* out = reinterpret_cast<BYTE*>(faces[f]);
            for (uint32_t i = 0; i < n; ++i) {
                for (uint32_t j = 0; j < n; ++j) {
                    Vec3 d = FaceDirection(f, h, (float(i) + 0.5f) - h, (float(j) + 0.5f) - h);
                    out = PackDirection(&d, out);
                }
            }
        }
        const void* blocks[6] = {faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]};
        name = CreateCubeMapTexture(blocks, int32_t(n), 1, GL_RGBA, GL_RGBA);
    }
    for (uint32_t* face : faces) {
        if (face) GlobalFree(face);
    }
    return name;
}

float HeightAt(const uint32_t* heights, int32_t x, int32_t y, int32_t n) {
    const BYTE* texel = reinterpret_cast<const BYTE*>(heights + (ptrdiff_t(x) + ptrdiff_t(y) * n));
    return float(texel[0]);
}

uint32_t* CreateNormalMap(const uint32_t* heights, int32_t n, float bumpZ) {
    if (n <= 0) return nullptr;
    auto* block = static_cast<uint32_t*>(GlobalAlloc(GMEM_ZEROINIT, BlockBytes(uint64_t(n))));
    if (!block) return nullptr;

    auto H = [&](int32_t a, int32_t b) { return HeightAt(heights, a, b, n) / 255.0f; };
    uint32_t* out = block;
    for (int32_t y = 0; y < n; ++y) {
        const int32_t ym = (y - 1 + n) % n, yp = (y + 1) % n;
        for (int32_t x = 0; x < n; ++x) {
            const int32_t xm = (x - 1 + n) % n, xp = (x + 1) % n;
            // Sobel weights 1, 2, 1. Each height is a float with a 24-bit
            // mantissa and at most eight bits of exponent range, so these sums
            // are exact in double: flat ground gives exactly 0 whatever the
            // order, where float partial sums would leave a residue of either
            // sign and tip flat normals off 128.
            double gy = -H(xm, yp);
            gy -= 2.0 * H(x, yp);
            gy -= H(xp, yp);
            gy += H(xm, ym);
            gy += 2.0 * H(x, ym);
            gy += H(xp, ym);
            double gx = -H(xm, ym);
            gx -= 2.0 * H(xm, y);
            gx -= H(xm, yp);
            gx += H(xp, ym);
            gx += 2.0 * H(xp, y);
            gx += H(xp, yp);

            const float nx = float(-gx), ny = float(-gy), nz = bumpZ;
            const float lengthSquared = nx * nx + ny * ny + nz * nz;
            if (!(lengthSquared > 0.0f)) {
                *out++ = PixelOf(128, 128, 255);
                continue;
            }
            const float k = 1.0f / std::sqrt(lengthSquared);
            *out++ = PixelOf(SignedToByte(nx * k), SignedToByte(ny * k), SignedToByte(nz * k));
        }
    }
    return block;
}
