// Drawing through the renderer's overlay hook into an off-screen framebuffer. Skips when no
// off-screen GL context can be made here.

#include "platform/render/offscreen_context.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_sprites.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

constexpr int kW = 640, kH = 360;

struct Rgb {
    int r, g, b;
};

// The context and both renderers are made once for the suite, while each test gets its own scene
// and image. A test adds its graphics, calls Render, and then reads the pixels through At or
// LitPixels.
class UiRenderGl : public ::testing::Test {
protected:
    // A null ui_ is the one sign of failure that SetUp looks at; error_ keeps the reason for the
    // skip message.
    static void SetUpTestSuite() {
        auto made = OffscreenContext::Create(kW, kH, 0);
        if (!made.ok()) {
            error_ = made.message();
            return;
        }
        context_ = std::move(*made);
        // The context has to be current before the renderers are created on it.
        context_->Bind();
        auto started = Renderer::Create();
        if (started.ok())
            renderer_ = std::move(*started);
        else
            error_ = started.message();
        ui_ = std::make_unique<UiRenderer>();
        // Without a renderer, Init is not tried and error_ keeps the renderer's message; otherwise
        // it takes the one from the UI renderer.
        if (!renderer_ || !ui_->Init()) {
            if (renderer_) error_ = ui_->error();
            ui_.reset();
            renderer_.reset();
        }
    }
    static void TearDownTestSuite() {
        // The context is made current first and destroyed last, so that both renderers are torn
        // down while it still exists. The null checks cover a setup that stopped early.
        if (context_) context_->Bind();
        if (ui_) ui_->Shutdown();
        ui_.reset();
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests can use ui_ and
        // canvasObject_ unchecked.
        if (!ui_) GTEST_SKIP() << "off-screen GL is not available here: " << error_;
        Time::Reset();
        UiFonts::Reset();
        canvasObject_ = scene_.NewObject("Canvas");
        // One canvas unit per pixel, so rects below are in framebuffer pixels from the bottom left.
        canvasObject_->AddComponent<Canvas>()->referenceResolution = Vec2(kW, kH);
    }

    // Adds an object with a graphic of type G. Zero anchors and pivot make pos the rect's
    // bottom-left corner and size its full size: {20, 20} with {100, 60} covers x 20 to 120 and y
    // 20 to 80.
    template <class G>
    G* Add(const std::string& name, Vec2 pos, Vec2 size) {
        GameObject* o = scene_.NewObject(name, &canvasObject_->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.f);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o->AddComponent<G>();
    }

    void Render() {
        context_->Bind();
        // Set on each call because the lambda holds this fixture, while the renderer is shared by
        // the suite's tests.
        renderer_->SetOverlay([this](int w, int h) { ui_->Draw(scene_, w, h); });
        renderer_->Render(scene_, kW, kH);
        image_ = context_->ReadPixels();
    }
    // x, y from the bottom left, like the UI.
    Rgb At(int x, int y) const {
        // The image's rows run from the top, so y is flipped: y = 0 reads row 359. Each pixel
        // takes four bytes.
        const size_t i = (size_t(kH - 1 - y) * kW + size_t(x)) * 4;
        return {image_.rgba[i], image_.rgba[i + 1], image_.rgba[i + 2]};
    }
    // Counts by the red channel alone, over a range that leaves out x1 and y1.
    int LitPixels(int x0, int y0, int x1, int y1) const {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) lit += At(x, y).r > 64;
        return lit;
    }

    Scene scene_;
    GameObject* canvasObject_ = nullptr;
    Image image_;
    static std::unique_ptr<OffscreenContext> context_;
    static std::unique_ptr<Renderer> renderer_;
    static std::unique_ptr<UiRenderer> ui_;
    static std::string error_;
};

std::unique_ptr<OffscreenContext> UiRenderGl::context_;
std::unique_ptr<Renderer> UiRenderGl::renderer_;
std::unique_ptr<UiRenderer> UiRenderGl::ui_;
std::string UiRenderGl::error_;

// Allows 3 steps of 255 per channel for rounding.
void ExpectColor(Rgb got, Rgb want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 3) << what;
    EXPECT_NEAR(got.g, want.g, 3) << what;
    EXPECT_NEAR(got.b, want.b, 3) << what;
}

TEST_F(UiRenderGl, ImagesFillsAndSpritesLandWhereTheirRectsAre) {
    Add<UiImage>("Red", {20, 20}, {100, 60})->color = {1, 0, 0, 1};
    auto* bar = Add<UiImage>("Bar", {200, 20}, {100, 60});
    bar->color = {0, 1, 0, 1};
    // The filled half spans x 200 to 250, so the samples at 225 and 275 sit in the middle of each
    // half.
    bar->fillAmount = 0.5f;
    Add<UiImage>("Glass", {20, 200}, {100, 60})->color = {1, 1, 1, 0.5f};
    // 2 x 2 sprite, top row first: red, green / blue, white.
    ASSERT_TRUE(UiSprites::Register("Quads", 2, 2,
                                    {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
    // Each texel covers 50 pixels, with centres at x 425 and 475. The samples at 410 and 490 lie
    // outside that span, where no blending between the two takes place.
    Add<UiImage>("Sprite", {400, 20}, {100, 100})->sprite = "Quads";
    Render();

    ExpectColor(At(70, 50), {255, 0, 0}, "inside the red image");
    ExpectColor(At(130, 50), {0, 0, 0}, "right of it");
    ExpectColor(At(70, 90), {0, 0, 0}, "above it");
    ExpectColor(At(225, 50), {0, 255, 0}, "filled half of the bar");
    ExpectColor(At(275, 50), {0, 0, 0}, "empty half of the bar");
    // 0.5 * 255 is 127.5, well within the tolerance.
    ExpectColor(At(70, 230), {128, 128, 128}, "half-transparent white over black");
    // Near the corners, where filtering does not blend the texels.
    ExpectColor(At(410, 110), {255, 0, 0}, "sprite top left");
    ExpectColor(At(490, 110), {0, 255, 0}, "sprite top right");
    ExpectColor(At(410, 30), {0, 0, 255}, "sprite bottom left");
    ExpectColor(At(490, 30), {255, 255, 255}, "sprite bottom right");
    // The sprites are registered statically, so they would outlast this test's scene.
    UiSprites::Clear();
}

TEST_F(UiRenderGl, CirclesCoverTheirDiscWithASoftEdgeWholeOrFilledInPart) {
    auto* disc = Add<UiImage>("Disc", {20, 20}, {200, 200});
    // No sprite is registered under this name here; the shape must come out as an ellipse that
    // fits the rect.
    disc->sprite = "Circle";
    disc->color = {1, 0, 0, 1};
    auto* oval = Add<UiImage>("Oval", {240, 60}, {160, 80});
    oval->sprite = "Circle";
    oval->color = {1, 0, 0, 1};
    auto* half = Add<UiImage>("Half", {420, 20}, {200, 200});
    half->sprite = "Circle";
    half->color = {1, 0, 0, 1};
    half->fillAmount = 0.5f;  // the left half, drawn as a clipped polygon
    Render();

    ExpectColor(At(120, 120), {255, 0, 0}, "centre of the disc");
    // About 139 pixels from the centre at (120, 120), with a radius of 100.
    ExpectColor(At(22, 22), {0, 0, 0}, "corner of the disc's rect");
    ExpectColor(At(217, 217), {0, 0, 0}, "opposite corner");
    // Red summed over the rect, in pixels: pi r^2 for a disc, within a pixel's ring.
    auto coverage = [this](int x0, int y0, int x1, int y1) {
        // A partly covered edge pixel adds its fraction, so a soft edge does not skew the area.
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += At(x, y).r / 255.0;
        return sum;
    };
    const double pi = 3.14159265358979;
    // About 31416 pixels, give or take 628. The window reaches 10 pixels past the rect, so
    // anything drawn just outside it counts too.
    EXPECT_NEAR(coverage(10, 10, 230, 230), pi * 100 * 100, 2 * pi * 100);
    // An ellipse's area is pi times its half axes, 80 and 40: about 10053.
    EXPECT_NEAR(coverage(230, 50, 410, 150), pi * 80 * 40, 2 * pi * 80);
    ExpectColor(At(250, 100), {255, 0, 0}, "near the oval's left end");
    ExpectColor(At(320, 135), {255, 0, 0}, "near its top");
    // The oval's centre is at y = 100 and its half height is 40, so the rim lies at 140, between
    // this sample and the one before.
    ExpectColor(At(320, 145), {0, 0, 0}, "above its top");
    // The edge is smooth: round the disc's 630 pixels of rim, many are neither empty nor full.
    int soft = 0;
    for (int y = 10; y < 230; ++y)
        for (int x = 10; x < 230; ++x) soft += At(x, y).r > 20 && At(x, y).r < 235;
    // A hard edge would give almost none, and a blur much wider than two pixels would pass the
    // upper bound.
    EXPECT_GT(soft, 200);
    EXPECT_LT(soft, 1300);
    // The clipped polygon must have half the disc's area, with the same allowance.
    EXPECT_NEAR(coverage(410, 10, 630, 230), pi * 100 * 100 / 2, 2 * pi * 100);
    ExpectColor(At(470, 120), {255, 0, 0}, "filled half");
    ExpectColor(At(570, 120), {0, 0, 0}, "empty half");
}

TEST_F(UiRenderGl, ChineseTextDrawsItsGlyphs) {
    auto* text = Add<Text>("Tip", {40, 140}, {560, 80});
    text->text = "你击倒了人类";
    text->fontSize = 48;
    Render();
    // Checked first, because the fallback font could not show these characters and the counts
    // below would mean little.
    EXPECT_FALSE(ui_->usingFallbackFont());
    const int lit = LitPixels(40, 140, 600, 220);
    EXPECT_GT(lit, 1500) << "six glyphs of 48 px";
    // Rows within 10 pixels above and below the rect are left unchecked.
    EXPECT_EQ(LitPixels(0, 0, kW, 130) + LitPixels(0, 230, kW, kH), 0) << "nothing outside the text's rect";
    // A copy, since the next Render replaces image_.
    const Image chinese = image_;

    // The same layout with characters the font has no glyph for would draw '?'; ours must differ.
    text->text = "??????";
    Render();
    int differing = 0;
    for (size_t i = 0; i < chinese.rgba.size(); i += 4)
        differing += std::abs(chinese.rgba[i] - image_.rgba[i]) > 64;
    // Compares red alone; if the characters had been drawn as '?', the two images would match and
    // the count would be near zero.
    EXPECT_GT(differing, 1000);
}

}  // namespace
}  // namespace ph
