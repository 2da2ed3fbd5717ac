#include "platform/host/desktop_host.h"

#include "platform/scene/debug_log.h"

#ifdef __EMSCRIPTEN__
#include "platform/host/web_host_bridge.h"
#endif

namespace ph {

void DesktopHost::OnCall(const std::string& method, const std::vector<std::string>& args) {
#ifdef __EMSCRIPTEN__
    // In the browser a real web host, when the page has one, takes the call; else the stand-in runs.
    if (WebHostTakes(method, args)) return;
#endif
    if (method == kRewardedVideo) {
        // A new request replaces one still playing, as a real host would show only the latest.
        state_ = AdvertState::Playing;
        remaining_ = advertSeconds > 0.f ? advertSeconds : 0.f;
        advertArg_ = args.empty() ? std::string() : args.front();
        return;
    }
    if (method == kQuit) quitRequested_ = true;
}

void DesktopHost::CloseAdvert() {
    if (state_ == AdvertState::Playing) Debug::Log("desktop host: advert closed early, no reward");
    state_ = AdvertState::None;
    remaining_ = 0.f;
}

void DesktopHost::Update(float unscaledDt) {
    if (state_ != AdvertState::Playing) return;
    if (unscaledDt > 0.f) remaining_ -= unscaledDt;
    if (remaining_ > 0.f) return;
    // Hide the advert before reporting, so a reward that requests another advert starts it afresh.
    state_ = AdvertState::None;
    remaining_ = 0.f;
    Report(kReportObject, kAdvertWatched, advertArg_);
}

}  // namespace ph
