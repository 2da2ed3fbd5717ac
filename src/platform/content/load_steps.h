#pragma once
// Work that services add to every scene load after its objects are built, on the loading thread
// (the navmesh bake). Steps run in the order they were added; a failing step fails the load.

#include "platform/content/scene_loader.h"

#include <functional>
#include <string>
#include <vector>

namespace ph::LoadSteps {

// progress: report 0..1 of this step's own work.
using Step = std::function<Status(Scene& staging, const std::function<void(float)>& progress)>;

struct Named {
    std::string name;
    Step step;
};

void Add(const std::string& name, Step step);
void Clear();
// The steps as they stand, for a load that runs them one at a time (one per frame in the browser).
std::vector<Named> Current();
// One step; its error is prefixed with its name.
Status Run(const Named& step, Scene& staging, const std::function<void(float)>& progress);
Status RunAll(Scene& staging, const std::function<void(float)>& progress);

}  // namespace ph::LoadSteps
