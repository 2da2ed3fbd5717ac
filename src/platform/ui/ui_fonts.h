#pragma once
// The characters the UI font atlas holds. A full CJK atlas is huge and slow to build, so the atlas
// holds only what the game shows: ASCII and common CJK punctuation always, plus every character of
// the texts drawn so far (the renderer adds each Text's string as it draws) and of the texts the game
// announces in advance with AddText (tips, say, so that showing one does not rebuild the atlas).
// Process-wide, main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ph {

class UiFonts {
public:
    // Adds the characters of a UTF-8 text. Malformed bytes are skipped; characters beyond the basic
    // multilingual plane are not drawable and are ignored.
    static void AddText(std::string_view utf8);
    static bool Contains(char32_t c);
    static size_t glyphCount();
    // Changes whenever a character joins; the renderer rebuilds its atlas when it sees a new value.
    static uint64_t generation();
    // The set as ascending, inclusive, non-adjacent ranges.
    static std::vector<std::pair<char32_t, char32_t>> Ranges();

    // The font file (a .ttf or .ttc; face 0 is used). Defaults to WenQuanYi Micro Hei.
    static void SetFontPath(std::string path);
    static std::string fontPath();
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // Glyphs are baked at this pixel height and scaled to each text's size.
    static constexpr float kBakePixels = 48.f;

    // Back to the always-present characters and the default font (tests).
    static void Reset();
};

// Decodes UTF-8; malformed sequences are skipped.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace ph
