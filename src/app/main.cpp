// pesthouse: the game's executable.

#include "app/advert_card.h"
#include "app/command_line.h"
#include "app/creature_watch.h"
#include "app/engine_registration.h"
#include "app/frame_rate_overlay.h"
#include "app/free_fly_camera.h"
#include "app/headless_run.h"
#include "app/render_loop_run.h"
#include "app/screen_stage.h"
#include "app/screenshot_run.h"
#include "app/soak_monitor.h"
#include "app/view_select.h"
#include "app/windowed_run.h"
#include "bot/player_bot.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/household.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/content_paths.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_cache.h"
#include "platform/prefs/preferences.h"
#include "platform/probe/page_probe.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include "platform/ui/ui_renderer.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// A bot run ends when the bot is done; this caps one that never is.
constexpr float kBotSecondsLimit = 5 * 24 * 60.f;  // five game days

using namespace ph;

// The UI draws over the 3D pass in the window and in screenshots; GL comes up inside those runs,
// so the UI renderer starts on its first frame.
struct UiOverlay {
    UiRenderer ui;
    bool tried = false;
    void Draw(Scene& scene, int w, int h) {
        if (!tried) {
            tried = true;
            if (!ui.Init()) Debug::LogError("UI disabled: " + ui.error());
        }
        if (ui.initialized()) ui.Draw(scene, w, h);
    }
};

int Finish(Scene& scene, int status) {
    scene.Clear(false);
    // A store that cannot be written was reported when it was opened.
    static_cast<void>(Preferences::Global().Save());
    AudioMixer::Shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "pesthouse: %s\n%s", cl.error.c_str(), UsageText());
        return 2;
    }
    Debug::SetEcho(cl.verbose);
    SetContentRoot(cl.contentDir.empty() ? ContentPaths::Root() : cl.contentDir);
    const bool windowed = !cl.headless && cl.screenshot.empty() && cl.benchFrames == 0;
    AudioMixer::Init(windowed ? AudioDeviceKind::Sdl : AudioDeviceKind::Null);
    if (windowed && AudioMixer::deviceKind() != AudioDeviceKind::Sdl)
        std::fprintf(stderr, "pesthouse: no sound device found; playing silently\n");
    Random::Seed(cl.seed);
    Time::Reset();
    RegisterAllComponents(TypeRegistry::Global());
    InstallLoadSteps();

    const std::string dataDir = cl.dataDir.empty() ? Preferences::DefaultDataDir() : cl.dataDir;
    // The player hears once what became of the saved progress; the HUD repeats it as a tip.
    Preferences::Global().Open(dataDir).ok();
    if (Preferences::Global().notice() != PrefsNotice::None)
        std::fprintf(stderr, "pesthouse: %s\n", Preferences::Global().noticeText().c_str());

    NavMeshCache::SetDirectory(NavMeshCache::DefaultDirectory(dataDir));

    // Starting a game scene directly plays its mode, as choosing it in the menu would.
    if (cl.scene == "GameMode1") GameModeState::gameMode = GameMode::Cockroach;
    if (cl.scene == "GameMode2") GameModeState::gameMode = GameMode::Mosquito;
    Scene scene;
    const Status loaded = SceneLoader::LoadAndSwitch(cl.scene, scene);
    if (!loaded.ok()) {
        std::fprintf(stderr, "pesthouse: cannot load scene: %s\n", loaded.message().c_str());
        return Finish(scene, 1);
    }
    if (!cl.view.empty() && !SelectView(scene, cl.view)) {
        std::fprintf(stderr, "pesthouse: the scene has no camera View_%s\n", cl.view.c_str());
        return Finish(scene, 1);
    }

    if (cl.freeFly && !FreeFlyCamera::Attach(scene)) {
        std::fprintf(stderr, "pesthouse: --free-fly needs a scene with a main camera\n");
        return Finish(scene, 1);
    }

    // What the browser test may ask the running page (nothing asks on the desktop).
    AttachPageProbe(scene);
    // The frame-rate counter in the window (F3), and its log line with --fps.
    if (windowed || cl.fps) FrameRateOverlay::Attach(scene, cl.fps);
    // The desktop host's stand-in adverts.
    if (!AttachHostAdverts(scene, cl.instantAdverts, cl.watchAdvert)) {
        std::fprintf(stderr, "pesthouse: --watch-advert needs a scene with an AdsManager\n");
        return Finish(scene, 1);
    }

    UiOverlay overlay;
    std::optional<PlayerBot> bot;
    if (!cl.screenshot.empty()) {
        ScreenshotOptions shot;
        shot.path = cl.screenshot;
        shot.frames = cl.frames;
        shot.width = cl.width;
        shot.height = cl.height;
        if (cl.msaa >= 0) shot.msaaSamples = cl.msaa;
        if (!cl.screen.empty()) {
            shot.beforeFrame = [&scene, &cl, frame = 0]() mutable {
                Input::BeginFrame();
                StageScreen(scene, cl.screen, frame++);
            };
        }
        // With --bot the picture shows where the bot has got to after the frames.
        if (cl.bot) {
            bot.emplace(scene);
            shot.beforeFrame = [&] {
                Input::BeginFrame();
                bot->BeforeFrame();
            };
        }
        shot.overlay = [&](int w, int h) { overlay.Draw(scene, w, h); };
        const ScreenshotResult r = RunScreenshot(scene, shot);
        if (!r.ok) {
            std::fprintf(stderr, "pesthouse: screenshot failed: %s\n", r.error.c_str());
            return Finish(scene, 1);
        }
        std::printf("pesthouse: wrote %s (%s)\n", cl.screenshot.c_str(), r.backend.c_str());
        return Finish(scene, 0);
    }
    if (cl.benchFrames > 0) {
        RenderLoopOptions loop;
        loop.frames = cl.benchFrames;
        loop.msaaSamples = cl.msaa;
        loop.overlay = [&](int w, int h) { overlay.Draw(scene, w, h); };
        const RenderLoopResult r = RunRenderLoop(scene, loop);
        if (!r.ok) {
            std::fprintf(stderr, "pesthouse: render loop failed: %s\n", r.error.c_str());
            return Finish(scene, 1);
        }
        std::fputs(FormatRenderLoopReport(scene.name().empty() ? cl.scene : scene.name(), r).c_str(), stdout);
        return Finish(scene, 0);
    }
    if (windowed) {
        if (!cl.screen.empty()) AttachScreenStage(scene, cl.screen);
        WindowedRunOptions options;
        options.window.msaaSamples = cl.msaa;
        options.overlay = [&](int w, int h) { overlay.Draw(scene, w, h); };
        options.onClose = [&] { overlay.ui.Shutdown(); };
        const WindowedRunResult w = RunWindowed(scene, options);
        if (w.opened) return Finish(scene, 0);
        std::printf("pesthouse: %s; running headless instead.\n", w.error.c_str());
        AudioMixer::Shutdown();
        AudioMixer::Init(AudioDeviceKind::Null);
    }

    std::optional<SoakMonitor> soak;
    HeadlessHooks hooks;
    float seconds = cl.seconds;
    CreatureWatch creatures(scene);
    hooks.beforeFrame = [&] { creatures.Step(); };
    if (cl.bot) {
        bot.emplace(scene);
        bot->FirstBloodOnly(cl.botFirstBlood);
        hooks.done = [&] { return bot->finished(); };
        if (!cl.secondsGiven) seconds = kBotSecondsLimit;
        // Given a time, the bot plays all of it (a soak run) and the run watches poses and memory.
        if (cl.secondsGiven) {
            bot->KeepPlaying(true);
            soak.emplace(scene);
        }
        hooks.beforeFrame = [&] {
            creatures.Step();
            if (soak) soak->BeforeFrame();
            bot->BeforeFrame();
        };
    }
    Animator::SetUnwatched(true);  // nothing is drawn from here on
    const RunReport report = RunHeadless(scene, seconds, hooks);
    if (bot) std::fputs(bot->Report().c_str(), stdout);
    std::fputs(creatures.Report().c_str(), stdout);
    if (soak) std::fputs(soak->Report().c_str(), stdout);
    std::fputs(FormatReport(scene.name().empty() ? cl.scene : scene.name(),
                            static_cast<float>(report.frames) * kHeadlessFrameDelta, report)
                   .c_str(),
               stdout);
    if (const GameManager* game = GameManager::instance) std::fputs(game->ClockReport().c_str(), stdout);
    std::fputs(HumanDiaryReport().c_str(), stdout);
    return Finish(scene, 0);
}
