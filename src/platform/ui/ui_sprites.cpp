/*
 * Keeps pixel sprites in one process-wide map and resolves the built-in shape names without
 * looking at it. Register stores a fresh object instead of editing the old one, so a pointer from
 * an earlier Find keeps its pixels and version. The version counter is shared by all names and
 * survives Clear, so a name registered again gets a new number.
 */
#include "platform/ui/ui_sprites.h"

#include <unordered_map>

namespace ph {
namespace {

struct State {
    std::unordered_map<std::string, std::shared_ptr<const UiSprite>> sprites;
    uint64_t nextVersion = 1;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool UiSprites::Register(const std::string& name, int width, int height, std::vector<uint8_t> rgba) {
    // Widened to size_t before multiplying, so large sizes do not overflow int; a 2 x 3 sprite
    // needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    auto sprite = std::make_shared<UiSprite>();
    sprite->width = width;
    sprite->height = height;
    sprite->rgba = std::move(rgba);
    sprite->version = S().nextVersion++;
    S().sprites[name] = std::move(sprite);
    return true;
}

std::shared_ptr<const UiSprite> UiSprites::Find(const std::string& name) {
    auto it = S().sprites.find(name);
    return it == S().sprites.end() ? nullptr : it->second;
}

UiShape UiSprites::BuiltinShape(std::string_view name) {
    if (name.empty()) return UiShape::Rect;
    if (name == "Circle") return UiShape::Circle;
    if (name == "RoundedRect") return UiShape::RoundedRect;
    if (name == "Triangle") return UiShape::Triangle;
    return UiShape::None;
}

void UiSprites::Clear() { S().sprites.clear(); }

}  // namespace ph
