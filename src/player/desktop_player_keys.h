#pragma once
// Desktop shortcuts for the creature's buttons, the same operations the HUD's buttons call:
//   bite J / pad X, eat (held) E / pad Y, jump Space / pad A, restore R / pad Back (mode 1);
//   fly up (held) Space / pad A, fly down (held) Left Shift or C / pad B, attach / let go F / pad Y,
//   suck J / pad X (mode 2).
// The joystick axes come from WASD / arrows or a game controller stick (Input does that).

#include "platform/scene/component.h"

namespace ph {

class DesktopPlayerKeys : public Component {
public:
    void OnTick() override;

    // A fly key is held (the HUD then leaves the flight alone).
    bool holdsFlight() const { return flyHeld; }
    // The eat key is held (the HUD shows the eating progress as for its own eat button).
    bool holdsEat() const { return eatHeld; }

private:
    bool flyHeld = false;
    bool eatHeld = false;
};

}  // namespace ph
