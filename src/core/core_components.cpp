/*
 * Connects GameManager to the platform: its type is registered by name, and its Validate runs on
 * the staging scene as a load step whose status is passed back unchanged.
 */
#include "core/core_components.h"

#include "core/game_manager.h"
#include "platform/content/load_steps.h"

namespace ph {

void RegisterCoreComponents(TypeRegistry& registry) { registry.Add<GameManager>("GameManager"); }

void InstallCoreLoadSteps() {
    LoadSteps::Add("game scene check", [](Scene& staging, const std::function<void(float)>&) {
        return GameManager::Validate(staging);
    });
}

}  // namespace ph
