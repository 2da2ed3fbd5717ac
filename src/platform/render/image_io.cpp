/*
 * Reads and writes PNG files through the stb libraries, reporting failures as a Status that starts
 * with the path.
 */
#include "platform/render/image_io.h"

#include "platform/content/content_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace ph {

Result<Image> ReadPng(const std::string& path) {
    const Result<std::string> bytes = content::ReadFile(path);
    if (!bytes.ok()) return bytes.status();
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand any source format to RGBA; channels only receives the file's
    // own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data)
        return Status::Error(path + ": " +
                             (stbi_failure_reason() ? stbi_failure_reason() : "unreadable image"));
    Image out;
    out.width = w;
    out.height = h;
    // The pixels are copied out because stb owns its buffer, which must be freed with
    // stbi_image_free.
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return out;
}

Status WritePng(const std::string& path, const Image& image) {
    // A negative size makes this product meaningless, but the sign tests below reject it first.
    const size_t expected = static_cast<size_t>(image.width) * image.height * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        return Status::Error(path + ": image has no pixels or a wrong pixel count");
    // The last argument is the row stride in bytes: rows are packed without padding.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return Status::Error(path + ": cannot write the PNG file");
    return Status::Ok();
}

}  // namespace ph
