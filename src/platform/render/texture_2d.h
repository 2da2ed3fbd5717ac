#pragma once
// A readable 2D texture: pixels live in memory, so game code can read and write them one by one; the
// renderer uploads a texture whenever Apply() was called since its last upload.
//
// Pixel (0, 0) is the bottom-left corner and texture coordinate (0, 0) lands on it, so a raycast's
// texture coordinate times the size gives the pixel. Colours are RGBA, each channel 0..1; an RGBA32
// texture keeps 8 bits per channel (values are rounded to 1/255 steps), RGBAFloat keeps floats.
// Coordinates outside the texture wrap or clamp by wrapMode, for reads and writes alike.

#include "platform/scene/math.h"
#include "platform/scene/status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ph {

enum class TextureFormat { RGBA32 = 0, RGBAFloat = 1 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
enum class FilterMode { Point = 0, Bilinear = 1 };

class Texture2D;
using TexturePtr = std::shared_ptr<Texture2D>;

class Texture2D {
public:
    // A texture of the given size (at least 1 x 1), every pixel transparent black.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    static TexturePtr Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                             bool mipChain = false);

    // content/textures/<name>.png, read once and shared by every caller. Null, with a log line, when
    // the file is missing or unreadable. Loaded textures have mip levels and bilinear filtering.
    static TexturePtr Load(const std::string& name);
    // Loads name like Load (a failure is remembered too, so each file is read once) and says why
    // it cannot be used.
    static Status Check(const std::string& name);
    // Any PNG file (not cached).
    static Result<TexturePtr> LoadFile(const std::string& path);
    // Forgets the textures Load() has shared (tests; the textures stay alive while referenced).
    static void ClearCache();

    // A new texture with the same size, format, mip setting, wrap and filter modes and pixels.
    TexturePtr Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool hasMipChain() const { return mipChain_; }
    // Unique for the process' lifetime; the renderer keys its uploads by it.
    uint64_t id() const { return id_; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    Vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Vec4& color);
    // Bilinear sample at normalised coordinates; texel centres sit at (i + 0.5) / size.
    Vec4 GetPixelBilinear(float u, float v) const;
    // Row by row from the bottom, width * height entries.
    std::vector<Vec4> GetPixels() const;
    // Ignored (with a log line) unless colors holds exactly width * height entries.
    void SetPixels(const std::vector<Vec4>& colors);
    void Fill(const Vec4& color);

    // Marks the pixel changes for upload. Until then the renderer keeps showing the previous pixels.
    void Apply();
    // Bumped by every Apply (and set at creation).
    uint64_t appliedVersion() const { return appliedVersion_; }

    // 8-bit RGBA, bottom row first: what the renderer uploads.
    std::vector<uint8_t> ToRgba8() const;

private:
    size_t Index(int x, int y) const;

    std::string name_;
    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    uint64_t id_;
    uint64_t appliedVersion_ = 1;
    std::vector<uint8_t> bytes_;  // RGBA32
    std::vector<Vec4> floats_;    // RGBAFloat
};

}  // namespace ph
