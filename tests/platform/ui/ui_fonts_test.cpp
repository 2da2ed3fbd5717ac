// The glyph set the font atlas is baked from, and the atlas itself (CPU side, no GL).

#include "platform/ui/ui_fonts.h"

#include "platform/scene/debug_log.h"
#include "platform/ui/font_atlas.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

class UiFontsTest : public ::testing::Test {
protected:
    // The character set is static and shared by the whole process, so it is reset on both sides of
    // each test.
    void SetUp() override { UiFonts::Reset(); }
    void TearDown() override { UiFonts::Reset(); }
};

TEST_F(UiFontsTest, TextsExtendTheAlwaysPresentSet) {
    // A range-for over a string literal also visits its closing zero, which is no character of the
    // set; hence the c == 0 escape here and below.
    for (char32_t c : U"Az09?，。！？：“”…　") EXPECT_TRUE(c == 0 || UiFonts::Contains(c)) << uint32_t(c);
    EXPECT_FALSE(UiFonts::Contains(U'你'));
    const size_t base = UiFonts::glyphCount();
    const uint64_t generation = UiFonts::generation();

    UiFonts::AddText("你击倒了人类！ ok");
    for (char32_t c : U"你击倒了人类") EXPECT_TRUE(c == 0 || UiFonts::Contains(c));
    // The space, "ok" and the full-width exclamation mark were in the set already, which leaves
    // six.
    EXPECT_EQ(UiFonts::glyphCount(), base + 6) << "only the new characters count";
    EXPECT_NE(UiFonts::generation(), generation);

    const uint64_t after = UiFonts::generation();
    UiFonts::AddText("人类 ok，你");
    EXPECT_EQ(UiFonts::generation(), after) << "nothing new, no rebuild";

    // Malformed bytes are skipped without losing the characters around them; emoji are dropped.
    UiFonts::AddText(
        "\xE4\xBD"
        "米\xFF"
        "\xF0\x9F\x98\x80");
    EXPECT_TRUE(UiFonts::Contains(U'米'));
    // Only one character is new: the two bytes before it are a cut-off three-byte sequence, and
    // 0xFF never occurs in UTF-8.
    EXPECT_EQ(UiFonts::glyphCount(), base + 7);

    // Ranges cover exactly the set, merged where characters are adjacent.
    const auto ranges = UiFonts::Ranges();
    size_t covered = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        // Both ends of a range belong to it, so 0x20 to 0x7E counts 95.
        covered += ranges[i].second - ranges[i].first + 1;
        if (i > 0) {
            // A gap of at least one character must separate neighbours: after a range ending at
            // 0x7E the next may start at 0x80, while one starting at 0x7F should have been merged.
            EXPECT_GT(ranges[i].first, ranges[i - 1].second + 1);
        }
    }
    EXPECT_EQ(covered, UiFonts::glyphCount());
    EXPECT_EQ(ranges.front(), (std::pair<char32_t, char32_t>{0x20, 0x7E}));
}

TEST_F(UiFontsTest, AtlasBakesTheGameCharactersFromTheCjkFont) {
    UiFonts::AddText("去赶走所有人类！{0}米");
    FontAtlas atlas;
    // An atlas that was never built counts as stale.
    EXPECT_TRUE(atlas.Stale());
    ASSERT_TRUE(atlas.Build()) << "the CJK font " << UiFonts::fontPath() << " should be installed";
    EXPECT_FALSE(atlas.Stale());
    for (char32_t c : U"去赶走所有人类！米A，") EXPECT_TRUE(c == 0 || atlas.HasGlyph(c)) << uint32_t(c);
    EXPECT_FALSE(atlas.HasGlyph(U'鼠')) << "characters nobody showed are not baked";
    EXPECT_GT(atlas.width(), 0);
    EXPECT_LE(atlas.height(), 2048) << "a small set makes a small atlas";

    UiFonts::AddText("鼠");
    EXPECT_TRUE(atlas.Stale());
    atlas.Build();
    EXPECT_TRUE(atlas.HasGlyph(U'鼠'));
}

TEST_F(UiFontsTest, MissingFontFallsBackWithOneLogLine) {
    UiFonts::SetFontPath("/nonexistent/ui-font.ttc");
    UiFonts::AddText("击倒");
    // Cleared before the first Build, so that the count below covers both attempts.
    Debug::ClearRecent();
    FontAtlas atlas;
    EXPECT_FALSE(atlas.Build());
    EXPECT_TRUE(atlas.usingFallback());
    EXPECT_TRUE(atlas.HasGlyph(U'A')) << "the fallback still draws Latin text";
    EXPECT_GT(atlas.width(), 0);
    // New characters give the second Build a changed set to work on, yet the missing path must not
    // be logged again.
    UiFonts::AddText("人类");
    atlas.Build();
    int lines = 0;
    for (const auto& line : Debug::RecentLines())
        lines += line.find("/nonexistent/ui-font.ttc") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace ph
