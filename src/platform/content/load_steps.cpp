/*
 * Keeps a mutex-guarded list of named load steps and runs a copy of it in order, so the lock is
 * free while a step works.
 */
#include "platform/content/load_steps.h"

#include <mutex>
#include <vector>

namespace ph::LoadSteps {
namespace {
std::mutex g_mutex;
std::vector<Named>& Steps() {
    static std::vector<Named> steps;
    return steps;
}
}  // namespace

void Add(const std::string& name, Step step) {
    std::lock_guard lock(g_mutex);
    // A name already in the list keeps its place in the order; only its work is replaced.
    for (Named& e : Steps())
        if (e.name == name) {
            e.step = std::move(step);
            return;
        }
    Steps().push_back({name, std::move(step)});
}

void Clear() {
    std::lock_guard lock(g_mutex);
    Steps().clear();
}

std::vector<Named> Current() {
    std::lock_guard lock(g_mutex);
    return Steps();
}

Status Run(const Named& step, Scene& staging, const std::function<void(float)>& progress) {
    Status r = step.step(staging, progress);
    if (!r.ok()) return Status::Error(step.name + ": " + r.message());
    return r;
}

Status RunAll(Scene& staging, const std::function<void(float)>& progress) {
    const std::vector<Named> steps = Current();
    for (size_t i = 0; i < steps.size(); ++i) {
        // Of four steps, the third (i = 2) has its own 0..1 mapped onto 0.5..0.75.
        const float base = static_cast<float>(i) / static_cast<float>(steps.size());
        const float span = 1.f / static_cast<float>(steps.size());
        Status r = Run(steps[i], staging, [&](float p) { progress(base + span * p); });
        if (!r.ok()) return r;
    }
    progress(1.f);
    return {};
}

}  // namespace ph::LoadSteps
