#pragma once
// Draws one built-in mesh (see primitive_mesh.h) at its object's transform.
//
// The authored fields describe the material the renderer starts with: material() builds it from
// them on first use (the renderer's first draw, or a game call) and from then on the material is what
// counts. Several renderers may share one material through SetMaterial. Draws only while enabled and
// on an active object.

#include "platform/render/material.h"
#include "platform/render/primitive_mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <cstdint>
#include <string>

namespace ph {

class MeshRenderer : public Component {
public:
    // Authored.
    std::string mesh = "box";  // a built-in mesh name; an unknown name draws nothing
    Vec4 color{1.f};
    std::string texture;  // content/textures/<texture>.png; empty = none
    bool unlit = false;

    static void Describe(TypeBuilder<MeshRenderer>& t);

    // This renderer's material (built from the authored fields the first time).
    const MaterialPtr& material();
    // Null goes back to a material built from the authored fields.
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }
    // Null for an unknown mesh name.
    const MeshData* meshData() const;

    // World-space bounds of the mesh at the current pose (cached on the transform's version).
    void GetWorldBounds(Vec3& min, Vec3& max);
    const glm::mat4& worldMatrix();

    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshPose();

    MaterialPtr material_;
    mutable const MeshData* meshData_ = nullptr;
    mutable std::string meshDataName_;
    uint64_t poseVersion_ = 0;
    const MeshData* boundsMesh_ = nullptr;
    glm::mat4 world_{1.f};
    Vec3 worldMin_{0.f}, worldMax_{0.f};
};

}  // namespace ph
