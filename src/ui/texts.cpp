/*
 * Swaps Chinese-authored UI text for its English form at lookup time. Install hands Translate to
 * Text; Translate checks the stored language for each non-empty text and searches the table only
 * when it is English. SetLanguage writes that same preference, so the next lookup follows a switch
 * without reloading the table.
 */
#include "ui/texts.h"

#include "platform/content/content_file.h"
#include "platform/content/content_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

namespace ph {
namespace {

std::map<std::string, std::string> ReadTable() {
    std::map<std::string, std::string> table;
    const std::string path = ContentPaths::Root() + "/texts/Texts.json";
    Result<std::string> file = content::ReadFile(path);
    // A failed read carries its status into parsed, so the single check below covers both
    // failures.
    Result<nlohmann::json> parsed =
        file.ok() ? content::ParseJson(*file, path) : Result<nlohmann::json>(file.status());
    if (!parsed.ok()) {
        Debug::LogError("texts: " + parsed.message());
        return table;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("texts") || !j["texts"].is_array()) {
        Debug::LogError("texts " + path + ": expected an object with an array \"texts\"");
        return table;
    }
    for (const auto& t : j["texts"]) {
        // A malformed entry is skipped alone; for a repeated "zh" the later entry wins.
        if (!t.is_object() || !t.contains("zh") || !t.contains("en") || !t["zh"].is_string() ||
            !t["en"].is_string())
            continue;
        table[t["zh"].get<std::string>()] = t["en"].get<std::string>();
    }
    return table;
}

}  // namespace

Language Texts::language() {
    return Preferences::Global().GetInt(kLanguageKey, 0) == 1 ? Language::English : Language::Chinese;
}

void Texts::SetLanguage(Language language) {
    Preferences& prefs = Preferences::Global();
    prefs.SetInt(kLanguageKey, static_cast<int>(language));
    if (const auto saved = prefs.Save(); !saved.ok())
        Debug::LogWarning("language not kept: " + saved.message());
}

void Texts::ToggleLanguage() {
    SetLanguage(language() == Language::English ? Language::Chinese : Language::English);
}

const std::map<std::string, std::string>& Texts::Table() {
    // A failed read leaves an empty table that is kept, so it is not retried.
    static const std::map<std::string, std::string> table = ReadTable();
    return table;
}

const std::string& Texts::Translate(const std::string& text) {
    if (text.empty() || language() != Language::English) return text;
    const auto& table = Table();
    const auto it = table.find(text);
    // The result refers to the argument or to the static table, so text must outlive its use.
    return it == table.end() ? text : it->second;
}

void Texts::Install() { Text::SetTranslator(&Texts::Translate); }

}  // namespace ph
