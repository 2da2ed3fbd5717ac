#include "ui/texts.h"

#include "platform/content/content_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace ph {
namespace {

// The store's result type is being reworked; either shape reads the same here.
template <class R>
bool Succeeded(const R& r) {
    if constexpr (requires { r.ok(); })
        return r.ok();
    else
        return r.ok;
}
template <class R>
std::string MessageOf(const R& r) {
    if constexpr (requires { r.message(); })
        return r.message();
    else
        return r.message;
}

std::map<std::string, std::string> ReadTable() {
    std::map<std::string, std::string> table;
    const std::string path = ContentPaths::Root() + "/texts/Texts.json";
    std::ifstream in(path);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!in || j.is_discarded() || !j.is_object() || !j.contains("texts") || !j["texts"].is_array()) {
        Debug::LogError("texts " + path + ": expected an object with an array \"texts\"");
        return table;
    }
    for (const auto& t : j["texts"]) {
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
    if (const auto saved = prefs.Save(); !Succeeded(saved))
        Debug::LogWarning("language not kept: " + MessageOf(saved));
}

void Texts::ToggleLanguage() {
    SetLanguage(language() == Language::English ? Language::Chinese : Language::English);
}

const std::map<std::string, std::string>& Texts::Table() {
    static const std::map<std::string, std::string> table = ReadTable();
    return table;
}

const std::string& Texts::Translate(const std::string& text) {
    if (text.empty() || language() != Language::English) return text;
    const auto& table = Table();
    const auto it = table.find(text);
    return it == table.end() ? text : it->second;
}

void Texts::Install() { Text::SetTranslator(&Texts::Translate); }

}  // namespace ph
