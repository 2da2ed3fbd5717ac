#pragma once
// The evolution panel (mode 2): the blood the mosquito collected buys evolution. Three tracks, one
// per ordinary blood type (track 0 the woman's, 1 the man's, 2 the girl's), each of three steps
// costing 20, 40 and 60 units; the tracks at a common step offer the matching level (1 to 3, levels
// may be skipped), each a new model with new health, sucking time and speed. The expert's blood
// offers the special level 4 instead. The panel's progress lives with the scene only.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_image.h"

#include <array>
#include <vector>

namespace ph {

class PlayerManager;

class UpLevelUI : public Component {
public:
    // Authored.
    Ref<Button> closeButton;
    Ref<Button> upLevelButton;
    std::vector<Ref<Button>> itmeButton;  // spend one unit: [0] girl's, [1] woman's, [2] man's, [3] expert's
    std::vector<Ref<Text>> itmes;         // stocks, in the same order
    std::vector<Ref<UiImage>> localLevelImg;      // step marker per track
    std::vector<Ref<Text>> upLocalLevelTipsText;  // remaining cost: [0] track 2, [1] track 1, [2] track 0
    Ref<UIAnimator> upLevelTipsAnima;             // "UIShowUpLevelTips" when a step completes
    Ref<GameObject> watchAdGetPropPlane;          // blood granted by an advert

    static void Describe(TypeBuilder<UpLevelUI>& t);

    void OnStart() override;
    void OnTick() override;

    // One unit of blood spent on a track (-1 with the expert's).
    void UpLocalLevel(int local);
    // Buys the level on offer (or the special level).
    void UpLevel();
    // The four item buttons' handlers: girl's, woman's, man's, expert's unit.
    void SpendBlood(int item);

    int level() const { return level_; }
    int nextLevel() const { return nextLevel_; }
    int localLevel(int track) const { return localLevel_[static_cast<size_t>(track)]; }
    int remainingCost(int track, int step) const {
        return levelUps[static_cast<size_t>(track)][static_cast<size_t>(step)];
    }
    bool toSuperLevel() const { return toSuperLevel_; }

    // A held item button spends on its own after this long, one unit every kRepeatInterval.
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatInterval = 0.06f;

private:
    void ApplyLevel(int row);
    void ColourMarker(int track);
    void StepDone();
    void UpdateLevelButton();
    void UpdateItemButtons(const int (&stocks)[4]);

    Ref<UIAnimator> animator;
    PlayerManager* player() const;
    int level_ = 0;
    int nextLevel_ = 0;
    std::array<int, 3> localLevel_{};
    std::array<std::array<int, 3>, 3> levelUps{};
    bool toSuperLevel_ = false;
    bool superLevel = false;
    // Per item button: how long it has been held, and whether the hold has spent (its click then
    // spends nothing more).
    std::array<float, 4> heldFor_{};
    std::array<bool, 4> repeated_{};
};

}  // namespace ph
