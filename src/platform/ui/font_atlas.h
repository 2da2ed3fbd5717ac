#pragma once
// The UI's font atlas (CPU side): the characters of UiFonts baked from the UI font file. Internal to
// the UI module; it needs no GL, so tests can build one headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ImFontAtlas;
struct ImFont;

namespace ph {

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes UiFonts' characters. A missing or unreadable font file logs one line (per path) and bakes
    // Dear ImGui's built-in Latin font instead, so the UI still shows its ASCII; returns false then.
    bool Build();
    // Whether the UiFonts set or font path changed since the last Build.
    bool Stale() const;
    bool usingFallback() const { return fallback_; }
    bool HasGlyph(char32_t c) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const unsigned char* alphaPixels() const { return pixels_; }  // width * height, one byte each
    // Frees the baked pixels once they are uploaded (alphaPixels is null until the next Build).
    void ReleasePixels();

    ImFontAtlas* atlas() const { return atlas_.get(); }
    ImFont* font() const { return font_; }

private:
    bool LoadFontFile(const std::string& path);

    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* font_ = nullptr;
    // The font file while a bake reads it.
    struct FontFile {
        const unsigned char* data = nullptr;
        size_t size = 0;
        bool mapped = false;
        std::vector<unsigned char> copy;  // where mapping is not possible
        ~FontFile();
    };
    std::unique_ptr<FontFile> file_;
    std::string loadedPath_;
    std::vector<uint16_t> ranges_;  // ImGui's zero-terminated pairs; must outlive the bake
    uint64_t builtGeneration_ = 0;
    bool fallback_ = false;
    unsigned char* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace ph
