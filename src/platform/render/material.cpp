#include "platform/render/material.h"

namespace ph {

void Material::SetTexture(const std::string& property, TexturePtr texture) {
    if (texture)
        textures_[property] = std::move(texture);
    else
        textures_.erase(property);
}

TexturePtr Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

}  // namespace ph
