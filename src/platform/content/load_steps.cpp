#include "platform/content/load_steps.h"

#include <mutex>
#include <vector>

namespace ph::LoadSteps {
namespace {
struct Entry {
    std::string name;
    Step step;
};
std::mutex g_mutex;
std::vector<Entry>& Steps() {
    static std::vector<Entry> steps;
    return steps;
}
}  // namespace

void Add(const std::string& name, Step step) {
    std::lock_guard lock(g_mutex);
    for (Entry& e : Steps())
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

Status RunAll(Scene& staging, const std::function<void(float)>& progress) {
    std::vector<Entry> steps;
    {
        std::lock_guard lock(g_mutex);
        steps = Steps();
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const float base = static_cast<float>(i) / static_cast<float>(steps.size());
        const float span = 1.f / static_cast<float>(steps.size());
        Status r = steps[i].step(staging, [&](float p) { progress(base + span * p); });
        if (!r.ok()) return Status::Error(steps[i].name + ": " + r.message());
    }
    progress(1.f);
    return {};
}

}  // namespace ph::LoadSteps
