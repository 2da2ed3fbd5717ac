/*
 * Checks textures and the materials that name them without a GL context, through the pixels kept
 * in memory and a counter that tells when they should be uploaded. The first tests cover reading,
 * writing, addressing and sampling on small textures whose values can be worked out by hand. The
 * last one writes a PNG into a temporary content folder and loads it directly and then through a
 * material. The content root and the texture cache are global, so that test has to put the root
 * back and empty the cache when it is done.
 */
#include "platform/content/content_paths.h"
#include "platform/render/image_io.h"
#include "platform/render/material.h"
#include "platform/render/texture_2d.h"
#include "platform/scene/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace ph {
namespace {

void ExpectColor(const Vec4& got, const Vec4& want, float tol, const char* what = "") {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " channel " << k;
}

TEST(Texture2D, PixelsReadBackAsWrittenInBothFormats) {
    for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGBAFloat}) {
        SCOPED_TRACE(static_cast<int>(format));
        auto tex = Texture2D::Create(4, 3, format);
        ExpectColor(tex->GetPixel(2, 1), Vec4(0.f), 0.f, "starts transparent black");
        tex->SetPixel(3, 2, {0.2f, 0.4f, 0.6f, 0.01f});
        // Eight bits per channel can be off by half a step of 1/255, while floats must come back
        // exactly. Alpha 0.01 is 2.55 steps and is stored as 3, about 0.0118, which is within the
        // tolerance.
        const float tol = format == TextureFormat::RGBA32 ? 0.5f / 255.f : 0.f;
        ExpectColor(tex->GetPixel(3, 2), {0.2f, 0.4f, 0.6f, 0.01f}, tol);
        EXPECT_GT(tex->GetPixel(3, 2).a, 0.f) << "a faint alpha survives";
        ExpectColor(tex->GetPixel(0, 0), Vec4(0.f), 0.f, "neighbours untouched");
        // Index 11 is row 2, column 3 of a texture four pixels wide: the last pixel of the flat
        // array and the same one as (3, 2).
        EXPECT_EQ(tex->GetPixels()[2 * 4 + 3], tex->GetPixel(3, 2)) << "rows run from the bottom";
    }
}

TEST(Texture2D, CoordinatesOutsideWrapOrClampForReadsAndWrites) {
    auto tex = Texture2D::Create(4, 4, TextureFormat::RGBAFloat);
    const Vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    tex->SetPixel(0, 0, red);
    tex->SetPixel(3, 3, blue);
    tex->wrapMode = TextureWrapMode::Repeat;
    // Repeat takes the coordinate modulo 4 and has to handle negatives: 4 becomes 0, and -1
    // becomes 3 rather than staying below zero.
    ExpectColor(tex->GetPixel(4, 4), red, 0.f);
    ExpectColor(tex->GetPixel(-1, -1), blue, 0.f);
    // 5 wraps to 1 and -3 wraps to 1, so the write lands on (1, 1).
    tex->SetPixel(5, -3, Vec4(0, 1, 0, 1));
    ExpectColor(tex->GetPixel(1, 1), Vec4(0, 1, 0, 1), 0.f);
    // The mode is applied when a pixel is accessed, so changing it leaves the stored pixels alone.
    // Now -7 and -2 go to 0, and 9 and 40 go to 3.
    tex->wrapMode = TextureWrapMode::Clamp;
    ExpectColor(tex->GetPixel(-7, -2), red, 0.f);
    ExpectColor(tex->GetPixel(9, 40), blue, 0.f);
}

TEST(Texture2D, BilinearSamplesHitTexelCentresAndBlendBetween) {
    auto tex = Texture2D::Create(2, 2, TextureFormat::RGBAFloat);
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->SetPixel(0, 0, {0, 0, 0, 1});
    tex->SetPixel(1, 0, {1, 0, 0, 1});
    tex->SetPixel(0, 1, {0, 1, 0, 1});
    tex->SetPixel(1, 1, {1, 1, 0, 1});
    // With two texels per side, the centres lie at 0.25 and 0.75, where a sample returns one texel
    // unmixed.
    ExpectColor(tex->GetPixelBilinear(0.25f, 0.25f), {0, 0, 0, 1}, 1e-6f, "centre of (0,0)");
    ExpectColor(tex->GetPixelBilinear(0.75f, 0.25f), {1, 0, 0, 1}, 1e-6f, "centre of (1,0)");
    // Equally far from all four centres, so each counts a quarter: red is (0 + 1 + 0 + 1) / 4 =
    // 0.5, and green likewise.
    ExpectColor(tex->GetPixelBilinear(0.5f, 0.5f), {0.5f, 0.5f, 0, 1}, 1e-6f, "middle");
    ExpectColor(tex->GetPixelBilinear(0.5f, 0.25f), {0.5f, 0, 0, 1}, 1e-6f, "between the bottom two");
}

TEST(Texture2D, CloneIsIndependentAndApplyBumpsTheVersion) {
    auto tex = Texture2D::Create(2, 2);
    tex->SetPixel(0, 0, {1, 1, 1, 1});
    tex->wrapMode = TextureWrapMode::Clamp;
    auto copy = tex->Clone();
    // The copy gets an id of its own but takes over the settings and pixels.
    EXPECT_NE(copy->id(), tex->id());
    EXPECT_EQ(copy->wrapMode, TextureWrapMode::Clamp);
    copy->SetPixel(0, 0, {0, 0, 0, 0});
    ExpectColor(tex->GetPixel(0, 0), {1, 1, 1, 1}, 0.f, "the original keeps its pixels");

    // The version moves with Apply and not with writes, so several writes can be gathered into one
    // upload.
    const uint64_t v = copy->appliedVersion();
    copy->SetPixel(1, 1, {1, 0, 0, 1});
    EXPECT_EQ(copy->appliedVersion(), v) << "a write alone uploads nothing";
    copy->Apply();
    EXPECT_NE(copy->appliedVersion(), v);
}

TEST(Texture2D, LoadReadsContentPngsBottomRowFirstAndSharesThem) {
    const auto root =
        std::filesystem::temp_directory_path() / ("ph_render_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "textures");
    // A 1 x 2 image: top row red, bottom row blue, as the file stores it.
    Image image{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};
    ASSERT_TRUE(WritePng((root / "textures" / "Stripe.png").string(), image).ok());
    // Kept for the end of the test, because the root is shared by the whole process.
    const std::string oldRoot = ContentPaths::Root();
    ContentPaths::SetRoot(root.string());
    Texture2D::ClearCache();

    // The name stands for textures/Stripe.png under the content root. The rows are flipped on
    // loading: the file's second row, blue, becomes y = 0.
    TexturePtr tex = Texture2D::Load("Stripe");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->name(), "Stripe");
    EXPECT_EQ(tex->width(), 1);
    EXPECT_EQ(tex->height(), 2);
    ExpectColor(tex->GetPixel(0, 0), {0, 0, 1, 1}, 0.f, "bottom row is blue");
    ExpectColor(tex->GetPixel(0, 1), {1, 0, 0, 1}, 0.f, "top row is red");
    EXPECT_EQ(Texture2D::Load("Stripe"), tex) << "loaded once and shared";

    // Empties the log so that the last line can only come from the failed load that follows.
    Debug::ClearRecent();
    EXPECT_EQ(Texture2D::Load("Missing"), nullptr);
    const auto lines = Debug::RecentLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Missing"), std::string::npos);

    // A material names a content texture without decoding it; the first read decodes (and
    // shares) it, and a texture that cannot be loaded leaves the property unset.
    Texture2D::ClearCache();
    auto material = Material::Create("Sky");
    material->SetTextureFile("_Tex", "Stripe");
    material->SetTextureFile("_Other", "Missing");
    EXPECT_TRUE(material->HasTexture("_Tex"));
    // Deleting the file between naming and reading tells the two apart: had SetTextureFile read
    // it, GetTexture would still return a texture.
    std::filesystem::remove(root / "textures" / "Stripe.png");
    EXPECT_EQ(material->GetTexture("_Tex"), nullptr) << "the file is read on first use, not when named";
    EXPECT_FALSE(material->HasTexture("_Tex"));
    ASSERT_TRUE(WritePng((root / "textures" / "Stripe.png").string(), image).ok());
    Texture2D::ClearCache();  // a failed read is remembered until the cache is cleared
    // Has to be named again, since the failed read removed the property.
    material->SetTextureFile("_Tex", "Stripe");
    TexturePtr lazy = material->GetTexture("_Tex");
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy, Texture2D::Load("Stripe"));
    EXPECT_EQ(material->GetTexture("_Tex"), lazy);
    EXPECT_EQ(material->GetTexture("_Other"), nullptr);
    EXPECT_FALSE(material->HasTexture("_Other"));
    material->SetTextureFile("_Tex", "");
    EXPECT_FALSE(material->HasTexture("_Tex"));

    // Emptied before the root goes back, so that no later test is handed the Stripe loaded from
    // this temporary folder.
    Texture2D::ClearCache();
    ContentPaths::SetRoot(oldRoot);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ph
