#pragma once
// How a surface looks: a colour, named texture properties and a lighting switch. "_MainTex" is the
// surface texture mesh renderers draw with; the sky material reads "_Tex" (see RenderSettings).

#include "platform/render/texture_2d.h"
#include "platform/scene/math.h"

#include <map>
#include <memory>
#include <string>

namespace ph {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    explicit Material(std::string name = "Material") : name_(std::move(name)) {}
    static MaterialPtr Create(std::string name = "Material") {
        return std::make_shared<Material>(std::move(name));
    }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Vec4 color{1.f};     // multiplies the texture; alpha below 1 draws see-through
    bool unlit = false;  // ignores lights (sky-like things, markers)

    // Null clears the property.
    void SetTexture(const std::string& property, TexturePtr texture);
    // The content texture of that name (Texture2D::Load), decoded on the first GetTexture: a run
    // that never draws (headless) never decodes what only the renderer reads. "" clears.
    void SetTextureFile(const std::string& property, const std::string& name);
    TexturePtr GetTexture(const std::string& property) const;
    bool HasTexture(const std::string& property) const { return textures_.count(property) != 0; }

    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

    // A copy with its own colour and property table (textures stay shared).
    MaterialPtr Clone() const { return std::make_shared<Material>(*this); }

private:
    std::string name_;
    struct Slot {
        TexturePtr texture;
        std::string file;  // still to load, when texture is null
    };
    mutable std::map<std::string, Slot> textures_;
};

}  // namespace ph
