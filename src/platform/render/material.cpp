/*
 * Stores textures by property name, each slot holding either a loaded texture or a file name that
 * the first GetTexture resolves.
 */
#include "platform/render/material.h"

namespace ph {

void Material::SetTexture(const std::string& property, TexturePtr texture) {
    if (texture)
        textures_[property] = Slot{std::move(texture), {}};
    else
        textures_.erase(property);
}

void Material::SetTextureFile(const std::string& property, const std::string& name) {
    if (name.empty())
        textures_.erase(property);
    else
        textures_[property] = Slot{nullptr, name};
}

TexturePtr Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    if (it == textures_.end()) return nullptr;
    // A reference, so the loaded texture is stored in the mutable table even from this const
    // method, and later calls reuse it.
    Slot& slot = it->second;
    if (!slot.texture && !slot.file.empty()) {
        slot.texture = Texture2D::Load(slot.file);
        slot.file.clear();
        if (!slot.texture) {  // Load has said why; the property is as if never set
            // Erasing destroys the slot, so it must not be touched afterwards.
            textures_.erase(it);
            return nullptr;
        }
    }
    return slot.texture;
}

}  // namespace ph
