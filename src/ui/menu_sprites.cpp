/*
 * Paints the four switch faces in code and registers them as 64 x 64 RGBA sprites. Speaker and
 * Note only answer whether a point lies inside the drawing; Draw asks that question 16 times per
 * pixel and turns the hit counts into colour and alpha. The on and off faces share one shape test,
 * the off one with a bar laid over it. Coordinates are pixels, with y growing downward.
 */
#include "ui/menu_sprites.h"

#include "platform/ui/ui_sprites.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace ph {
namespace {

constexpr int kSize = 64;
constexpr float kPi = 3.14159265f;

using Shape = std::function<bool(float x, float y)>;

// White where the shape is, a red bar across it when switched off; 4x4 samples per pixel.
std::vector<uint8_t> Draw(const Shape& shape, bool off) {
    std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            int white = 0, red = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4x4 grid: pixel 10 is tested at 10.125,
                    // 10.375, 10.625 and 10.875. The bar is tested first, so it covers the shape.
                    // Its limit of 3.5 is measured along an axis, which makes 7 / 1.414, about
                    // 4.95 px, across the diagonal.
                    const float x = px + (sx + 0.5f) / 4.f, y = py + (sy + 0.5f) / 4.f;
                    // The bar from top left to bottom right, 5 px thick.
                    if (off && std::fabs(x - y) < 3.5f && x > 6 && x < 58)
                        ++red;
                    else if (shape(x, y))
                        ++white;
                }
            }
            uint8_t* p = &rgba[(py * kSize + px) * 4];
            // Shares of the 16 samples. Dividing the colour by a keeps it independent of alpha: 4
            // red and 4 white samples give r = w = 0.25 and a = 0.5, so p[0] is 255 * 0.475 / 0.5
            // = 242 and p[3] is 127.
            const float r = red / 16.f, w = white / 16.f, a = r + w;
            // An untouched pixel stays fully transparent, and the divisions below never see a
            // zero.
            if (a <= 0.f) continue;
            p[0] = static_cast<uint8_t>(255.f * (r * 0.9f + w) / a);
            p[1] = static_cast<uint8_t>(255.f * (r * 0.2f + w) / a);
            p[2] = static_cast<uint8_t>(255.f * (r * 0.2f + w) / a);
            p[3] = static_cast<uint8_t>(255.f * a);
        }
    }
    return rgba;
}

bool Speaker(float x, float y) {
    if (x >= 10 && x <= 22 && y >= 24 && y <= 40) return true;  // the box
    if (x >= 22 && x <= 34) {                                   // the cone widens
        // Half the cone's height: 8 at x = 22, which meets the box's 24 to 40, and 20 at x = 34,
        // which spans 12 to 52.
        const float half = 8.f + (x - 22.f) * 12.f / 12.f;
        if (std::fabs(y - 32.f) <= half) return true;
    }
    const float dx = x - 34.f, dy = y - 32.f, r = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    // Two sound waves, arcs 4 px thick at radii 10 and 19 around the middle of the cone's wide
    // end, cut off 45 degrees above and below the horizontal.
    if (dx > 0 && std::fabs(angle) < kPi / 4.f) return std::fabs(r - 10.f) < 2.f || std::fabs(r - 19.f) < 2.f;
    return false;
}

bool Note(float x, float y) {
    auto head = [&](float cx, float cy) {
        // Scaling by the half axes 8 and 6 makes the ellipse a unit circle. Heads centred at x =
        // 20 and 44 reach 28 and 52, the right edges of their stems.
        const float dx = (x - cx) / 8.f, dy = (y - cy) / 6.f;
        return dx * dx + dy * dy <= 1.f;
    };
    if (head(20, 48) || head(44, 42)) return true;
    if (x >= 25 && x <= 28 && y >= 14 && y <= 48) return true;  // stems
    if (x >= 49 && x <= 52 && y >= 8 && y <= 42) return true;
    // The beam from the first stem's top to the second's.
    const float t = (x - 25.f) / 27.f;
    // t runs from 0 at x = 25 to 1 at x = 52, and the beam climbs 6 px on the way: it covers y 13
    // to 20 at the left end and 7 to 14 at the right.
    return t >= 0.f && t <= 1.f && y >= 14.f - 6.f * t - 1.f && y <= 14.f - 6.f * t + 6.f;
}

}  // namespace

void RegisterMenuSprites() {
    UiSprites::Register("SoundOn", kSize, kSize, Draw(Speaker, false));
    UiSprites::Register("SoundOff", kSize, kSize, Draw(Speaker, true));
    UiSprites::Register("MusicOn", kSize, kSize, Draw(Note, false));
    UiSprites::Register("MusicOff", kSize, kSize, Draw(Note, true));
}

}  // namespace ph
