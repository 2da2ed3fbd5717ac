#pragma once
// The faces of the menu's sound and music switches, drawn once per run as pixel sprites:
// "SoundOn", "SoundOff", "MusicOn", "MusicOff".

namespace ph {

void RegisterMenuSprites();

}  // namespace ph
