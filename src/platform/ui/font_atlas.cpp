#include "platform/ui/font_atlas.h"

#include "platform/scene/debug_log.h"
#include "platform/ui/ui_fonts.h"

#include <imgui.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ph {
namespace {

static_assert(sizeof(ImWchar) == sizeof(uint16_t), "ImGui is built with 16-bit characters");

// Paths already reported missing, so a broken install logs once, not every rebuild.
std::set<std::string>& ReportedPaths() {
    static std::set<std::string> paths;
    return paths;
}

bool LooksLikeFont(const unsigned char* d, size_t size) {
    if (size < 12) return false;
    const std::string tag(d, d + 4);
    return tag == "ttcf" || tag == "true" || tag == "OTTO" ||
           (d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0);
}

}  // namespace

FontAtlas::FontAtlas() : atlas_(std::make_unique<ImFontAtlas>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Stale() const { return builtGeneration_ != UiFonts::generation(); }

FontAtlas::FontFile::~FontFile() {
    if (mapped) munmap(const_cast<unsigned char*>(data), size);
}

// Mapped where the system can: the bake reads only the tables and outlines of the characters it
// needs, so most of a CJK font's megabytes never become resident.
bool FontAtlas::LoadFontFile(const std::string& path) {
    file_.reset();
    loadedPath_ = path;
    auto file = std::make_unique<FontFile>();
    bool opened = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        opened = true;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                file->data = static_cast<const unsigned char*>(p);
                file->size = static_cast<size_t>(st.st_size);
                file->mapped = true;
            }
        }
        close(fd);
    }
    if (!file->mapped && opened) {
        std::ifstream in(path, std::ios::binary);
        if (in) file->copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        file->data = file->copy.data();
        file->size = file->copy.size();
    }
    if (file->data && LooksLikeFont(file->data, file->size)) {
        file_ = std::move(file);
        return true;
    }
    if (ReportedPaths().insert(path).second)
        Debug::LogError("UI font " + path + (opened ? " is not a font file" : " not found") +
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
        // Told the atlas does not own the data, ImGui copies all of it (megabytes of a CJK font)
        // and keeps the copy; told it does, it takes the file's pages as they are. It never owns
        // them: the flag is cleared on the atlas's own record at once, so nothing frees them.
        config.FontDataOwnedByAtlas = true;
        config.OversampleH = 2;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        font_ = atlas_->AddFontFromMemoryTTF(const_cast<unsigned char*>(file_->data), int(file_->size),
                                             UiFonts::kBakePixels, &config,
                                             reinterpret_cast<const ImWchar*>(ranges_.data()));
        for (ImFontConfig& c : atlas_->ConfigData) c.FontDataOwnedByAtlas = false;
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
    // Only a new bake reads the font file again: let it go until then.
    for (ImFontConfig& c : atlas_->ConfigData)
        if (!c.FontDataOwnedByAtlas) c.FontData = nullptr;
    file_.reset();
    return !fallback_;
}

void FontAtlas::ReleasePixels() {
    atlas_->ClearTexData();
    pixels_ = nullptr;
}

bool FontAtlas::HasGlyph(char32_t c) const {
    return font_ && c < 0x10000 && font_->FindGlyphNoFallback(ImWchar(c)) != nullptr;
}

}  // namespace ph
