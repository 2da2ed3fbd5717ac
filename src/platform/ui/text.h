#pragma once
// A UTF-8 text drawn inside its rect with the UI font (the glyphs it uses join the font atlas the
// frame they first appear). Lines wrap at the rect's width; explicit "\n" breaks lines.
// Unlike images, texts are not raycast targets unless told so, so labels never block the camera.

#include "platform/ui/graphic.h"

#include <string>

namespace ph {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36.f;  // canvas units (line height)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;

    static void Describe(TypeBuilder<Text>& t);

    Text() { raycastTarget = false; }

    // The game's texts are authored in one language; a translator installed by the game gives the
    // form the player chose, at draw time, so no widget needs to know. It returns its argument when it
    // has no other form.
    using Translator = const std::string& (*)(const std::string& text);
    static void SetTranslator(Translator translator) { translator_ = translator; }
    // What is drawn.
    const std::string& displayed() const { return translator_ ? translator_(text) : text; }

private:
    static inline Translator translator_ = nullptr;
};

}  // namespace ph
