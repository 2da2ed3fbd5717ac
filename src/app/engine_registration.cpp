/*
 * Ties the platform and game modules together: which component types content can name, what a
 * scene load does beyond building objects, and where content is read from. Types must be
 * registered before content naming them is loaded, and the load steps and content root must be in
 * place before the first load that relies on them. The navmesh step works on the staging scene it
 * is handed and reports failure through its returned status.
 */
#include "app/engine_registration.h"

#include "ads/ads_components.h"
#include "audio/game_audio_components.h"
#include "camera/camera_components.h"
#include "camera/look_components.h"
#include "core/core_components.h"
#include "creatures/creatures_components.h"
#include "humans/humans_components.h"
#include "humans/weapon_components.h"
#include "navigation/navigation_components.h"
#include "platform/anim/anim_components.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/clip_store.h"
#include "platform/content/content_paths.h"
#include "platform/content/load_steps.h"
#include "platform/nav/nav_components.h"
#include "platform/nav/nav_mesh_cache.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui_components.h"
#include "player/player_components.h"
#include "ui/game_ui_components.h"
#include "ui/guide_components.h"
#include "ui/menu_ui_components.h"
#include "world/world_components.h"

#include "app/drag_orbit.h"
#include "app/free_fly_camera.h"
#include "app/wander_demo.h"

namespace ph {

void RegisterAllComponents(TypeRegistry& registry) {
    RegisterAnimComponents(registry);
    RegisterAudioComponents(registry);
    RegisterNavComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    // The string is the name content uses for the type, so changing it breaks scenes that carry
    // the old one.
    registry.Add<DragOrbit>("DragOrbit");
    registry.Add<WanderDemo>("WanderDemo");
    registry.Add<FreeFlyCamera>("FreeFlyCamera");

    RegisterCoreComponents(registry);
    RegisterGameAudioComponents(registry);
    RegisterNavigationComponents(registry);
    RegisterHumansComponents(registry);
    RegisterCreaturesComponents(registry);
    RegisterWeaponComponents(registry);
    RegisterLookComponents(registry);
    RegisterWorldComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterCameraComponents(registry);
    RegisterGameUiComponents(registry);
    RegisterMenuUiComponents(registry);
    RegisterAdsComponents(registry);
    RegisterGuideComponents(registry);
}

void InstallLoadSteps() {
    // The game scene check first: a broken scene fails before the expensive bake.
    InstallCoreLoadSteps();
    LoadSteps::Add("navmesh", [](Scene& staging, const std::function<void(float)>& progress) {
        // Scenes without walkable geometry (the menu) simply have no navmesh.
        Result<NavMeshBuildInput> input = CollectNavInput(staging);
        // A failed collection is an error and is passed on, unlike an empty index list, which ends
        // the step successfully with no navmesh.
        if (!input.ok()) return input.status();
        if (input->indices.empty()) return Status{};
        // Unchanged walkable content comes from the cache; anything else is baked (and cached).
        Result<NavBake> baked = NavMeshCache::BakeOrLoad(staging.name(), *input, NavAgentConfig{});
        // Reported before the result is checked, so a failed bake also reaches full progress.
        progress(1.f);
        if (!baked.ok()) return Status::Error("navmesh bake failed: " + baked.message());
        // The navmesh is moved out of the result, so baked must not be used for it afterwards.
        staging.EnsureSystem<NavMeshSystem>().SetNavMesh(std::move(baked->navMesh));
        return Status{};
    });
}

void SetContentRoot(const std::string& root) {
    // All three take the same root and must change together: for a root of "content", animators
    // come from content/animators and sounds from content/sounds.
    ContentPaths::SetRoot(root);
    AnimatorControllerLibrary::Global().SetRootDirectory(root + "/animators");
    ClipStore::SetDirectory(root + "/sounds");
}

}  // namespace ph
