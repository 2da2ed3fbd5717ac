#pragma once
// The loading screen's tips: while the screen is shown, one tip of the mode's TipsText at a time,
// each for showTime seconds of game time, wrapping round. Closing the screen remembers the tip on
// show, so the next loading screen of that mode starts with it.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"
#include "ui/tips_text.h"

#include <string>

namespace ph {

class LoadSceneUI : public Component {
public:
    // Authored.
    Ref<Text> tipsText;    // where the tip is shown
    float showTime = 3.f;  // s each tip stays
    std::string asset;     // the TipsText asset's name; callers replace it before showing the screen

    float staShowTime = 0.f;  // game time the current tip was shown
    int index = 0;            // the tip shown now

    static void Describe(TypeBuilder<LoadSceneUI>& t);

    // Changes the tips; while shown the new asset's first tip appears at once.
    void SetAsset(const std::string& name);
    TipsText* tips() const { return TipsText::Get(asset); }

    void OnEnable() override;
    void OnTick() override;
    void OnDisable() override;

private:
    void ShowTip();

    bool shown_ = false;
};

}  // namespace ph
