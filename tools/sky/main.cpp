// ph_skygen OUT_DIR: writes the day, dusk and night sky panoramas as OUT_DIR/<name>.png.
// Same program, same bytes: no clock, no environment, hashed noise only.

#include "../common/generated_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "sky.h"

#include <stb_image_write.h>

namespace {

// Twice as wide as high, since the image spans 360 by 180 degrees: about 2.84 pixels per degree
// both ways.
constexpr int kWidth = 1024;
constexpr int kHeight = 512;

bool WritePng(const std::filesystem::path& path, const ph::sky::SkyImage& img) {
    return ph::gen::WriteReplacing(path, [&](const std::filesystem::path& temp) {
        // Three bytes per pixel with no padding, hence a stride of width * 3. stb returns 0 on
        // failure, which makes WriteReplacing drop the temporary file.
        return stbi_write_png(temp.c_str(), img.width, img.height, 3, img.rgb.data(), img.width * 3) != 0;
    });
}

}  // namespace

// Exits with 2 for wrong usage and 1 when the folder or an image could not be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ph_skygen OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    if (!ph::gen::MakeOutputDir(dir, "ph_skygen")) return 1;
    int failures = 0;
    for (const ph::sky::SkyRecipe& recipe : ph::sky::kSkies) {
        const std::filesystem::path path = dir / (std::string(recipe.fileName) + ".png");
        if (!WritePng(path, ph::sky::MakeSky(recipe.kind, kWidth, kHeight))) {
            std::fprintf(stderr, "ph_skygen: cannot write %s\n", path.c_str());
            // Counted instead of returning at once, so one failure does not keep the remaining
            // skies from being written.
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
