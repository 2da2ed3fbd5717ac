#pragma once
// PNG files in and out, as 8-bit RGBA with the top row first (the file's own order).

#include "platform/scene/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ph {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// Reads only a regular file of bounded size, like every content file.
Result<Image> ReadPng(const std::string& path);
Status WritePng(const std::string& path, const Image& image);

}  // namespace ph
