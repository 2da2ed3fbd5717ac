#pragma once
// Marks (bites, stains, scratches) stamped into this object's surface texture where a ray hit it.
//
// At creation the surface texture (the main texture of this object's mesh renderer) is copied, and
// marks go into the copy only: the authored texture, shared with every other object that shows it,
// stays as it was. A mark is centred on the hit's texture coordinate and replaces the surface pixel
// wherever the mark image is not fully transparent (no blending). With showOnRenderer the renderer is
// given a material of its own that shows the copy.

#include "platform/physics/raycast_hit.h"
#include "platform/render/texture_2d.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>
#include <vector>

namespace ph {

class TexturesModflyByRaycastHit : public Component {
public:
    // Authored.
    std::vector<std::string> targetTexture;  // the mark images, content/textures/<name>.png
    bool showOnRenderer = false;             // show the marked copy on this object's renderer
    // The mark SetBulletRect selects at creation (-1: none until someone calls it), in pixels.
    int markNo = -1;
    int markWidth = 0, markHeight = 0;

    static void Describe(TypeBuilder<TexturesModflyByRaycastHit>& t);

    // Selects mark image no, scaled to width x height pixels (> 0). A bad number or size is logged and
    // leaves the current mark as it was.
    void SetBulletRect(int no, int width, int height);
    // Stamps the current mark at hit's texture coordinate and applies the copy. Nothing is stamped
    // before SetBulletRect (the mark's size is 0 until then).
    void DrawPixel(const RaycastHit& hit);
    // Stamps where a ray from `from` towards this object's centre meets this object; false if it does
    // not meet it.
    bool DrawPixelTowards(const Vec3& from);

    const TexturePtr& authoredTexture() const { return m_oldwalltexture; }
    const TexturePtr& markedTexture() const { return copywalltexture; }
    Vec2 markSize() const { return {m_bulletwidth, m_bulletheight}; }

    void OnCreate() override;

private:
    static TexturePtr ScaleTexture(const TexturePtr& source, int targetWidth, int targetHeight);

    TexturePtr m_oldwalltexture;
    TexturePtr copywalltexture;
    TexturePtr m_bullettexture;
    float m_wallwidth = 0.f, m_wallheight = 0.f;      // pixels
    float m_bulletwidth = 0.f, m_bulletheight = 0.f;  // pixels; 0 until SetBulletRect
};

}  // namespace ph
