// One table holds every text a player sees, in both languages, and the UI draws the chosen one.
#include "ui/texts.h"

#include "platform/prefs/preferences.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace ph {
namespace {

namespace fs = std::filesystem;

// Chinese characters and the full-width punctuation that goes with them.
bool HasChinese(const std::string& s) {
    // Walks the UTF-8 bytes one code point at a time and stops at the first hit. ASCII bytes are
    // skipped singly, and an empty string gives false.
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells the sequence length, and the mask on the next line keeps its payload
        // bits. For 开 (E5 BC 80) n is 3 and cp starts at 5, then grows to 0x17C and 0x5F00, which
        // lies in the ideograph range.
        const int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t cp = c & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
        // The size check keeps a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
        i += static_cast<size_t>(n);
    }
    return false;
}

// Recurses depth first and appends, so a text used twice appears twice in out. Object keys are not
// tested, and a "comment" member is skipped with everything under it, at any depth.
void CollectJson(const nlohmann::json& v, std::vector<std::string>& out) {
    if (v.is_string() && HasChinese(v.get<std::string>())) out.push_back(v.get<std::string>());
    if (v.is_array())
        for (const auto& x : v) CollectJson(x, out);
    if (v.is_object())
        for (const auto& [key, x] : v.items())
            if (key != "comment") CollectJson(x, out);
}

// Brings a source literal to the form the JSON parser gives the table's strings, so the two
// compare equal: backslash-n becomes a newline, and an escaped quote loses its backslash.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// The Chinese string literals of the game's code that a player can see: debug log lines are for
// developers, and the engine (src/platform) has no texts of the game.
void CollectSource(const fs::path& src, std::vector<std::string>& out) {
    // An escaped character is consumed as a pair, so \" does not end the literal. Group 1 is the
    // text between the quotes.
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.find("/platform/") != std::string::npos) continue;
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const size_t code = line.find_first_not_of(" \t");
            if (code == std::string::npos || line.compare(code, 2, "//") == 0) continue;
            if (line.find("Debug::") != std::string::npos) continue;
            if (const size_t comment = line.find(" // "); comment != std::string::npos) line.resize(comment);
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                const std::string text = Unescape((*it)[1].str());
                if (HasChinese(text)) out.push_back(text);
            }
        }
    }
}

TEST(Texts, EveryEntryHasBothFormsAndEveryTextAPlayerSeesHasAnEntry) {
    const fs::path content = PESTHOUSE_CONTENT_DIR;
    std::ifstream tableFile(content / "texts" / "Texts.json");
    // With exceptions off, a syntax error yields a discarded value, which the assertion below
    // turns into a test failure.
    const nlohmann::json table = nlohmann::json::parse(tableFile, nullptr, false);
    ASSERT_FALSE(table.is_discarded());
    std::set<std::string> chinese;
    for (const auto& t : table["texts"]) {
        const std::string zh = t.value("zh", ""), en = t.value("en", "");
        EXPECT_FALSE(zh.empty() || en.empty()) << t.dump();
        EXPECT_TRUE(chinese.insert(zh).second) << "twice in the table: " << zh;
        // This entry names the language to switch to, so its English form is 中文 and must be
        // exempt.
        if (zh != "English") {
            EXPECT_FALSE(HasChinese(en)) << "an English form in Chinese: " << en;
        }
    }
    EXPECT_EQ(Texts::Table().size(), chinese.size());

    std::vector<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        // The table is left out because its own entries would fill seen and make the check for an
        // empty result meaningless.
        if (entry.path().extension() != ".json" || entry.path().filename() == "Texts.json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_discarded()) CollectJson(j, seen);
    }
    CollectSource(content.parent_path() / "src", seen);
    // Without this, a wrong directory layout that yields no texts would pass as nothing missing.
    ASSERT_FALSE(seen.empty());
    std::set<std::string> missing;
    for (const std::string& s : seen)
        if (!chinese.count(s)) missing.insert(s);
    std::string list;
    for (const std::string& s : missing) list += "\n  " + s;
    EXPECT_TRUE(missing.empty()) << "texts a player sees that content/texts/Texts.json lacks:" << list;
}

TEST(Texts, TheUiDrawsTheChosenLanguageAndUnknownTextsAsAuthored) {
    Texts::Install();
    Scene scene;
    Text* label = scene.NewObject("Label")->AddComponent<Text>();
    Preferences& prefs = Preferences::Global();
    const struct {
        const char* authored;
        Language language;
        const char* drawn;
    } cases[] = {
        {"开始游戏", Language::Chinese, "开始游戏"},     {"开始游戏", Language::English, "Start game"},
        {"English", Language::English, "中文"},          {"English", Language::Chinese, "English"},
        {"第一次见面", Language::English, "第一次见面"}, {"42%", Language::English, "42%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authored);
        Texts::SetLanguage(c.language);
        EXPECT_EQ(Texts::language(), c.language);
        label->text = c.authored;
        EXPECT_EQ(label->displayed(), c.drawn);
        EXPECT_EQ(label->text, c.authored);  // the widget keeps what was authored
    }
    // The last case left English chosen, so the Chinese read next can only come from the default
    // once the stored key is gone.
    prefs.DeleteKey(Texts::kLanguageKey);
    EXPECT_EQ(Texts::language(), Language::Chinese);  // Chinese by default
    // The translator is shared by all Text widgets, so it is removed before other tests in the
    // process run.
    Text::SetTranslator(nullptr);
    scene.Clear(false);
}

}  // namespace
}  // namespace ph
