/*
 * Keeps one process-wide set of 16-bit characters for the font atlas, with the font path and a
 * generation number. AddText decodes a string and marks its new characters, and Ranges turns the
 * set into spans. Additions, a different path and Reset raise the generation, so a reader can
 * compare numbers to learn that its atlas is stale.
 */
#include "platform/ui/ui_fonts.h"

#include <bitset>

namespace ph {
namespace {

// Both ends are inclusive, and they must stay below 0x10000, the size of the bitset AddBase writes
// to.
constexpr std::pair<char32_t, char32_t> kBaseRanges[] = {
    {0x20, 0x7E},      // ASCII
    {0xB0, 0xB0},      // degree
    {0xB7, 0xB7},      // middle dot
    {0xD7, 0xD7},      // multiplication sign
    {0x2010, 0x2027},  // dashes, quotes, ellipsis
    {0x2030, 0x203B},  // per mille, primes, reference mark
    {0x3000, 0x303F},  // CJK symbols and punctuation
    {0xFF01, 0xFF5E},  // full-width forms
    {0xFFE5, 0xFFE5},  // full-width yen/yuan sign
};

struct State {
    std::bitset<0x10000> set;
    size_t count = 0;
    uint64_t generation = 1;
    std::string path = UiFonts::kDefaultFontPath;
};

void AddBase(State& s) {
    for (auto [lo, hi] : kBaseRanges)
        for (char32_t c = lo; c <= hi; ++c) s.set.set(c);
    // Counted from the set itself, so overlapping ranges would not count twice.
    s.count = s.set.count();
}

State& S() {
    // Built on first use, with the base ranges already in it.
    static State state = [] {
        State s;
        AddBase(s);
        return s;
    }();
    return state;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char b = *p;
        int extra;
        char32_t c;
        // The lead byte's high bits give the number of continuation bytes, and each of those adds
        // six bits: E4 B8 AD becomes 0x4E2D.
        if (b < 0x80) {
            extra = 0, c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            ++p;
            continue;
        }
        // A sequence cut short by the end of the text ends decoding, as the loop below would read
        // past the buffer.
        if (end - p <= extra) break;
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (!ok) {
            // Moves on by a single byte, so a valid character right after a broken lead byte is
            // still found.
            ++p;
            continue;
        }
        p += extra + 1;
        out.push_back(c);
    }
    return out;
}

void UiFonts::AddText(std::string_view utf8) {
    State& s = S();
    bool added = false;
    for (char32_t c : DecodeUtf8(utf8)) {
        // The size check must come first, because bitset::test throws for positions outside the
        // set. Control characters such as line breaks are dropped.
        if (c >= 0x10000 || c < 0x20 || s.set.test(c)) continue;
        s.set.set(c);
        ++s.count;
        added = true;
    }
    // One step per call, however many characters joined.
    if (added) ++s.generation;
}

bool UiFonts::Contains(char32_t c) { return c < 0x10000 && S().set.test(c); }
size_t UiFonts::glyphCount() { return S().count; }
uint64_t UiFonts::generation() { return S().generation; }

std::vector<std::pair<char32_t, char32_t>> UiFonts::Ranges() {
    const State& s = S();
    std::vector<std::pair<char32_t, char32_t>> out;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (!s.set.test(c)) continue;
        // Marked 0x41, 0x42 and 0x44 give {0x41, 0x42} and {0x44, 0x44}.
        if (!out.empty() && out.back().second + 1 == c)
            out.back().second = c;
        else
            out.push_back({c, c});
    }
    return out;
}

void UiFonts::SetFontPath(std::string path) {
    State& s = S();
    if (path == s.path) return;
    s.path = std::move(path);
    ++s.generation;
}

std::string UiFonts::fontPath() { return S().path; }

void UiFonts::Reset() {
    State& s = S();
    s.set.reset();
    AddBase(s);
    s.path = kDefaultFontPath;
    // Raised and not restarted, so a reader holding an earlier number notices the reset.
    ++s.generation;
}

}  // namespace ph
