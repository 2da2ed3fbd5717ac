/*
 * Turns anchors, pivots, scales and animator samples into frames: a rect around the pivot plus a
 * matrix to screen pixels. A canvas gives the root frame and each deeper one is computed from its
 * parent's, so frames are built from the top down. WalkUi does this for a whole scene,
 * ComputeFrame for one object after climbing to its canvas, and both use the same two frame
 * builders.
 */
#include "platform/ui/ui_layout.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_animator.h"

#include <vector>

namespace ph {
namespace {

// Translation times rotation times scale: scaling the columns applies the scale before the
// rotation, so a turned object stretches along its own axes.
glm::mat4 Affine(Vec2 translation, const Quat& rotation, Vec2 scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[3] = glm::vec4(translation, 0.f, 1.f);
    return m;
}

void ApplyAnimator(GameObject& object, Vec2& offset, Vec2& scale, float& alpha) {
    if (const auto* animator = object.GetComponent<UIAnimator>()) {
        offset += animator->sampledOffset();
        scale *= animator->sampledScale();
        alpha *= animator->sampledAlpha();
    }
}

// The parent is visited before its children, so they draw over it; an inactive child hides its
// whole subtree.
void WalkChildren(GameObject& object, const UiFrame& frame,
                  const std::function<void(GameObject&, const UiFrame&)>& visit) {
    visit(object, frame);
    for (Transform* child : object.transform().children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf()) continue;
        WalkChildren(c, ChildFrame(frame, c), visit);
    }
}

}  // namespace

UiFrame CanvasFrame(const Canvas& canvas, Vec2 screen) {
    const float s = canvas.ScaleFactor(screen);
    UiFrame f;
    const Vec2 size = screen / s;
    f.rect = {-size * 0.5f, size * 0.5f};
    Vec2 offset(0.f), scale(1.f);
    ApplyAnimator(canvas.gameObject(), offset, scale, f.alpha);
    f.toScreen = Affine(screen * 0.5f + offset * s, IdentityQuat(), scale * s);
    return f;
}

UiFrame ChildFrame(const UiFrame& parent, GameObject& child) {
    UiFrame f;
    f.alpha = parent.alpha;
    Vec2 offset(0.f), scale(1.f);
    ApplyAnimator(child, offset, scale, f.alpha);
    const auto* rt = child.GetComponent<RectTransform>();
    if (!rt) {
        // A plain object shares its parent's rect.
        f.rect = parent.rect;
        f.toScreen = parent.toScreen * Affine(offset, IdentityQuat(), scale);
        return f;
    }
    const Vec2 parentSize = parent.rect.size();
    // The pivot falls at its share of the anchor span. In a parent rect from -50 to 50, anchors 0
    // and 1 with sizeDelta -10 and pivot 0.5 give size 90, the pivot at 0 and a rect from -45 to
    // 45.
    const Vec2 anchorLo = parent.rect.min + parentSize * rt->anchorMin;
    const Vec2 anchorHi = parent.rect.min + parentSize * rt->anchorMax;
    const Vec2 size = anchorHi - anchorLo + rt->sizeDelta;
    const Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * rt->pivot + rt->anchoredPosition + offset;
    f.rect = {-rt->pivot * size, (Vec2(1.f) - rt->pivot) * size};
    const Transform& t = child.transform();
    f.toScreen = parent.toScreen * Affine(pivotAt, t.localRotation(), Vec2(t.localScale()) * scale);
    return f;
}

UiFrame ComputeFrame(GameObject& object, Vec2 screen) {
    std::vector<GameObject*> chain;  // object first, then its ancestors
    size_t canvasIndex = SIZE_MAX;
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        // Overwritten at each canvas on the way up, so the outermost wins and a nested canvas is
        // laid out as a child.
        if (t->gameObject().GetComponent<Canvas>()) canvasIndex = chain.size() - 1;
    }
    UiFrame f;
    size_t start;
    if (canvasIndex == SIZE_MAX) {
        f.rect = {Vec2(0.f), screen};
        start = chain.size();
    } else {
        f = CanvasFrame(*chain[canvasIndex]->GetComponent<Canvas>(), screen);
        start = canvasIndex;
    }
    // The canvas itself is already in f, so the walk starts just below it; without a canvas it
    // starts at the topmost ancestor.
    for (size_t i = start; i-- > 0;) f = ChildFrame(f, *chain[i]);
    return f;
}

bool ScreenToLocal(const UiFrame& frame, Vec2 screenPoint, Vec2& local) {
    // Only the xy part matters: UI rotations are about z, and the rect lies at z = 0.
    const glm::mat2 m(Vec2(frame.toScreen[0]), Vec2(frame.toScreen[1]));
    const float det = glm::determinant(m);
    if (std::abs(det) < 1e-12f) return false;
    local = glm::inverse(m) * (screenPoint - Vec2(frame.toScreen[3]));
    return true;
}

Vec2 LocalToScreen(const UiFrame& frame, Vec2 local) {
    return Vec2(frame.toScreen * glm::vec4(local, 0.f, 1.f));
}

void WalkUi(const Scene& scene, Vec2 screen, const std::function<void(GameObject&, const UiFrame&)>& visit) {
    for (Canvas* canvas : Canvas::RootCanvases(scene))
        WalkChildren(canvas->gameObject(), CanvasFrame(*canvas, screen), visit);
}

}  // namespace ph
