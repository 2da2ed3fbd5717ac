#pragma once
// Inspection: puts a game scene into one of its screens for a screenshot or in the window (--screen
// NAME), through the
// same operations the buttons call: "pause", "win", "lose", "evolution" (the panel open), "sucking" (the
// mosquito set on the man's head, attached and sucking, with some blood already collected).

#include "platform/scene/scene.h"

#include <string>

namespace ph {

bool IsScreenStage(const std::string& name);
// Called before each frame of the run; frame counts from 0.
void StageScreen(Scene& scene, const std::string& name, int frame);
// The same in the window: stages the screen over the first frames, then leaves the game to the
// player (the win and lose screens' continue controls can be tried by hand).
void AttachScreenStage(Scene& scene, const std::string& name);

}  // namespace ph
