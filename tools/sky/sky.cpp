/*
 * Paints a sky panorama pixel by pixel from a palette and hashed noise. MakeSky turns each pixel
 * into a direction, Shade layers gradient, glow, stars, clouds and disk for that direction, and
 * ToByte packs the result. Nothing is kept between pixels, so a colour depends only on the kind of
 * sky and the direction.
 */
#include "sky.h"

#include <algorithm>
#include <cmath>

namespace ph::sky {
namespace {

constexpr float kPi = 3.14159265358979f;

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Mix(V3 a, V3 b, float t) { return a + (b + a * -1.f) * t; }

float Clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }
float Smooth(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

// Direction of azimuth and elevation in degrees, the panorama's own convention.
V3 Direction(float azimuthDeg, float elevationDeg) {
    // Azimuth 0 looks along +z and 90 along +x; elevation 90 is straight up (+y). The result has
    // unit length, which the dot products in Shade rely on.
    const float az = azimuthDeg * kPi / 180.f, el = elevationDeg * kPi / 180.f;
    return {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
}

uint32_t Hash(int x, int y, int z) {
    // Cast to unsigned first, because cells have negative coordinates too and unsigned
    // multiplication wraps in a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 static_cast<uint32_t>(z) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// Keeps 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both ends
// included.
float Hash01(int x, int y, int z) { return static_cast<float>(Hash(x, y, z) & 0xffffffu) / 16777215.f; }

// Value noise in 3D: sampling it on directions leaves no seam where u wraps.
float Noise(V3 p) {
    // Floor, not a plain cast: a cast truncates towards zero and would put -0.5 and 0.5 into the
    // same cell.
    const int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y)),
              iz = static_cast<int>(std::floor(p.z));
    const float fx = p.x - ix, fy = p.y - iy, fz = p.z - iz;
    // Eased weights have zero slope at the cell borders, so the lattice does not show as creases.
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy), uz = fz * fz * (3 - 2 * fz);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float x00 = lerp(Hash01(ix, iy, iz), Hash01(ix + 1, iy, iz), ux);
    const float x10 = lerp(Hash01(ix, iy + 1, iz), Hash01(ix + 1, iy + 1, iz), ux);
    const float x01 = lerp(Hash01(ix, iy, iz + 1), Hash01(ix + 1, iy, iz + 1), ux);
    const float x11 = lerp(Hash01(ix, iy + 1, iz + 1), Hash01(ix + 1, iy + 1, iz + 1), ux);
    return lerp(lerp(x00, x10, uy), lerp(x01, x11, uy), uz);
}

// Dividing by the summed weights keeps the result in 0..1 whatever the number of octaves: five add
// up to 0.96875. At least one octave is needed, or this is 0 / 0.
float Fbm(V3 p, int octaves) {
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(p) * amp;
        norm += amp;
        amp *= 0.5f;
        // The factor just off 2 and the shift keep the lattices of successive octaves from lining
        // up.
        p = p * 2.03f + V3{17.1f, 3.7f, 9.3f};
    }
    return sum / norm;
}

// PaletteFor fills this by position, so a change in the order of the fields must be made in each
// of its lists as well.
struct Palette {
    V3 zenith, horizon, ground;
    V3 sunDir, sunColor;
    float sunDisk;    // cosine of the disk's angular radius
    float glowPower;  // tightness of the halo
    float glowStrength;
    V3 cloudLit, cloudShade;
    float cloudCover;  // 0..1, how much of the sky the clouds take
    bool stars;
    V3 moonDir;
};

Palette PaletteFor(SkyKind kind) {
    switch (kind) {
        case SkyKind::Day:
            // The sun stands where the house's directional light comes from.
            return {{0.17f, 0.38f, 0.78f},
                    {0.68f, 0.82f, 0.95f},
                    {0.45f, 0.50f, 0.42f},
                    Direction(210.f, 50.f),
                    {1.f, 0.96f, 0.86f},
                    0.99995f,
                    48.f,
                    0.55f,
                    {0.98f, 0.98f, 0.99f},
                    {0.74f, 0.78f, 0.85f},
                    0.5f,
                    false,
                    {0, -1, 0}};
        // A sun 4 degrees up with a low glow power of 10, against 48 by day, spreads the halo
        // widely over the horizon.
        case SkyKind::Dusk:
            return {{0.14f, 0.15f, 0.36f},
                    {1.f, 0.56f, 0.30f},
                    {0.25f, 0.20f, 0.22f},
                    Direction(250.f, 4.f),
                    {1.f, 0.62f, 0.30f},
                    0.99992f,
                    10.f,
                    0.9f,
                    {1.f, 0.66f, 0.52f},
                    {0.42f, 0.30f, 0.42f},
                    0.42f,
                    false,
                    {0, -1, 0}};
        // Sun and moon share one direction, so the sun's halo becomes the glow around the moon.
        // The default label also gives unlisted kinds a palette.
        case SkyKind::Night:
        default:
            return {{0.01f, 0.015f, 0.05f},
                    {0.05f, 0.08f, 0.16f},
                    {0.02f, 0.025f, 0.03f},
                    Direction(120.f, 35.f),
                    {0.85f, 0.88f, 1.f},
                    0.99985f,
                    200.f,
                    0.25f,
                    {0.16f, 0.18f, 0.26f},
                    {0.05f, 0.06f, 0.10f},
                    0.35f,
                    true,
                    Direction(120.f, 35.f)};
    }
}

// The layers are painted in order and later ones cover earlier ones: clouds hide stars, and the
// disk comes last, on top of the clouds.
V3 Shade(const Palette& p, V3 dir) {
    const float up = dir.y;
    V3 c;
    if (up >= 0.f) {
        // An exponent below 1 leaves the horizon colour quickly: at up = 0.1 the mix is already
        // 0.28 of the way to the zenith.
        c = Mix(p.horizon, p.zenith, std::pow(up, 0.55f));
    } else {
        // Below the horizon: a hazy band that settles into the ground colour.
        c = Mix(p.horizon * 0.85f, p.ground, Smooth(0.f, 0.2f, -up));
    }

    const float toSun = Dot(dir, p.sunDir);
    // The palettes' glow powers and the 4 below are even, so a negative dot product would give a
    // second glow opposite the sun.
    if (toSun > 0.f) {
        const float halo = std::pow(toSun, p.glowPower) * p.glowStrength + std::pow(toSun, 4.f) * 0.12f;
        c = c + p.sunColor * (halo * Smooth(-0.15f, 0.05f, up));
    }

    if (p.stars && up > 0.f) {
        // Cuts the unit sphere into cells 1/320 wide; each direction within a cell gets the same
        // hash, so a star fills its cell evenly.
        const float k = 320.f;
        const int cx = static_cast<int>(std::floor(dir.x * k)), cy = static_cast<int>(std::floor(dir.y * k)),
                  cz = static_cast<int>(std::floor(dir.z * k));
        const float h = Hash01(cx, cy, cz);
        // About 0.6 % of the cells pass. The excess over the threshold is stretched to 0..1 and
        // sets the brightness between 0.35 and 1.
        if (h > 0.994f) {
            const float bright = (h - 0.994f) / 0.006f;
            c = c + V3{0.9f, 0.92f, 1.f} * (0.35f + 0.65f * bright) * Smooth(0.02f, 0.2f, up);
        }
    }

    if (up > 0.f) {
        // Clouds on a flat layer overhead, seen in perspective, thinning towards the horizon.
        const float h = up + 0.12f;
        // Dividing by the height projects the direction onto the flat layer. The added 0.12 keeps
        // the divisor well above zero at the horizon.
        const V3 q{dir.x / h * 1.6f, 0.f, dir.z / h * 1.6f};
        const float n = Fbm(q + V3{0.f, 5.3f, 0.f}, 5);
        // With a cloudCover of 0.5, clouds begin where the noise passes 0.5 and are full from
        // 0.72.
        const float cover =
            Smooth(1.f - p.cloudCover, 1.f - p.cloudCover + 0.22f, n) * Smooth(0.0f, 0.18f, up);
        const float relief = Clamp01((Fbm(q * 2.f + V3{3.f, 1.f, 7.f}, 3) - 0.3f) * 1.6f);
        const V3 cloud = Mix(p.cloudShade, p.cloudLit, relief);
        c = Mix(c, cloud, cover * 0.92f);
    }

    if (p.stars) {
        const float toMoon = Dot(dir, p.moonDir);
        // This cosine is an angular radius of about 1.6 degrees, against about 0.57 for the day's
        // sun.
        if (toMoon > 0.9996f) {
            // A full moon with a few darker seas.
            const float seas = Fbm(dir * 90.f, 3);
            c = V3{0.92f, 0.92f, 0.86f} * (0.8f + 0.25f * seas);
        }
    } else if (toSun > p.sunDisk) {
        // May exceed 1; ToByte clamps it.
        c = V3{1.f, 1.f, 0.97f} + p.sunColor * 0.2f;
    }
    return c;
}

// The clamp must come before the power, which is undefined for negative bases here. An input of
// 0.05 becomes 17 instead of 13.
uint8_t ToByte(float v) {
    // Gamma-ish lift so that the dark skies keep their gradient in 8 bits.
    return static_cast<uint8_t>(std::lround(std::pow(Clamp01(v), 1.f / 1.1f) * 255.f));
}

}  // namespace

SkyImage MakeSky(SkyKind kind, int width, int height) {
    SkyImage img;
    img.width = width;
    img.height = height;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    img.rgb.resize(static_cast<size_t>(width) * height * 3);
    const Palette p = PaletteFor(kind);
    for (int row = 0; row < height; ++row) {
        // The half steps sample pixel centres: with 512 rows the first lies at 89.8 degrees, just
        // short of the pole.
        const float v = 1.f - (row + 0.5f) / height;  // the top row is the zenith
        const float elevation = (v - 0.5f) * 180.f;
        for (int col = 0; col < width; ++col) {
            const float azimuth = (col + 0.5f) / width * 360.f;
            const V3 c = Shade(p, Direction(azimuth, elevation));
            uint8_t* px = &img.rgb[(static_cast<size_t>(row) * width + col) * 3];
            px[0] = ToByte(c.x);
            px[1] = ToByte(c.y);
            px[2] = ToByte(c.z);
        }
    }
    return img;
}

}  // namespace ph::sky
