#pragma once
// Rewards for watching adverts. A rewarded video grants by the type its request named: "AddHp" heals the
// player fully, "AddBlood" grants 1 to 3 units of the girl's, the man's and the woman's blood, and
// "UnlockMode2" and "UnlockRestoyButton" unlock mode 2 and mode 1's restore button for good (kept in
// the preferences store, applied again at every start). Chosen buttons show an interstitial advert.
//
// The covers and the reward plane belong to the menu's and the HUD's screens; they are authored here as
// references so that rewards need nothing of the screens' code. The authored UI binds its reward
// controls to this object's "WatchVideoAdGetProp" call with the reward type as argument.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"

#include <string>
#include <vector>

namespace ph {

class GetAddBlood;

class AdsManager : public Component {
public:
    static constexpr const char* kAddHp = "AddHp";
    static constexpr const char* kAddBlood = "AddBlood";
    static constexpr const char* kUnlockMode2 = "UnlockMode2";
    static constexpr const char* kUnlockRestoyButton = "UnlockRestoyButton";

    // Authored.
    std::vector<Ref<Button>> showAdButton;  // each shows an interstitial advert when clicked
    Ref<GameObject> lockMode2;              // the mode selection's cover over the mode 2 button
    Ref<GameObject> lockRestoyButton;       // the HUD's cover over mode 1's restore button
    Ref<GetAddBlood> watchAdGetPropPlane;   // the evolution panel's reward plane

    // The reward type of the last rewarded-video request.
    std::string Type;

    static void Describe(TypeBuilder<AdsManager>& t);

    // Whether a permanent unlock ("UnlockMode2", "UnlockRestoyButton") has been earned on this device.
    static bool Unlocked(const std::string& key);

    void WatchVideoAdGetProp(const std::string& type);
    void WatchVideoAdGetPropCallBack();
    void WatchInterstitialAd();

    void OnStart() override;
    bool OnMessage(const std::string& name, const std::string& arg) override;

private:
    void Unlock(const char* key, const Ref<GameObject>& cover);
};

}  // namespace ph
