#pragma once
// The three sky panoramas of the house's day: equirectangular images, u around the horizon (u = 0
// looks along +z, a quarter turn later along +x), v from straight down (0) to straight up (1).
// Pure functions of their inputs: the same size gives the same pixels on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace ph::sky {

enum class SkyKind { Day, Dusk, Night };

struct SkyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // row by row from the top (the zenith row first), 3 bytes a pixel
};

struct SkyRecipe {
    const char* fileName;  // without ".png"
    SkyKind kind;
};

inline constexpr SkyRecipe kSkies[] = {
    {"SkyDay", SkyKind::Day},
    {"SkyDusk", SkyKind::Dusk},
    {"SkyNight", SkyKind::Night},
};

SkyImage MakeSky(SkyKind kind, int width, int height);

}  // namespace ph::sky
