/*
 * Scales canvas units to pixels and keeps the list of enabled canvases from which the roots of a
 * scene are picked. OnEnable and OnDisable add and remove a canvas, with registered_ recording
 * whether it is in the list, and RootCanvases filters and sorts a copy.
 */
#include "platform/ui/canvas.h"

#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

// Enabled canvases in the order they were enabled; main thread only, like the scene.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

bool HasCanvasAbove(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder);
}

// Covers a canvas destroyed while still registered, which would otherwise leave a dangling pointer
// in the registry.
Canvas::~Canvas() {
    if (registered_) std::erase(Registry(), this);
}

float Canvas::ScaleFactor(Vec2 screen) const {
    // A zero or negative size has no usable logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f)
        return 1.f;
    // Reference 1920x1080 on a 3840x1080 screen gives logW = 1 and logH = 0; match 0.5 yields
    // 2^0.5, about 1.41.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::scaleFactor() const { return ScaleFactor(screenSize()); }

Vec2 Canvas::screenSize() { return Vec2(float(Screen::width()), float(Screen::height())); }

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (&c->gameObject().scene() == &scene && Scene::ReceivesEvents(*c) && !HasCanvasAbove(*c))
            out.push_back(c);
    // Must be a stable sort: equal sortOrder values keep the registry's enabling order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::OnEnable() {
    // Any scene with a canvas hit-tests touches at the start of each frame.
    scene()->EnsureSystem<EventSystem>();
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}

void Canvas::OnDisable() {
    if (registered_) std::erase(Registry(), this);
    registered_ = false;
}

}  // namespace ph
