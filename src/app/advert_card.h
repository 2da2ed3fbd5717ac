#pragma once
// The desktop host's stand-in advert: while DesktopHost plays a rewarded video, a full-screen card
// with a countdown and a close button lies over the game (and takes its touches). Watched to the end,
// the host reports success; closed early, nothing. Also advances the host's own clock every frame.
//
//   HostAdvertCard::Attach(scene);

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

#include <string>

namespace ph {

class HostAdvertCard : public Component {
public:
    // Adds the card (its own canvas, kept across scene loads) to the scene; hidden until an advert plays.
    static HostAdvertCard* Attach(Scene& scene);

    void OnTick() override;

private:
    void Show(bool shown);

    Ref<GameObject> card_;
    Ref<Text> countdown_;
    Ref<Button> close_;
};

// The app's adverts: the card, adverts that report at once when instant, and a first rewarded-video
// request of watchType through the scene's AdsManager when given. False (with a log line) when a request
// was asked for and the scene has no AdsManager.
bool AttachHostAdverts(Scene& scene, bool instant, const std::string& watchType);

}  // namespace ph
