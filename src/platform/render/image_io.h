#pragma once
// PNG files in and out, as 8-bit RGBA with the top row first (the file's own order).

#include <cstdint>
#include <string>
#include <vector>

namespace ph {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

bool ReadPng(const std::string& path, Image& out, std::string* error = nullptr);
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace ph
