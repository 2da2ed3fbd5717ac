#pragma once
// Sprites that images name: pixel sprites registered by name (icons made by tools or decoded from
// files by whoever owns them), and a few shapes drawn as geometry. Process-wide, main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

struct UiSprite {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
    uint64_t version = 0;       // changes on every Register of this name
};

enum class UiShape { None, Rect, Circle, RoundedRect, Triangle };

class UiSprites {
public:
    // Adds or replaces a sprite; false (nothing stored) when the pixel count does not match the size.
    static bool Register(const std::string& name, int width, int height, std::vector<uint8_t> rgba);
    // Null when no pixel sprite has that name.
    static std::shared_ptr<const UiSprite> Find(const std::string& name);
    // "" is a plain rect; "Circle", "RoundedRect" and "Triangle" are built in; anything else None.
    static UiShape BuiltinShape(std::string_view name);
    static void Clear();
};

}  // namespace ph
