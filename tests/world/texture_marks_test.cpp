// Marks stamped into a copy of a surface texture at a ray's texture coordinate.
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_mesh.h"
#include "world/destructible_goods.h"
#include "world/textures_modfly_by_raycast_hit.h"
#include "world_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ph {
namespace {

// Edge of the square wall texture in pixels, and so also the modulus by which the expected marks
// wrap.
constexpr int kSize = 64;

// The box mesh's texture coordinate at a point of its surface (object frame, -0.5..0.5): what the
// renderer shows there.
std::optional<Vec2> MeshUvAt(const Vec3& p) {
    // Finds the triangle that holds the point and blends its corners' coordinates. It reads only
    // the mesh, so it checks the ray's answer independently.
    const MeshData* box = PrimitiveMesh("box");
    for (size_t t = 0; t + 2 < box->indices.size(); t += 3) {
        const MeshVertex& a = box->vertices[box->indices[t]];
        const MeshVertex& b = box->vertices[box->indices[t + 1]];
        const MeshVertex& c = box->vertices[box->indices[t + 2]];
        // Skips triangles whose plane does not hold the point. Without this, a point on the
        // opposite face would project into the triangle and pass the inside test below.
        if (std::abs(glm::dot(p - a.position, a.normal)) > 1e-4f) continue;
        const Vec3 e0 = b.position - a.position, e1 = c.position - a.position, ep = p - a.position;
        // Solves ep = v * e0 + w * e1 by dot products; v and w are the weights of corners b and c,
        // and a gets the rest. The divisor is zero only for a triangle without area.
        const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
        const float d20 = glm::dot(ep, e0), d21 = glm::dot(ep, e1), den = d00 * d11 - d01 * d01;
        const float v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den;
        // The small tolerance keeps a point on the diagonal between a face's two triangles from
        // being rejected by both through rounding.
        if (v < -1e-4f || w < -1e-4f || v + w > 1.f + 1e-4f) continue;
        return a.uv * (1.f - v - w) + b.uv * v + c.uv * w;
    }
    return std::nullopt;
}

// A 1 m box wearing a grey 64 x 64 texture that a second box shares through the same material.
class TextureMarksTest : public testing::Test {
protected:
    // Both boxes get the shared material before the marks are added to one of them, so a stamp
    // that leaked into the shared texture would show on the other.
    void SetUp() override {
        test::ResetWorldObjects();
        authored = Texture2D::Create(kSize, kSize);
        authored->Fill(Vec4(0.5f, 0.5f, 0.5f, 1.f));
        shared = Material::Create("Wall");
        shared->SetMainTexture(authored);
        other = Wall("Other", Vec3(5.f, 0.f, 0.f));
        wall = Wall("Wall", Vec3(0.f));
        marks = AddMarks(wall, {"marks/Stain", "marks/Bite"});
    }
    // Members are destroyed in reverse order, which would leave the scene until last. Clearing it
    // here removes the objects while the fixture's texture and material handles still stand.
    void TearDown() override { scene.Clear(false); }

    GameObject* Wall(const std::string& name, const Vec3& at) {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<MeshRenderer>()->SetMaterial(shared);
        o->AddComponent<BoxCollider>();
        return o;
    }
    // The image list and the renderer flag are filled in before Birth, because the tests use the
    // marked copy straight away without running a frame.
    TexturesModflyByRaycastHit* AddMarks(GameObject* o, std::vector<std::string> images) {
        auto* m = o->AddComponent<TexturesModflyByRaycastHit>();
        m->targetTexture = std::move(images);
        m->showOnRenderer = true;
        scene.Birth(*o);
        return m;
    }
    // Uses EXPECT because gtest's fatal assertions need a function returning void. After a miss
    // the caller therefore goes on with whatever the hit holds.
    RaycastHit Hit(const Vec3& origin, const Vec3& direction) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(scene, origin, direction, hit));
        EXPECT_EQ(hit.object, wall);
        return hit;
    }

    Scene scene;
    TexturePtr authored;
    MaterialPtr shared;
    GameObject* wall = nullptr;
    GameObject* other = nullptr;
    TexturesModflyByRaycastHit* marks = nullptr;
};

TEST_F(TextureMarksTest, AMarkLandsAtTheHitsTextureCoordinateAndOnlyInTheCopy) {
    const std::vector<Vec4> before = authored->GetPixels();
    struct Case {
        const char* name;
        Vec3 origin, direction;
        int no, w, h;
    };
    const std::vector<Case> cases = {
        {"front face, off centre", {0.2f, 0.1f, -3.f}, {0, 0, 1}, 0, 8, 8},
        {"side face, low", {3.f, -0.3f, 0.25f}, {-1, 0, 0}, 1, 10, 6},
        {"top face", {-0.1f, 3.f, 0.3f}, {0, -1, 0}, 0, 12, 12},
        {"by the texture's edge: what falls outside wraps round", {-0.49f, 0.f, -3.f}, {0, 0, 1}, 1, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks pile up in the one copy from case to case, so each case compares with the state
        // just before its own stamp.
        const std::vector<Vec4> was = marks->markedTexture()->GetPixels();
        const RaycastHit hit = Hit(c.origin, c.direction);
        // The renderer shows the texture coordinate the ray reports where the ray met the box.
        const std::optional<Vec2> shown = MeshUvAt(wall->transform().InverseTransformPoint(hit.point));
        // The lookup is empty when the hit point is not on the box's surface, so this must hold
        // before the value is read.
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->x, hit.textureCoord.x, 1e-4f);
        EXPECT_NEAR(shown->y, hit.textureCoord.y, 1e-4f);

        marks->SetBulletRect(c.no, c.w, c.h);
        EXPECT_EQ(marks->markSize(), Vec2(c.w, c.h));
        marks->DrawPixel(hit);

        // Every pixel of the copy: the scaled mark's where it is not transparent, else as it was.
        TexturePtr mark = Texture2D::Create(c.w, c.h);
        TexturePtr image = Texture2D::Load(marks->targetTexture[static_cast<size_t>(c.no)]);
        ASSERT_TRUE(image);
        std::vector<Vec4> expected = was;
        const TexturePtr& copy = marks->markedTexture();
        for (int col = 0; col < c.w; ++col)
            for (int row = 0; row < c.h; ++row) {
                // Samples at col / w, not at pixel centres: for a width of 8 the steps run 0,
                // 0.125 and so on up to 0.875, and do not reach 1.
                const Vec4 px = image->GetPixelBilinear(float(col) / c.w, float(row) / c.h);
                // Written and read back through a texture, so the expected colour goes through the
                // same storage rounding as the copy and can be compared exactly.
                mark->SetPixel(col, row, px);
                if (mark->GetPixel(col, row).a == 0.f) continue;
                // Centres the mark on the hit: at u = 0.25 and width 8 the offset is 16 - 4 = 12,
                // giving columns 12 to 19. At u = 0.01 it is -3.36, and truncation towards zero
                // gives -3, -2, -1, 0, 0, 1, 2, 3. Two columns then share pixel 0 and the later
                // one wins, so the order of the loops matters.
                int x = int(col + (kSize * hit.textureCoord.x - c.w * 0.5f)) % kSize;
                int y = int(row + (kSize * hit.textureCoord.y - c.h * 0.5f)) % kSize;
                // The remainder keeps the sign of a negative operand in C++, so -3 stays -3 and
                // becomes 61 here.
                x = x < 0 ? x + kSize : x;
                y = y < 0 ? y + kSize : y;
                expected[static_cast<size_t>(y * kSize + x)] = mark->GetPixel(col, row);
            }
        const std::vector<Vec4> now = copy->GetPixels();
        int changed = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i], expected[i]) << "pixel " << i % kSize << ", " << i / kSize;
            changed += now[i] != was[i];
        }
        // Guards against an empty pass: a fully transparent mark would match the expected pixels
        // without drawing anything.
        EXPECT_GT(changed, 4) << "the mark shows";
    }
    EXPECT_EQ(authored->GetPixels(), before) << "the authored texture is never written";
    EXPECT_EQ(other->GetComponent<MeshRenderer>()->material()->mainTexture(), authored);
    EXPECT_EQ(shared->mainTexture(), authored);
    // The marked wall has to wear a material of its own, since the shared one still carries the
    // authored texture.
    EXPECT_EQ(wall->GetComponent<MeshRenderer>()->material()->mainTexture(), marks->markedTexture());
}

TEST_F(TextureMarksTest, BeforeAMarkIsChosenNothingIsStampedAndBadChoicesAreRefused) {
    const uint64_t applied = marks->markedTexture()->appliedVersion();
    const std::vector<Vec4> was = marks->markedTexture()->GetPixels();
    // Stamps before any SetBulletRect call, so the mark has no size yet.
    marks->DrawPixel(Hit({0.f, 0.f, -3.f}, {0, 0, 1}));
    EXPECT_EQ(marks->markedTexture()->GetPixels(), was);
    EXPECT_GT(marks->markedTexture()->appliedVersion(), applied) << "the copy is still applied";
    marks->SetBulletRect(2, 8, 8);  // there are two images
    marks->SetBulletRect(0, 0, 8);  // no size
    marks->SetBulletRect(-1, 8, 8);
    // A size still at zero shows that each refused call left the earlier state alone; an accepted
    // one would have made it 8 x 8 or 0 x 8.
    EXPECT_EQ(marks->markSize(), Vec2(0.f));

    // A surface without a texture takes no marks and does not fail.
    GameObject* plain = scene.CreateObject("Plain");
    plain->AddComponent<MeshRenderer>();
    TexturesModflyByRaycastHit* none = AddMarks(plain, {"marks/Bite"});
    none->SetBulletRect(0, 8, 8);
    // An empty hit is enough here, because there is no texture to look a coordinate up in.
    none->DrawPixel(RaycastHit{});
    EXPECT_EQ(none->markedTexture(), nullptr);
}

TEST(TextureMarksPackTest, ABiteLeavesToothMarksWhereTheMouthMetTheBag) {
    test::ResetWorldObjects();
    Scene scene;
    GameObject* pack = test::SpawnTemplate(scene, "Foods/Pack", Vec3(0.f, 0.055f, 0.f));
    ASSERT_TRUE(pack);
    auto* marks = pack->GetComponent<TexturesModflyByRaycastHit>();
    ASSERT_TRUE(marks);
    // Must hold straight after spawning, as this test runs no frame.
    ASSERT_TRUE(marks->markedTexture());
    const std::vector<Vec4> authored = marks->authoredTexture()->GetPixels();
    // The cockroach at the bag's side, level with its label band.
    GameObject* biter = scene.NewObject("Cockroach");
    biter->SetTag("Player");
    biter->transform().SetPosition(Vec3(0.2f, 0.055f, 0.02f));
    // The bite passes on only its strength, no hit point, and the copy must have changed by the
    // time the call returns.
    pack->GetComponent<DestructibleGoods>()->BeAttack(1);
    EXPECT_NE(marks->markedTexture()->GetPixels(), authored);
    EXPECT_EQ(marks->authoredTexture()->GetPixels(), authored);
    EXPECT_EQ(pack->GetComponent<MeshRenderer>()->material()->mainTexture(), marks->markedTexture());
    // The scene is local to this plain TEST, so no fixture TearDown clears it.
    scene.Clear(false);
}

}  // namespace
}  // namespace ph
