/*
 * Copies the surface texture at creation and stamps a scaled mark image into that copy at a ray
 * hit's texture coordinate. OnCreate makes the copy and stores its size, SetBulletRect loads and
 * scales the mark, and DrawPixel uses both sizes to place it. DrawPixelTowards finds the hit
 * itself by casting a ray and passes it to DrawPixel.
 */
#include "world/textures_modfly_by_raycast_hit.h"

#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ph {

void TexturesModflyByRaycastHit::Describe(TypeBuilder<TexturesModflyByRaycastHit>& t) {
    t.Field("targetTexture", &TexturesModflyByRaycastHit::targetTexture)
        .Field("showOnRenderer", &TexturesModflyByRaycastHit::showOnRenderer)
        .Field("markNo", &TexturesModflyByRaycastHit::markNo)
        .Field("markWidth", &TexturesModflyByRaycastHit::markWidth)
        .Field("markHeight", &TexturesModflyByRaycastHit::markHeight);
}

void TexturesModflyByRaycastHit::OnCreate() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    m_oldwalltexture = renderer ? renderer->material()->mainTexture() : nullptr;
    if (!m_oldwalltexture) {
        Debug::LogWarning("TexturesModflyByRaycastHit on " + gameObject().name() +
                          ": no surface texture to mark");
    } else {
        copywalltexture = m_oldwalltexture->Clone();
        m_wallwidth = static_cast<float>(copywalltexture->width());
        m_wallheight = static_cast<float>(copywalltexture->height());
        if (showOnRenderer) {
            // A material of its own: the shared one keeps showing the authored texture elsewhere.
            MaterialPtr own = renderer->material()->Clone();
            own->SetMainTexture(copywalltexture);
            renderer->SetMaterial(own);
        }
    }
    // The mark size stays 0 here, so DrawPixel's loops do not run and a null left by an empty list
    // is not touched.
    m_bullettexture = targetTexture.empty() ? nullptr : Texture2D::Load(targetTexture[0]);
    if (markNo >= 0) SetBulletRect(markNo, markWidth, markHeight);
}

TexturePtr TexturesModflyByRaycastHit::ScaleTexture(const TexturePtr& source, int targetWidth,
                                                    int targetHeight) {
    TexturePtr out = Texture2D::Create(targetWidth, targetHeight, source->format(), false);
    // Sample coordinates start at 0 and stay below 1: a target 4 pixels wide reads the source at
    // 0, 0.25, 0.5 and 0.75.
    for (int i = 0; i < targetHeight; ++i)
        for (int j = 0; j < targetWidth; ++j)
            out->SetPixel(j, i,
                          source->GetPixelBilinear(static_cast<float>(j) / static_cast<float>(targetWidth),
                                                   static_cast<float>(i) / static_cast<float>(targetHeight)));
    out->Apply();
    return out;
}

void TexturesModflyByRaycastHit::SetBulletRect(int no, int width, int height) {
    if (no < 0 || static_cast<size_t>(no) >= targetTexture.size() || width <= 0 || height <= 0) {
        Debug::LogWarning("TexturesModflyByRaycastHit::SetBulletRect: no mark " + std::to_string(no) +
                          " of " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    TexturePtr source = Texture2D::Load(targetTexture[static_cast<size_t>(no)]);
    // The members are written only after a successful load, so a missing image keeps the previous
    // mark and its size together.
    if (!source) return;
    m_bullettexture = ScaleTexture(source, width, height);
    m_bulletwidth = static_cast<float>(m_bullettexture->width());
    m_bulletheight = static_cast<float>(m_bullettexture->height());
}

void TexturesModflyByRaycastHit::DrawPixel(const RaycastHit& hit) {
    if (!copywalltexture) return;
    // For a wall 256 pixels wide, u = 0.5 and a mark 16 wide, the left edge is 128 - 8 = 120, so
    // columns 0 to 15 land on 120 to 135. Rows work the same way with v.
    const float u = hit.textureCoord.x, v = hit.textureCoord.y;
    for (int c = 0; c < m_bulletwidth; ++c) {
        for (int r = 0; r < m_bulletheight; ++r) {
            // Towards zero, as the pixel maths of the mark wants; the texture's wrap mode takes what
            // falls outside.
            const int x = static_cast<int>(static_cast<float>(c) + (m_wallwidth * u - m_bulletwidth * 0.5f));
            const int y =
                static_cast<int>(static_cast<float>(r) + (m_wallheight * v - m_bulletheight * 0.5f));
            const Vec4 mark = m_bullettexture->GetPixel(c, r);
            if (mark.a != 0.f) copywalltexture->SetPixel(x, y, mark);
        }
    }
    copywalltexture->Apply();
}

bool TexturesModflyByRaycastHit::DrawPixelTowards(const Vec3& from) {
    PhysicsWorld* world = scene() ? scene()->GetSystem<PhysicsWorld>() : nullptr;
    const Vec3 to = transform().position() - from;
    // A start point at the object's centre gives the ray no direction.
    if (!world || glm::length(to) < 1e-5f) return false;
    // The ray runs twice the distance, so it can also meet a surface that lies beyond the centre:
    // 6 units for a centre 3 units away. Hits on other objects are skipped, so something in
    // between does not stop the stamp.
    for (const RaycastHit& hit : world->RaycastAll(from, to, glm::length(to) * 2.f)) {
        if (hit.object != &gameObject()) continue;
        DrawPixel(hit);
        return true;
    }
    return false;
}

}  // namespace ph
