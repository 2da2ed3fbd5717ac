// Off-screen renders of small scenes, judged by pixel statistics rather than golden images.

#include "platform/render/image_io.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace ph {
namespace {

// The contexts, the renders and the expected sizes share these numbers, and fractions in the tests
// turn into rows of them: 0.85 of 180 is row 153, so the strip from 0.85 to 1 holds the bottom 27
// rows.
constexpr int kW = 320, kH = 180;

// Built from bytes divided by 255, so a uniform region has variance 0, and one that is half black
// and half white has luminance 0.5 and variance 0.25.
struct Stats {
    Vec3 mean{0.f};  // 0..1 per channel
    float luminance = 0.f;
    float variance = 0.f;
};

// Mean colour over rows [y0, y1) counted from the top, as fractions of the height.
Stats Measure(const Image& img, float top0 = 0.f, float top1 = 1.f, float left0 = 0.f, float left1 = 1.f) {
    Stats s;
    double sum[3] = {0, 0, 0}, lum = 0, lum2 = 0;
    int n = 0;
    // Both bounds truncate to whole pixels and the upper one is exclusive, so the ranges 0 to 0.5
    // and 0.5 to 1 share no row. A range without pixels leaves n at 0, and the zeroed Stats is
    // returned instead of dividing by it.
    for (int y = static_cast<int>(top0 * img.height); y < static_cast<int>(top1 * img.height); ++y)
        for (int x = static_cast<int>(left0 * img.width); x < static_cast<int>(left1 * img.width); ++x) {
            // Four bytes per pixel, top row first; widening y to size_t keeps the whole index
            // product out of int.
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            // The weights add up to 1, so white gives 1. They are applied to the stored bytes as
            // they are, with no conversion to linear light.
            const double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            for (int k = 0; k < 3; ++k) sum[k] += p[k] / 255.0;
            lum += l;
            lum2 += l * l;
            ++n;
        }
    if (!n) return s;
    s.mean = Vec3(sum[0] / n, sum[1] / n, sum[2] / n);
    s.luminance = static_cast<float>(lum / n);
    // Mean of the squares minus the square of the mean, which takes a single pass; the sums are
    // doubles because the difference can be tiny beside them.
    s.variance = static_cast<float>(lum2 / n - (lum / n) * (lum / n));
    return s;
}

// The pixel at a screen point (origin bottom-left, as the camera maths gives it).
Vec3 PixelAt(const Image& img, const Vec3& screen) {
    // Clamping makes a point off the screen read the nearest edge pixel instead of indexing
    // outside the buffer.
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    // Image rows run from the top and screen y from the bottom: with 180 rows, y = 178 is row 1
    // and y = 0 is row 179.
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.f;
}

// Returned without Apply: the first render of a texture takes its pixels as they stand, and only
// later changes need Apply to show.
TexturePtr SolidSky(const Vec4& color) {
    auto tex = Texture2D::Create(8, 4);
    tex->Fill(color);
    return tex;
}

// The context and the renderer are static and live for the whole suite, while gtest builds a new
// fixture, and with it a new scene, for each test. Something set on the renderer therefore
// outlasts the test unless the test undoes it; changes to the scene do not.
class RenderImage : public ::testing::Test {
protected:
    // The context comes first because the renderer is built on top of it. A failure in either step
    // leaves that pointer null and the reason in error_, which SetUp turns into a skip.
    static void SetUpTestSuite() {
        auto made = OffscreenContext::Create(kW, kH, 0);
        if (!made.ok()) {
            error_ = made.message();
            return;
        }
        context_ = std::move(*made);
        auto started = Renderer::Create();
        if (started.ok())
            renderer_ = std::move(*started);
        else
            error_ = started.message();
    }
    static void TearDownTestSuite() {
        // Goes before the context, so that its GL objects are released while the context they
        // belong to still exists.
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can use both
        // pointers unchecked.
        if (!context_ || !renderer_) GTEST_SKIP() << "off-screen GL is not available here: " << error_;
        // The clock is static, so time run up by an earlier test would otherwise carry over.
        Time::Reset();
        Screen::SetSize(kW, kH);  // the renderer sets it too, but maths may come before the first frame
        BuildRoom();
    }

    Image Render() {
        // Bound on each call because another context may have been made current since, as the GLES
        // test does.
        context_->Bind();
        renderer_->Render(scene, kW, kH);
        return context_->ReadPixels();
    }

    template <class T>
    T* Add(const std::string& name, const Vec3& pos, const Vec3& scale = Vec3(1)) {
        // The scene owns the object; the returned pointer is only a handle into it. T is built
        // without arguments, so callers set its fields afterwards.
        GameObject* o = scene.NewObject(name);
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        return o->AddComponent<T>();
    }

    // Floor, a box, a sun shining along the view, two warm lamps and a blue sky.
    void BuildRoom() {
        GameObject* cam = scene.NewObject("Camera");
        cam->SetTag("MainCamera");
        // Looks along +z and slightly down, 1 m over a distance of 4 m, so the sky fills the top
        // of the frame and the floor the bottom.
        cam->transform().SetPosition({0, 1.5f, -4});
        cam->transform().LookAt({0, 0.5f, 0});
        camera = cam->AddComponent<Camera>();
        // Green appears nowhere else in the room, so a green sky area means that the background
        // colour was used instead of the sky texture.
        camera->backgroundColor = {0, 1, 0, 1};

        // The plane mesh is 10 m wide at scale 1, so this floor is 5 x 5 m and reaches from -2.5
        // to 2.5 in x and z.
        auto* floor = Add<MeshRenderer>("Floor", {0, 0, 0}, Vec3(0.5f));
        floor->mesh = "plane";
        floor->color = {0.8f, 0.8f, 0.8f, 1};
        // A 1 m cube centred at half its height, so it stands on the floor and its face towards
        // the camera lies at z = -0.5.
        box = Add<MeshRenderer>("Box", {0, 0.5f, 0});
        box->color = {0.9f, 0.9f, 0.9f, 1};

        sun = Add<Light>("Sun", {0, 10, 0});
        sun->type = LightType::Directional;
        // Points down and away from the camera, so both the floor and the box's near face are lit.
        // With the vector's length of 1.02, the cosines are about 0.78 for the floor and 0.59 for
        // that face.
        sun->transform().SetRotation(LookRotation({0.2f, -0.8f, 0.6f}));
        for (float x : {-1.2f, 1.2f}) {
            Light* lamp = Add<Light>("Lamp", {x, 1.2f, -1.f});
            // Red is five times blue, which lets a test recognise lamplight by its hue and not
            // just by its brightness.
            lamp->color = {1.f, 0.55f, 0.2f, 1};
            lamp->intensity = 3.f;
            lamp->range = 5.f;
            lamps.push_back(lamp);
        }
        RenderSettings& settings = RenderSettings::Of(scene);
        settings.ambientLight = {0.1f, 0.1f, 0.12f, 1};
        settings.skybox->SetTexture("_Tex", SolidSky({0.2f, 0.4f, 1.f, 1}));
    }

    static std::unique_ptr<OffscreenContext> context_;
    static std::unique_ptr<Renderer> renderer_;
    static std::string error_;

    // The pointers below refer to components inside this scene and are valid only as long as it
    // keeps them.
    Scene scene;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
    Light* sun = nullptr;
    std::vector<Light*> lamps;
};

std::unique_ptr<OffscreenContext> RenderImage::context_;
std::unique_ptr<Renderer> RenderImage::renderer_;
std::string RenderImage::error_;

TEST_F(RenderImage, SunAndLampsChangeTheLightAndTheFacesTowardsTheSunAreLit) {
    // Three frames follow that differ only in their lights: the sun alone, ambient alone, and the
    // lamps alone. The ambient one is the baseline for the other two.
    for (Light* lamp : lamps) lamp->SetEnabled(false);
    const Image sunOnly = Render();
    const Stats all = Measure(sunOnly);
    EXPECT_GT(all.variance, 0.005f) << "not a blank frame";
    // The stats describe the latest Render, so they have to be read before the next one.
    EXPECT_EQ(renderer_->stats().lights, 1);

    sun->SetEnabled(false);
    const Image dark = Render();
    lamps[0]->SetEnabled(true);
    lamps[1]->SetEnabled(true);
    const Image lamplit = Render();
    EXPECT_EQ(renderer_->stats().lights, 2);

    // The floor (bottom of the frame) and the box's face towards the camera, which the sun also lights:
    // if faces were culled the wrong way round the back faces would show, unlit by the sun.
    const Vec3 boxFace = camera->WorldToScreenPoint({0, 0.5f, -0.5f});
    const Stats floorSun = Measure(sunOnly, 0.85f, 1.f), floorDark = Measure(dark, 0.85f, 1.f),
                floorLamps = Measure(lamplit, 0.85f, 1.f);
    EXPECT_GT(floorSun.luminance, floorDark.luminance + 0.2f);
    EXPECT_GT(floorLamps.luminance, floorDark.luminance + 0.05f);
    EXPECT_GT(PixelAt(sunOnly, boxFace).g, PixelAt(dark, boxFace).g + 0.3f);
    // Dividing red by blue cancels the brightness, so this compares hue even though the lamps and
    // the sun light the floor by different amounts.
    EXPECT_GT(floorLamps.mean.r / floorLamps.mean.b, floorSun.mean.r / floorSun.mean.b + 0.3f)
        << "the warm lamps redden the floor";
    EXPECT_LT(floorDark.luminance, 0.15f) << "ambient only";
}

// Each draw gets only the lamps that reach its objects: a lamp must light the part of a large
// object near it even when the object's centre is far out of its range, and a lamp that reaches
// nothing in view changes nothing.
TEST_F(RenderImage, ALampLightsTheNearPartOfALargeObjectAndOnlyWhatItReaches) {
    sun->SetEnabled(false);
    for (Light* lamp : lamps) lamp->SetEnabled(false);
    // Leaves the floor as the one mesh in view, so each change in the picture below comes from a
    // lamp on the floor.
    box->gameObject().SetActive(false);
    GameObject* floor = scene.Find("Floor");
    floor->transform().SetLocalScale(Vec3(3.f));  // 30 x 30 m: its centre is metres from any lamp
    const Image dark = Render();

    // Hangs 0.3 m above the floor, well within its range of 1, but about 2.1 m from the floor's
    // centre. Choosing lamps by the distance to the object's centre would drop it.
    Light* corner = Add<Light>("Corner", {1.5f, 0.3f, -1.5f});
    corner->range = 1.f;
    corner->intensity = 3.f;
    // Reaches back to z = 38 at most, while the enlarged floor ends at z = 15.
    Light* faraway = Add<Light>("Far", {0.f, 0.3f, 40.f});  // beyond the floor's far edge
    faraway->range = 2.f;
    faraway->intensity = 3.f;
    const Image lit = Render();
    // The count is of lamps whose reach touches the view, not of lamps that light something, so
    // the far one is included.
    EXPECT_EQ(renderer_->stats().lights, 2) << "both lamps are in the view's frustum";
    const Vec3 underLamp = camera->WorldToScreenPoint({1.5f, 0.f, -1.5f});
    EXPECT_GT(PixelAt(lit, underLamp).r, PixelAt(dark, underLamp).r + 0.2f);
    // Away from the corner lamp the floor is as dark as without lamps.
    const Vec3 elsewhere = camera->WorldToScreenPoint({-1.5f, 0.f, 1.f});
    // This point is about 3.9 m from the corner lamp, nearly four times its range; the tolerance
    // is a single 8-bit step.
    EXPECT_NEAR(PixelAt(lit, elsewhere).r, PixelAt(dark, elsewhere).r, 1.f / 255.f);

    // Many lamps reaching one object: every one of them lights it.
    std::vector<Light*> row;
    // The lamps stand 0.4 m apart, from x = -2 to x = 1.6, and all of them hang over the same
    // floor object. A limit of fewer than ten lamps per object would leave spots dark.
    for (int i = 0; i < 10; ++i) {
        Light* l = Add<Light>("Row", {-2.f + 0.4f * i, 0.3f, 0.f});
        l->range = 0.6f;
        l->intensity = 2.f;
        row.push_back(l);
    }
    const Image many = Render();
    int litSpots = 0;
    for (Light* l : row) {
        // Lowering the lamp's position by its height of 0.3 gives the floor point right under it.
        // The corner lamp, still on, is more than its range away from each of these points.
        const Vec3 spot = camera->WorldToScreenPoint(l->transform().position() - Vec3(0, 0.3f, 0));
        litSpots += PixelAt(many, spot).r > PixelAt(dark, spot).r + 0.1f;
    }
    EXPECT_EQ(litSpots, 10);
}

// A later camera that covers the whole screen and clears it hides the ones before: they are not
// drawn. One that covers only part of the screen leaves the one under it drawn.
TEST_F(RenderImage, CamerasHiddenByALaterFullScreenCameraAreSkipped) {
    GameObject* second = scene.NewObject("Second");
    // Same place and aim as the main camera, so the two differ only in depth, clearing and screen
    // area.
    second->transform().SetPosition({0, 1.5f, -4});
    second->transform().LookAt({0, 0.5f, 0});
    Camera* over = second->AddComponent<Camera>();
    over->depth = 1.f;
    over->clearFlags = CameraClearFlags::SolidColor;
    over->backgroundColor = {1, 0, 1, 1};
    Render();
    EXPECT_EQ(renderer_->stats().cameras, 1);

    // The rectangle is x, y, width and height as fractions of the screen, here the right half. The
    // samples at x = 318 and x = 2 fall on either side of the split, both in image row 1, where
    // the left half shows sky.
    over->rect = {0.5f, 0.f, 0.5f, 1.f};
    const Image split = Render();
    EXPECT_EQ(renderer_->stats().cameras, 2);
    EXPECT_NEAR(glm::distance(PixelAt(split, {kW - 2.f, kH - 2.f, 0}), Vec3(1, 0, 1)), 0.f, 0.02f);
    EXPECT_GT(glm::distance(PixelAt(split, {2.f, kH - 2.f, 0}), Vec3(1, 0, 1)), 0.3f);

    // Covering the whole screen is not enough to hide the camera below: clearing depth alone keeps
    // its colours, so it still has to be drawn.
    over->rect = {0.f, 0.f, 1.f, 1.f};
    over->clearFlags = CameraClearFlags::Depth;  // draws over the picture below it
    Render();
    EXPECT_EQ(renderer_->stats().cameras, 2);
}

TEST_F(RenderImage, TheSkyShowsItsTextureOrElseTheBackgroundColour) {
    // The top tenth, rows 0 to 17, holds sky alone in this view.
    const Stats blue = Measure(Render(), 0.f, 0.1f);
    EXPECT_GT(blue.mean.b, 0.9f);
    EXPECT_LT(blue.mean.r, 0.3f);

    RenderSettings::Of(scene).skybox->SetTexture("_Tex", SolidSky({1.f, 0.3f, 0.1f, 1}));
    const Stats red = Measure(Render(), 0.f, 0.1f);
    EXPECT_GT(red.mean.r, 0.9f);
    EXPECT_LT(red.mean.b, 0.2f);

    RenderSettings::Of(scene).skybox->SetTexture("_Tex", nullptr);
    const Stats none = Measure(Render(), 0.f, 0.1f);
    EXPECT_GT(none.mean.g, 0.95f) << "the camera's background colour";
    EXPECT_LT(none.mean.r + none.mean.b, 0.05f);

    // A panorama: its top half (the sky above the horizon) is what a level camera sees above the centre.
    auto pano = Texture2D::Create(16, 8);
    // Texture rows count from the bottom, so y < 4 paints the lower half red and the rest, above
    // the horizon, blue. A flipped panorama would swap the two checks at the end.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pano->SetPixel(x, y, y < 4 ? Vec4(1, 0, 0, 1) : Vec4(0, 0, 1, 1));
    // Keeps the sampler from mixing red and blue into purple along the horizon.
    pano->filterMode = FilterMode::Point;
    RenderSettings::Of(scene).skybox->SetTexture("_Tex", pano);
    scene.Find("Floor")->SetActive(false);
    box->gameObject().SetActive(false);
    // Levels the camera, which puts the horizon at the middle of the frame. The checks use the top
    // and bottom 30 % and leave out the band around it.
    camera->transform().SetRotation(IdentityQuat());
    const Image img = Render();
    EXPECT_GT(Measure(img, 0.f, 0.3f).mean.b, 0.9f);
    EXPECT_GT(Measure(img, 0.7f, 1.f).mean.r, 0.9f);
}

TEST_F(RenderImage, InstancedMeshesLandWhereTheCameraMathsSaysWithTheirOwnColours) {
    sun->SetEnabled(false);
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 6; ++i) {
        auto* b = Add<MeshRenderer>("B", {-1.5f + 0.6f * i, 1.2f, -1.f}, Vec3(0.3f));
        // Without lighting, the pixel should equal the material's colour, so a tight tolerance
        // works.
        b->unlit = true;
        // Alternating colours within one instanced call show that each instance carries its own; a
        // colour shared by the batch would fail for half of the boxes.
        b->color = i % 2 ? Vec4(1, 0, 0, 1) : Vec4(0, 0, 1, 1);
        boxes.push_back(b);
    }
    const Image img = Render();
    for (MeshRenderer* b : boxes) {
        const Vec3 got = PixelAt(img, camera->WorldToScreenPoint(b->transform().position()));
        // Builds a Vec3 from the Vec4 colour, dropping alpha.
        const Vec3 want(b->material()->color);
        EXPECT_NEAR(glm::distance(got, want), 0.f, 0.02f);
    }
    // Six unlit boxes in one call, the lit box and the floor in one call each, plus the sky.
    EXPECT_EQ(renderer_->stats().drawCalls, 4);
}

TEST_F(RenderImage, TexturesUploadOnApplyAndTransparentColoursBlend) {
    sun->SetEnabled(false);
    auto tex = Texture2D::Create(2, 2);
    tex->filterMode = FilterMode::Point;
    tex->Fill({1, 1, 0, 1});
    auto* quad = Add<MeshRenderer>("Sign", {0, 1.2f, -2.f}, Vec3(0.6f));
    // The quad is seen from the side opposite its forward axis, so it has to look away from the
    // camera. From (0, 1.2, -2) with the camera at (0, 1.5, -4), the target is (0, 0.9, 0).
    quad->transform().LookAt(quad->transform().position() +
                             (quad->transform().position() - camera->transform().position()));
    quad->mesh = "quad";
    quad->unlit = true;
    quad->material()->SetMainTexture(tex);
    const Vec3 centre = camera->WorldToScreenPoint(quad->transform().position());
    EXPECT_NEAR(glm::distance(PixelAt(Render(), centre), Vec3(1, 1, 0)), 0.f, 0.02f);

    // Fill changes only the pixels held in memory; the copy the renderer draws from stays yellow
    // until Apply marks the change.
    tex->Fill({0, 1, 1, 1});
    EXPECT_NEAR(glm::distance(PixelAt(Render(), centre), Vec3(1, 1, 0)), 0.f, 0.02f) << "not applied yet";
    tex->Apply();
    EXPECT_NEAR(glm::distance(PixelAt(Render(), centre), Vec3(0, 1, 1)), 0.f, 0.02f);

    quad->gameObject().SetActive(false);
    // Reads the same pixel with the sign hidden, to get the colour the blend has to start from.
    const Vec3 behind = PixelAt(Render(), centre);
    quad->gameObject().SetActive(true);
    // The colour multiplies the texture, so white with alpha 0.5 keeps cyan and makes it half
    // see-through. Over (0.2, 0.4, 1) the result would be (0.1, 0.7, 1).
    quad->material()->color = {1, 1, 1, 0.5f};
    const Vec3 half = PixelAt(Render(), centre);
    EXPECT_NEAR(glm::distance(half, 0.5f * Vec3(0, 1, 1) + 0.5f * behind), 0.f, 0.03f)
        << "half see-through over what is behind";
}

TEST_F(RenderImage, APlacedBlobShadowDarkensTheFloorAtItsCentreAndFadesToNothingAtItsRim) {
    auto* shadow = Add<BlobShadow>("Shadow", {1.f, 0.3f, -1.f});
    shadow->radius = 0.3f;
    shadow->opacity = 0.6f;
    const Vec3 centre = camera->WorldToScreenPoint({1.f, 0.f, -1.f});
    // 0.36 m from the centre is 1.2 times the radius, just past the rim.
    const Vec3 outside = camera->WorldToScreenPoint({1.f, 0.f, -1.f - 0.36f});
    // The component already exists here but has not been placed, so this frame is the one without
    // a shadow.
    const Image before = Render();
    shadow->Place({1.f, 0.f, -1.f}, {0, 1, 0}, 0.f);
    const Image after = Render();
    // Darkening scales the three channels alike, so the ratio of the vector lengths is the
    // remaining light: 1 - 0.6 = 0.4.
    const float lit = glm::length(PixelAt(before, centre)), dark = glm::length(PixelAt(after, centre));
    EXPECT_NEAR(dark / lit, 0.4f, 0.05f) << "60 % darker at the centre";
    EXPECT_NEAR(glm::distance(PixelAt(after, outside), PixelAt(before, outside)), 0.f, 0.01f);
    shadow->Clear();
    EXPECT_NEAR(glm::distance(PixelAt(Render(), centre), PixelAt(before, centre)), 0.f, 0.01f);
}

TEST_F(RenderImage, AMipChainAveragesAFineTextureSeenSmallEvenAfterTheSkyUsedItWithout) {
    sun->SetEnabled(false);
    // One-pixel black and white stripes: seen from afar, only the mip chain's averages show grey.
    auto stripes = Texture2D::Create(64, 64, TextureFormat::RGBA32, true);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) stripes->SetPixel(x, y, x % 2 ? Vec4(1) : Vec4(0, 0, 0, 1));
    stripes->Apply();
    // The sky samples only the full-size level, so it is uploaded without a chain first.
    RenderSettings::Of(scene).skybox->SetTexture("_Tex", stripes);
    // This frame makes the renderer hold the stripes without a chain; the sign below then needs
    // the smaller levels of the same, already uploaded texture.
    Render();
    RenderSettings::Of(scene).skybox->SetTexture("_Tex", SolidSky({0.2f, 0.4f, 1.f, 1}));
    auto* sign = Add<MeshRenderer>("Sign", {0, 1.2f, -2.f}, Vec3(0.12f));  // about 16 px across
    sign->transform().LookAt(sign->transform().position() +
                             (sign->transform().position() - camera->transform().position()));
    sign->mesh = "quad";
    sign->unlit = true;
    sign->material()->SetMainTexture(stripes);
    const Image img = Render();
    const Vec3 centre = camera->WorldToScreenPoint(sign->transform().position());
    // With 64 columns on about 16 pixels, each pixel covers four texels, two black and two white,
    // hence 0.5. The offsets stay within 2 pixels of the centre, well inside the sign.
    for (const Vec3 offset : {Vec3(0), Vec3(2, 0, 0), Vec3(-2, 1, 0), Vec3(1, -2, 0)}) {
        const Vec3 got = PixelAt(img, centre + offset);
        EXPECT_NEAR(got.r, 0.5f, 0.1f) << "at " << offset.x << ", " << offset.y;
        EXPECT_NEAR(got.g, got.r, 0.02f);
    }
}

TEST_F(RenderImage, WhatIsWhollyBehindAnOpaqueBoxIsNotDrawnAndThePictureStaysTheSame) {
    // 4 m wide, 3 m high and 0.2 m thick, standing between the camera and the red cube at z = 3.
    // The cube is much smaller than the wall, so it stays covered at a slant as well.
    auto* wall = Add<MeshRenderer>("Wall", {0, 1, 1.5f}, Vec3(4, 3, 0.2f));
    auto* hidden = Add<MeshRenderer>("Hidden", {0, 1, 3}, Vec3(0.5f));
    hidden->color = {1, 0, 0, 1};
    const Image with = Render();
    EXPECT_EQ(renderer_->stats().meshesOccluded, 1);
    hidden->gameObject().SetActive(false);
    const Image without = Render();
    // Compares the bytes exactly: leaving a mesh out because it is hidden must not change a single
    // pixel.
    EXPECT_EQ(with.rgba, without.rgba);
    hidden->gameObject().SetActive(true);

    // Turned, the wall still hides the box, and the picture is still the one without it.
    wall->transform().SetRotation(glm::angleAxis(glm::radians(20.f), Vec3(0, 1, 0)));
    const Image turned = Render();
    EXPECT_EQ(renderer_->stats().meshesOccluded, 1);
    hidden->gameObject().SetActive(false);
    EXPECT_EQ(turned.rgba, Render().rgba);
    hidden->gameObject().SetActive(true);
    // Turned edge on to the camera, it hides nothing.
    wall->transform().SetRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)));
    // The wall now shows a width of 0.2 m, so the 0.5 m cube sticks out on both sides.
    Render();
    EXPECT_EQ(renderer_->stats().meshesOccluded, 0);
    // A see-through wall hides nothing either.
    wall->transform().SetRotation(IdentityQuat());
    wall->material()->color = {1, 1, 1, 0.5f};
    Render();
    EXPECT_EQ(renderer_->stats().meshesOccluded, 0);
}

TEST_F(RenderImage, ParticlesAndLinesDrawAndWhatIsOutOfViewIsCulled) {
    sun->SetEnabled(false);
    auto* line = Add<LineRenderer>("Guide", {0, 0, 0});
    line->positions = {{-3, 0.05f, -1.5f}, {3, 0.05f, -1.5f}};
    line->width = 0.1f;
    line->color = {0, 1, 0, 1};
    auto* puff = Add<ParticleSystem>("Puff", {0.8f, 1.9f, -2});
    puff->Stop(true);
    // Equal start and end colours make the particle's age irrelevant, and zero speed keeps it at
    // the point that is sampled below.
    puff->color = puff->endColor = {1, 0, 1, 1};
    puff->speed = 0.f;
    puff->size = 0.5f;
    puff->Emit(1);
    // At z = -8 these stand behind the camera, which is at z = -4 and looks towards +z, so all 50
    // must be culled.
    for (int i = 0; i < 50; ++i) Add<MeshRenderer>("Behind", {0.1f * i, 1, -8});

    const Image img = Render();
    EXPECT_NEAR(glm::distance(PixelAt(img, camera->WorldToScreenPoint({0, 0.05f, -1.5f})), Vec3(0, 1, 0)),
                0.f, 0.02f);
    EXPECT_NEAR(glm::distance(PixelAt(img, camera->WorldToScreenPoint({0.8f, 1.9f, -2})), Vec3(1, 0, 1)), 0.f,
                0.05f);
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.meshesCulled, 50);
    // The floor and the box; the particle and the line have counters of their own.
    EXPECT_EQ(st.meshesDrawn, 2);
    EXPECT_EQ(st.particles, 1);
    EXPECT_EQ(st.lineSegments, 1);
}

TEST_F(RenderImage, OverlayRunsAfterTheScenePassAndFramesSaveAsPng) {
    int overlayW = 0, overlayH = 0;
    renderer_->SetOverlay([&](int w, int h) {
        overlayW = w;
        overlayH = h;
    });
    const Image img = Render();
    // The lambda refers to locals of this test, while the renderer outlives it, so the overlay
    // must be removed before the test returns.
    renderer_->SetOverlay(nullptr);
    EXPECT_EQ(overlayW, kW);
    EXPECT_EQ(overlayH, kH);
    EXPECT_EQ(Screen::width(), kW);

    // The process id keeps test processes running at the same time from sharing a file.
    const auto path =
        std::filesystem::temp_directory_path() / ("ph_render_" + std::to_string(::getpid()) + ".png");
    const Status written = WritePng(path.string(), img);
    ASSERT_TRUE(written.ok()) << written.message();
    const Result<Image> read = ReadPng(path.string());
    ASSERT_TRUE(read.ok()) << read.message();
    const Image& back = *read;
    // Removed before the comparisons, which work on the decoded copy in memory. PNG is lossless,
    // so the bytes must match exactly.
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, kW);
    EXPECT_EQ(back.height, kH);
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST_F(RenderImage, AGlesContextCompilesTheShadersAndDrawsTheSamePicture) {
    const Image desktop = Render();
    // The variable is set only around Create, so contexts made later in this process are not
    // affected by it.
    setenv("PESTHOUSE_GLES", "1", 1);
    auto esMade = OffscreenContext::Create(kW, kH, 0);
    unsetenv("PESTHOUSE_GLES");
    if (!esMade.ok()) GTEST_SKIP() << "no GLES context here: " << esMade.message();
    std::unique_ptr<OffscreenContext> es = std::move(*esMade);
    auto esStarted = Renderer::Create();
    ASSERT_TRUE(esStarted.ok()) << esStarted.message();
    std::unique_ptr<Renderer> esRenderer = std::move(*esStarted);
    // A context may be created and still not be GLES, so the renderer's own report decides whether
    // the comparison means anything.
    if (esRenderer->glInfo().find("OpenGL ES") == std::string::npos)
        GTEST_SKIP() << "got " << esRenderer->glInfo();
    es->Bind();
    esRenderer->Render(scene, kW, kH);
    const Image img = es->ReadPixels();
    // Same order as in the suite's teardown: the renderer first, then the context it draws with.
    esRenderer.reset();
    es.reset();
    ASSERT_EQ(img.rgba.size(), desktop.rgba.size());
    double diff = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference does not wrap
    // around.
    for (size_t i = 0; i < img.rgba.size(); ++i) diff += std::abs(img.rgba[i] - desktop.rgba[i]);
    // An average leaves room for rounding differences between the two APIs, but if 1 % of the
    // channels were off by 100 steps, the limit would already be reached.
    EXPECT_LT(diff / img.rgba.size(), 1.0) << "mean difference per channel, in 1/255 steps";
}

TEST(RenderWindow, OpeningWithoutADisplaySaysSo) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset. The test is outside the fixture because it needs no
    // off-screen context.
    if ((x && *x) || (wayland && *wayland)) GTEST_SKIP() << "a display is present";
    const auto opened = Window::Open({});
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find("no display"), std::string::npos) << opened.message();
}

}  // namespace
}  // namespace ph
