/*
 * Puts the process-wide state that the world tests share into a known condition, and builds
 * objects from the game's own templates. Tests call ResetWorldObjects first and spawn afterwards.
 */
#pragma once
// Shared set-up of the world-object tests: the game's registry and content, clean time.

#include "app/engine_registration.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <string>

namespace ph::test {

inline void ResetWorldObjects() {
    // A local static is initialised once per process, so registration is not repeated, while the
    // resets below run on each call.
    static const bool registered = [] {
        RegisterAllComponents(TypeRegistry::Global());
        SetContentRoot(PESTHOUSE_CONTENT_DIR);
        return true;
    }();
    (void)registered;
    LoadSteps::Clear();
    Time::Reset();
    AudioMixer::Init(AudioDeviceKind::Null);
}

// A failed lookup marks the test as failed but lets it run on with null.
inline GameObject* SpawnTemplate(Scene& scene, const std::string& name, const Vec3& at, float yaw = 0.f) {
    const Result<TemplateRef> t = TemplateLibrary::Global().Get(name);
    EXPECT_TRUE(t.ok()) << t.message();
    return t.ok() ? scene.Instantiate(*t, at, AngleAxis(yaw, Vec3(0, 1, 0))) : nullptr;
}

}  // namespace ph::test
