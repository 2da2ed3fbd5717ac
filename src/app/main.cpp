// pesthouse: the game's executable.

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/engine_registration.h"
#include "app/headless_run.h"
#include "platform/content/content_paths.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/scene_loader.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

int main(int argc, char** argv) {
    using namespace ph;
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
    AudioMixer::Init(AudioDeviceKind::Null);
    Random::Seed(cl.seed);
    Time::Reset();
    RegisterAllComponents(TypeRegistry::Global());
    InstallLoadSteps();

    if (!cl.headless) std::puts("pesthouse: the game window is coming; running the scene headless for now.");

    const std::string dataDir = cl.dataDir.empty() ? Preferences::DefaultDataDir() : cl.dataDir;
    if (const auto opened = Preferences::Global().Open(dataDir); !opened.ok)
        std::fprintf(stderr, "pesthouse: preferences kept in memory only: %s\n", opened.message.c_str());

    Scene scene;
    const LoadResult loaded = SceneLoader::LoadAndSwitch(cl.scene, scene);
    if (!loaded.ok) {
        std::fprintf(stderr, "pesthouse: cannot load scene: %s\n", loaded.error.c_str());
        return 1;
    }
    const RunReport report = RunHeadless(scene, cl.seconds);
    std::fputs(FormatReport(scene.name().empty() ? cl.scene : scene.name(), cl.seconds, report).c_str(), stdout);
    scene.Clear(false);
    Preferences::Global().Save();
    AudioMixer::Shutdown();
    return 0;
}
