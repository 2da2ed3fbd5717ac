#pragma once
// The pesthouse command line.

#include <cstdint>
#include <optional>
#include <string>

namespace ph {

// Longest headless run: 100 game days (a game day is 24 game hours of 60 s).
constexpr float kMaxSeconds = 100.f * 24.f * 60.f;

struct CommandLine {
    bool headless = false;
    std::string scene = "Sandbox";
    float seconds = 10.f;        // game seconds to run headless
    bool secondsGiven = false;   // --seconds was on the command line
    bool bot = false;            // --bot: a scripted player drives the creature (headless)
    bool botFirstBlood = false;  // --bot-first-blood: the mosquito's goal is one unit, not the win
    uint64_t seed = 1;
    std::string dataDir;     // empty: the user's data directory
    std::string contentDir;  // empty: the built-in content root
    std::string screenshot;  // --screenshot FILE: render off-screen and write a PNG
    int frames = 60;         // frames before the screenshot
    int width = 1280;        // --size WxH: the screenshot's pixels
    int height = 720;
    std::string screen;    // --screen NAME: the game screen to stage for the screenshot
    int msaa = -1;         // --msaa N|auto: samples per pixel; -1 chooses from the renderer
    int benchFrames = 0;   // --bench-frames N: time N frames of the game loop off-screen
    std::string view;      // --view NAME: look through the scene's camera "View_NAME" (or NAME)
    bool freeFly = false;  // --free-fly: an inspection camera instead of the game's
    bool verbose = false;
    bool fps = false;             // --fps: log the frame rate once a second
    bool instantAdverts = false;  // --instant-adverts: the desktop host's adverts report success at once
    std::string watchAdvert;      // --watch-advert TYPE: ask for a rewarded video of TYPE at the start
    bool help = false;
    std::string error;  // set when the arguments could not be read
};

CommandLine ParseCommandLine(int argc, char** argv);
const char* UsageText();

}  // namespace ph
