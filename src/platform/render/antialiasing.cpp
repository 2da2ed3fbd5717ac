/*
 * Settles a frame's sample count from an explicit request or, failing that, from the renderer's
 * name.
 */
#include "platform/render/antialiasing.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ph {

bool IsSoftwareRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // Taking unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

int ChooseSamples(int requested, std::string_view glRenderer) {
    // A request of 1 becomes 0, while 4 stays 4.
    if (requested >= 0) return requested > 1 ? requested : 0;
    return IsSoftwareRenderer(glRenderer) ? 0 : kGpuSamples;
}

}  // namespace ph
