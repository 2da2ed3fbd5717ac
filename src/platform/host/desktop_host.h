#pragma once
// The host on desktop and in headless runs. A rewarded-video request ("GameVideo1") starts a
// stand-in advert that counts down in unscaled time while the UI draws an overlay from
// advertState() and advertRemaining(); watched to the end it reports "AdSuccessCallBack" with the
// request's argument to "AndroidObj", just as the phone's host does. Closed early, it reports
// nothing. Other host methods are only logged; "QuitGame" raises quitRequested() for the app.

#include "platform/host/host_bridge.h"

#include <string>

namespace ph {

class DesktopHost : public HostBridge {
public:
    enum class AdvertState { None, Playing };

    static constexpr const char* kRewardedVideo = "GameVideo1";
    static constexpr const char* kQuit = "QuitGame";
    static constexpr const char* kReportObject = "AndroidObj";
    static constexpr const char* kAdvertWatched = "AdSuccessCallBack";

    float advertSeconds = 5.f;  // length of the stand-in advert, unscaled seconds, > 0

    AdvertState advertState() const { return state_; }
    float advertRemaining() const { return remaining_; }  // seconds, 0 when no advert plays
    // The player closes the advert before its end: no report.
    void CloseAdvert();

    bool quitRequested() const { return quitRequested_; }

    void Update(float unscaledDt) override;

protected:
    void OnCall(const std::string& method, const std::vector<std::string>& args) override;

private:
    AdvertState state_ = AdvertState::None;
    float remaining_ = 0.f;
    std::string advertArg_;
    bool quitRequested_ = false;
};

}  // namespace ph
