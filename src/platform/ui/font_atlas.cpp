#include "platform/ui/font_atlas.h"

#include "platform/scene/debug_log.h"
#include "platform/ui/ui_fonts.h"

#include <imgui.h>

#include <fstream>
#include <iterator>
#include <set>

namespace ph {
namespace {

static_assert(sizeof(ImWchar) == sizeof(uint16_t), "ImGui is built with 16-bit characters");

// Paths already reported missing, so a broken install logs once, not every rebuild.
std::set<std::string>& ReportedPaths() {
    static std::set<std::string> paths;
    return paths;
}

bool LooksLikeFont(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    const std::string tag(d.begin(), d.begin() + 4);
    return tag == "ttcf" || tag == "true" || tag == "OTTO" ||
           (d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0);
}

}  // namespace

FontAtlas::FontAtlas() : atlas_(std::make_unique<ImFontAtlas>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Stale() const { return builtGeneration_ != UiFonts::generation(); }

bool FontAtlas::LoadFontFile(const std::string& path) {
    if (path == loadedPath_ && !fileData_.empty()) return true;
    fileData_.clear();
    loadedPath_ = path;
    std::ifstream in(path, std::ios::binary);
    if (in) fileData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (LooksLikeFont(fileData_)) return true;
    fileData_.clear();
    if (ReportedPaths().insert(path).second)
        Debug::LogError("UI font " + path + (in ? " is not a font file" : " not found") +
                        "; using Dear ImGui's built-in font, which has no Chinese glyphs (they show as '?')");
    return false;
}

bool FontAtlas::Build() {
    atlas_->Clear();
    font_ = nullptr;
    pixels_ = nullptr;
    builtGeneration_ = UiFonts::generation();

    ranges_.clear();
    for (auto [lo, hi] : UiFonts::Ranges()) {
        ranges_.push_back(uint16_t(lo));
        ranges_.push_back(uint16_t(hi));
    }
    ranges_.push_back(0);

    // Big enough for a few thousand glyphs at the bake size without growing very tall.
    atlas_->TexDesiredWidth = 2048;
    fallback_ = !LoadFontFile(UiFonts::fontPath());
    if (!fallback_) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = 2;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        font_ = atlas_->AddFontFromMemoryTTF(fileData_.data(), int(fileData_.size()), UiFonts::kBakePixels,
                                             &config, reinterpret_cast<const ImWchar*>(ranges_.data()));
        if (!font_ || !atlas_->Build()) {
            Debug::LogError("UI font " + UiFonts::fontPath() +
                            " could not be baked; using Dear ImGui's built-in font");
            atlas_->Clear();
            font_ = nullptr;
            fallback_ = true;
        }
    }
    if (fallback_) {
        font_ = atlas_->AddFontDefault();
        atlas_->Build();
    }
    atlas_->GetTexDataAsAlpha8(&pixels_, &width_, &height_);
    return !fallback_;
}

bool FontAtlas::HasGlyph(char32_t c) const {
    return font_ && c < 0x10000 && font_->FindGlyphNoFallback(ImWchar(c)) != nullptr;
}

}  // namespace ph
