/*
 * Holds pixels in main memory, either as four bytes or as one Vec4 of floats per texel, and gives
 * both forms the same colour-based reads and writes. Row 0 is the bottom row, so PNG rows are
 * flipped on loading. Textures loaded by name go through one mutex-guarded cache that remembers
 * failures as well as successes. Pixel writes leave the version counter alone; Apply() moves it
 * once a batch of edits is done.
 */
#include "platform/render/texture_2d.h"

#include "platform/content/content_paths.h"
#include "platform/render/image_io.h"
#include "platform/scene/debug_log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace ph {
namespace {

// Starts at 1, so no texture gets id 0 from the first counts; atomic, so textures made on
// different threads don't share an id.
std::atomic<uint64_t> g_nextId{1};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, TexturePtr> byName;
    // A name found here is not tried again until ClearCache(), which keeps a missing file from
    // costing a disk read and a warning on every Load().
    std::unordered_map<std::string, std::string> failed;  // name -> why, logged once
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

uint8_t ToByte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f)); }

int WrapCoord(int i, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, size - 1);
    // In C++ the remainder takes the sign of i, so with size 4, i = -1 gives -1 and is moved up to
    // 3. Every mode but Clamp repeats this way.
    const int m = i % size;
    return m < 0 ? m + size : m;
}

}  // namespace

// Sizes are raised to at least 1, so wrapping never divides by zero and clamping has a valid
// range. Only the store that matches the format is filled, with zeros; the other stays empty.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      mipChain_(mipChain),
      id_(g_nextId.fetch_add(1)) {
    const size_t n = static_cast<size_t>(width_) * height_;
    if (format_ == TextureFormat::RGBAFloat)
        floats_.assign(n, Vec4(0.f));
    else
        bytes_.assign(n * 4, 0);
}

TexturePtr Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    return std::make_shared<Texture2D>(width, height, format, mipChain);
}

Result<TexturePtr> Texture2D::LoadFile(const std::string& path) {
    Result<Image> read = ReadPng(path);
    if (!read.ok()) return read.status();
    const Image& image = *read;
    auto tex = Create(image.width, image.height, TextureFormat::RGBA32, true);
    // Files store the top row first; our row 0 is the bottom.
    const size_t row = static_cast<size_t>(image.width) * 4;
    // With a height of 3, our row 0 is copied from file row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.data() + row * (image.height - 1 - y), row, tex->bytes_.data() + row * y);
    std::string stem = path.substr(path.find_last_of('/') + 1);
    tex->name_ = stem.substr(0, stem.rfind('.'));
    return tex;
}

// Callers asking for the same name share one object, so edits show for all of them; Clone() gives
// a separate one. The lock is held through the file read, so two threads can't load the same name
// twice. The mutex is not recursive: nothing called from here may use the cache again.
TexturePtr Texture2D::Load(const std::string& name) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.byName.find(name); it != cache.byName.end()) return it->second;
    if (cache.failed.count(name)) return nullptr;
    const std::string path = ContentPaths::Root() + "/textures/" + name + ".png";
    Result<TexturePtr> loaded = name.find("..") == std::string::npos
                                    ? LoadFile(path)
                                    : Result<TexturePtr>::Error("not a texture name");
    TexturePtr tex = loaded.ok() ? *loaded : nullptr;
    if (!tex) {
        const std::string error = loaded.message();
        Debug::LogWarning("texture " + name + " not loaded: " + error);
        cache.failed[name] = error.find(path) == std::string::npos ? path + ": " + error : error;
        return nullptr;
    }
    // Replaces the bare file stem set by LoadFile() with the full requested name, so "a/b" keeps
    // its folder.
    tex->name_ = name;
    cache.byName[name] = tex;
    return tex;
}

// Load() must return before the lock is taken here, as it locks the same mutex. If the cache is
// cleared in between, the reason is gone and "not loaded" is reported.
Status Texture2D::Check(const std::string& name) {
    if (Load(name)) return Status::Ok();
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.failed.find(name);
    return Status::Error("texture \"" + name +
                         "\": " + (it != cache.failed.end() ? it->second : "not loaded"));
}

// Drops only the cache's own references: textures still held elsewhere live on, and a later Load()
// of the same name reads the file into a new object. Failed names get another try.
void Texture2D::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.byName.clear();
    cache.failed.clear();
}

// The copy gets its own id from Create(), and later edits to either texture don't reach the other.
TexturePtr Texture2D::Clone() const {
    auto copy = Create(width_, height_, format_, mipChain_);
    copy->name_ = name_;
    copy->wrapMode = wrapMode;
    copy->filterMode = filterMode;
    copy->bytes_ = bytes_;
    copy->floats_ = floats_;
    return copy;
}

size_t Texture2D::Index(int x, int y) const {
    return static_cast<size_t>(WrapCoord(y, height_, wrapMode)) * width_ + WrapCoord(x, width_, wrapMode);
}

Vec4 Texture2D::GetPixel(int x, int y) const {
    const size_t i = Index(x, y);
    if (format_ == TextureFormat::RGBAFloat) return floats_[i];
    const uint8_t* p = &bytes_[i * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

void Texture2D::SetPixel(int x, int y, const Vec4& c) {
    const size_t i = Index(x, y);
    if (format_ == TextureFormat::RGBAFloat) {
        floats_[i] = c;
        return;
    }
    uint8_t* p = &bytes_[i * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Vec4 Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel centres lie at half steps, hence the 0.5. With a width of 4, u = 0.5 gives fx = 1.5:
    // an even blend of texels 1 and 2. At u = 0, x0 is -1, and GetPixel() wraps or clamps it by
    // wrapMode.
    const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    const Vec4 bottom = glm::mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Vec4 top = glm::mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return glm::mix(bottom, top, ty);
}

std::vector<Vec4> Texture2D::GetPixels() const {
    if (format_ == TextureFormat::RGBAFloat) return floats_;
    std::vector<Vec4> out(bytes_.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Vec4(bytes_[i * 4], bytes_[i * 4 + 1], bytes_[i * 4 + 2], bytes_[i * 4 + 3]) / 255.f;
    return out;
}

void Texture2D::SetPixels(const std::vector<Vec4>& colors) {
    // A wrong count leaves the texture untouched; the loops below rely on exactly one colour per
    // texel.
    if (colors.size() != static_cast<size_t>(width_) * height_) {
        Debug::LogWarning("Texture2D::SetPixels: " + std::to_string(colors.size()) + " colours for a " +
                          std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    if (format_ == TextureFormat::RGBAFloat) {
        floats_ = colors;
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i)
        for (int k = 0; k < 4; ++k) bytes_[i * 4 + k] = ToByte(colors[i][k]);
}

void Texture2D::Fill(const Vec4& color) {
    if (format_ == TextureFormat::RGBAFloat) {
        std::fill(floats_.begin(), floats_.end(), color);
        return;
    }
    const uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < bytes_.size(); i += 4) std::copy_n(c, 4, &bytes_[i]);
}

void Texture2D::Apply() { ++appliedVersion_; }

// Float textures lose anything outside 0 to 1 here, as well as precision beyond 8 bits; byte
// textures are copied unchanged.
std::vector<uint8_t> Texture2D::ToRgba8() const {
    if (format_ == TextureFormat::RGBA32) return bytes_;
    std::vector<uint8_t> out(floats_.size() * 4);
    for (size_t i = 0; i < floats_.size(); ++i)
        for (int k = 0; k < 4; ++k) out[i * 4 + k] = ToByte(floats_[i][k]);
    return out;
}

}  // namespace ph
