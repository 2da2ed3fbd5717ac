#pragma once
// Every audio clip the game plays, by name. The synthesiser writes <name>.wav for each of these into
// content/sounds at build time, the build derives its list of outputs from this file, and the audio
// tests check that each one loads. Keep one quoted name per entry and no other quoted text here.

namespace ph::synth {

inline constexpr const char* kClipNames[] = {
    // Music cues.
    "BGM",
    "ToDay",
    "NightBGM",
    "LevelUp",
    "BeFind",
    "GameWin",
    "GameLose",
    // Player.
    "CockroachAttack",
    "MosquitoAttack",
    "MosquitoMove",
    "Jump",
    "Eat",
    // Humans.
    "HumanWalk",
    "HumanRun",
    "WomanAh",
    "GirlDead",
    "InsecticideAttack",
    // Creatures.
    "Spider",
    "Mouse",
};

}  // namespace ph::synth
