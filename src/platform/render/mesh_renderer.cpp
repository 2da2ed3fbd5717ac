/*
 * Supplies a renderer's material, mesh data, world matrix and bounds, building each on demand. The
 * matrix and bounds share one cache, which RefreshPose() renews before either is handed out.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_registry.h"
#include "platform/render/texture_2d.h"

namespace ph {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("unlit", &MeshRenderer::unlit)
        .Check([](const MeshRenderer& r) {
            // An unknown mesh or a bad texture is reported here, while meshData() merely returns
            // null for an unknown name.
            if (!PrimitiveMesh(r.mesh)) return Status::Error("unknown mesh \"" + r.mesh + "\"");
            if (!r.texture.empty()) {
                if (Status s = Texture2D::Check(r.texture); !s.ok()) return s;
            }
            return Status::Ok();
        });
}

const MaterialPtr& MeshRenderer::material() {
    // Later edits to color, unlit or texture do not reach an existing material;
    // SetMaterial(nullptr) forces a rebuild.
    if (!material_) {
        material_ = Material::Create(gameObject().name());
        material_->color = color;
        material_->unlit = unlit;
        material_->SetTextureFile("_MainTex", texture);
    }
    return material_;
}

const MeshData* MeshRenderer::meshData() const {
    // The name is compared because mesh is a public field that can change at any time. An unknown
    // name leaves the pointer null, so it is looked up again on each call.
    if (meshDataName_ != mesh || !meshData_) {
        meshData_ = PrimitiveMesh(mesh);
        meshDataName_ = mesh;
    }
    return meshData_;
}

void MeshRenderer::RefreshPose() {
    const uint64_t v = transform().version();
    const MeshData* data = meshData();
    // The mesh is compared too, since swapping it changes the bounds without changing the
    // transform's version.
    if (v == poseVersion_ && data == boundsMesh_) return;
    poseVersion_ = v;
    boundsMesh_ = data;
    world_ = transform().localToWorldMatrix();
    const Vec3 lo = data ? data->boundsMin : Vec3(0.f), hi = data ? data->boundsMax : Vec3(0.f);
    // Box of the transformed box: centre moves by the matrix, extents by its absolute value.
    const Vec3 centre = (lo + hi) * 0.5f, extent = (hi - lo) * 0.5f;
    const Vec3 c = Vec3(world_ * Vec4(centre, 1.f));
    const glm::mat3 m(world_);
    // Absolute values stop rotated axes from cancelling out: half extents of 1 turned 45 degrees
    // about y give 0.707 + 0.707 = 1.414 along x.
    const Vec3 e = glm::abs(m[0]) * extent.x + glm::abs(m[1]) * extent.y + glm::abs(m[2]) * extent.z;
    worldMin_ = c - e;
    worldMax_ = c + e;
}

void MeshRenderer::GetWorldBounds(Vec3& min, Vec3& max) {
    RefreshPose();
    min = worldMin_;
    max = worldMax_;
}

const glm::mat4& MeshRenderer::worldMatrix() {
    RefreshPose();
    return world_;
}

void MeshRenderer::OnEnable() {
    auto& r = RenderRegistry::Of(*scene());
    r.Add(r.meshRenderers, this);
}

void MeshRenderer::OnDisable() {
    if (auto* r = scene()->GetSystem<RenderRegistry>()) r->Remove(r->meshRenderers, this);
}

}  // namespace ph
