/*
 * Turns the argument list into a CommandLine in one pass from left to right. Options that take a
 * value fetch it through a local helper, and the strict number parsers accept a text only if all
 * of it is a number. The first problem fills the error field and ends the pass, so the other
 * fields mean something only while error is empty. A stage name is checked last, once everything
 * has been read.
 */
#include "app/command_line.h"

#include "app/screen_stage.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ph {
namespace {

// A plain decimal number: "nan", "inf" and hex floats are refused, and so is anything a float
// cannot hold.
bool ParseFloat(const char* s, float* out) {
    // The letters rule out hex, nan and inf in either case; e is not among them, so 1e3 still
    // reads as 1000.
    if (!*s || std::strpbrk(s, "xXnNiI")) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s, &end);
    // The end pointer must sit on the terminator, so 5s is refused. The FLT_MAX test keeps the
    // cast below in range: 1e39 fits a double but not a float.
    if (!end || *end != '\0' || end == s || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return false;
    *out = static_cast<float>(v);
    return true;
}

// from_chars takes no leading blank or sign, so -1 fails instead of wrapping to a huge number, and
// an overflow is reported as an error. For 10x it stores 10 and the function still returns false,
// so callers must go by the result, not by the output.
bool ParseU64(const char* s, uint64_t* out) {
    const char* e = s + std::strlen(s);
    auto [ptr, ec] = std::from_chars(s, e, *out);
    return ec == std::errc() && ptr == e;
}

}  // namespace

const char* UsageText() {
    // The limits are written out here as plain text: 144000 has to follow kMaxSeconds by hand,
    // whereas the parser's error message derives it.
    return "usage: pesthouse [options]\n"
           "  --headless          run without a window or sound device and print a report\n"
           "  --scene NAME|PATH   scene to run (a name under content/scenes, or a .json path)\n"
           "  --seconds N         game seconds to run headless, up to 144000 (default 10; with --bot, until "
           "it is\n"
           "                      done, at most five game days; --bot with --seconds plays on past its goal\n"
           "                      until N)\n"
           "  --bot               headless: a scripted player plays the creature and reports what it did\n"
           "  --bot-first-blood   --bot whose mosquito stops at its first unit of blood (a short run)\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --data-dir DIR      where the preferences store lives\n"
           "  --content-dir DIR   content root (default: the built-in content)\n"
           "  --screenshot FILE   render off-screen at 1280x720 after --frames N frames (default 60), write "
           "a PNG\n"
           "  --frames N          frames to run before the screenshot\n"
           "  --size WxH          the screenshot's size in pixels (e.g. 2340x1080, a phone held sideways)\n"
           "  --screen NAME       stage a game screen for the screenshot (or in the window): pause, win,\n"
           "                      lose, evolution or sucking\n"
           "  --msaa N|auto       multisampling: 0, 2, 4 or 8 samples; auto: 4 on a GPU, none on software "
           "GL\n"
           "  --bench-frames N    time N frames of the game loop rendered off-screen at 1280x720, print a "
           "report\n"
           "  --view NAME         look through the scene's camera View_NAME (a room, the table top, ...)\n"
           "  --free-fly          inspect: drag to look, WASD to move, Q/E down and up, Shift to hurry\n"
           "  --verbose           echo the developer log to stderr\n"
           "  --fps               print the frame rate once a second (F3 in the window shows it on screen)\n"
           "  --instant-adverts   the desktop's stand-in adverts report watched at once (--bot implies it)\n"
           "  --watch-advert TYPE ask for a rewarded video at the start: AddHp, AddBlood, UnlockMode2 or\n"
           "                      UnlockRestoyButton\n";
}

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, whatever it looks like: in "--scene --bot"
        // the scene is named --bot. A null return means that error is already set.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                cl.error = arg + " needs " + what;
                return nullptr;
            }
            const char* v = argv[++i];
            if (!*v) {
                cl.error = arg + " needs " + what + ", not an empty value";
                return nullptr;
            }
            return v;
        };
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--bot") {
            // The implied flags are only ever switched on, so the order of the options does not
            // matter.
            cl.bot = true;
            cl.headless = true;
            cl.instantAdverts = true;
        } else if (arg == "--bot-first-blood") {
            cl.bot = true;
            cl.headless = true;
            cl.instantAdverts = true;
            cl.botFirstBlood = true;
        } else if (arg == "--instant-adverts") {
            cl.instantAdverts = true;
        } else if (arg == "--watch-advert") {
            if (const char* v = value("a reward type")) cl.watchAdvert = v;
        } else if (arg == "--free-fly") {
            cl.freeFly = true;
        } else if (arg == "--verbose") {
            cl.verbose = true;
        } else if (arg == "--fps") {
            cl.fps = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--scene") {
            if (const char* v = value("a scene name or path")) cl.scene = v;
        } else if (arg == "--data-dir") {
            if (const char* v = value("a directory")) cl.dataDir = v;
        } else if (arg == "--content-dir") {
            if (const char* v = value("a directory")) cl.contentDir = v;
        } else if (arg == "--screenshot") {
            if (const char* v = value("a PNG file path")) cl.screenshot = v;
        } else if (arg == "--size") {
            // Null when the value is missing; the check below tests v first, so the helper's
            // message is not replaced.
            const char* v = value("WIDTHxHEIGHT");
            int w = 0, h = 0;
            char tail = 0;
            // The trailing %c catches leftovers: 1280x720 converts two items, 1280x720p three and
            // 1280 alone one, so only the first is accepted.
            const bool read = v && std::sscanf(v, "%dx%d%c", &w, &h, &tail) == 2;
            if (v && (!read || w < 16 || h < 16 || w > 8192 || h > 8192))
                cl.error = "--size needs WIDTHxHEIGHT in pixels, each 16 to 8192 (e.g. 2340x1080)";
            cl.width = w;
            cl.height = h;
        } else if (arg == "--screen") {
            if (const char* v = value("pause, win, lose, evolution or sucking")) cl.screen = v;
        } else if (arg == "--view") {
            if (const char* v = value("a camera name")) cl.view = v;
        } else if (arg == "--frames") {
            uint64_t n = 0;
            const char* v = value("a whole number");
            if (v && (!ParseU64(v, &n) || n > 100000))
                cl.error = "--frames needs a whole number up to 100000";
            // The upper bound checked above keeps this cast within int. Zero frames is accepted
            // here, unlike for --bench-frames.
            cl.frames = static_cast<int>(n);
        } else if (arg == "--msaa") {
            const char* v = value("0, 2, 4, 8 or auto");
            uint64_t n = 0;
            // The word is compared before the number is parsed, since ParseU64 would refuse it.
            if (v && std::strcmp(v, "auto") == 0)
                cl.msaa = -1;
            else if (v && ParseU64(v, &n) && (n == 0 || n == 2 || n == 4 || n == 8))
                cl.msaa = static_cast<int>(n);
            else if (v)
                cl.error = "--msaa needs 0, 2, 4, 8 or auto";
        } else if (arg == "--bench-frames") {
            uint64_t n = 0;
            const char* v = value("a whole number");
            if (v && (!ParseU64(v, &n) || n < 1 || n > 100000))
                cl.error = "--bench-frames needs a whole number from 1 to 100000";
            cl.benchFrames = static_cast<int>(n);
        } else if (arg == "--seconds") {
            const char* v = value("a number of seconds");
            // ParseFloat writes straight into cl.seconds, so -1 is stored first and then refused
            // by the range test.
            if (v && (!ParseFloat(v, &cl.seconds) || cl.seconds < 0.f || cl.seconds > kMaxSeconds))
                cl.error =
                    "--seconds needs a number from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
            // Lets a reader of the result tell an explicit 10 from the default 10.
            cl.secondsGiven = true;
        } else if (arg == "--seed") {
            const char* v = value("a whole number");
            // The full 64-bit range is accepted, zero included.
            if (v && !ParseU64(v, &cl.seed)) cl.error = "--seed needs a whole number";
        } else {
            cl.error = "unknown option " + arg;
        }
        // Stops at once so that a later option cannot overwrite the first message; a --help after
        // the mistake is not seen either.
        if (!cl.error.empty()) break;
    }
    // Checked after the loop, so when --screen is repeated only the last name has to be valid.
    if (cl.error.empty() && !cl.screen.empty() && !IsScreenStage(cl.screen))
        cl.error = "--screen needs pause, win, lose, evolution or sucking";
    return cl;
}

}  // namespace ph
