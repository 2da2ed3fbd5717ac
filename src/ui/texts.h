#pragma once
// The player's language. Every text a player sees is authored in Chinese; content/texts/Texts.json
// holds each one with its English form, and the UI draws the form of the language chosen on the title
// screen (kept in the preferences store). A text without an entry shows as authored.

#include <map>
#include <string>

namespace ph {

enum class Language { Chinese = 0, English = 1 };

class Texts {
public:
    static constexpr const char* kLanguageKey = "Language";

    static Language language();
    // Kept at once: the store is saved.
    static void SetLanguage(Language language);
    static void ToggleLanguage();

    // The form of text in the current language.
    static const std::string& Translate(const std::string& text);
    // Chinese form -> English form, read once per run; empty (with a log line) if the table is unreadable.
    static const std::map<std::string, std::string>& Table();

    // Makes every UI text draw in the player's language.
    static void Install();
};

}  // namespace ph
