/*
 * Answers geometry questions about one UI rect: its size, its corners on screen and whether a
 * point lies inside. Each query computes the frame anew from the object and the current screen
 * size, so results follow layout changes at once, but a caller with many questions pays for the
 * layout each time.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layout.h"

namespace ph {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Fills the parent's rect exactly; the pivot is left as it was.
void RectTransform::SetStretch() {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    anchoredPosition = Vec2(0.f);
    sizeDelta = Vec2(0.f);
}

UiRect RectTransform::rect() const { return ComputeFrame(gameObject(), Canvas::screenSize()).rect; }

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    const UiFrame f = ComputeFrame(gameObject(), Canvas::screenSize());
    // Corners run from min through (min.x, max.y): a rect from (0,0) to (100,50) gives (0,0),
    // (0,50), (100,50), (100,0).
    const Vec2 local[4] = {
        f.rect.min, {f.rect.min.x, f.rect.max.y}, f.rect.max, {f.rect.max.x, f.rect.min.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vec3(LocalToScreen(f, local[i]), 0.f);
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    std::array<Vec3, 4> out;
    GetWorldCorners(out.data());
    return out;
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    return ScreenToLocal(ComputeFrame(gameObject(), Canvas::screenSize()), screenPoint, local);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    const UiFrame f = ComputeFrame(gameObject(), Canvas::screenSize());
    Vec2 local;
    // local is read only once the conversion has succeeded.
    return ScreenToLocal(f, screenPoint, local) && f.rect.Contains(local);
}

Canvas* RectTransform::canvas() const {
    // Keeps overwriting on the way up, so the canvas nearest the root wins; null if there is none.
    Canvas* outermost = nullptr;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) outermost = c;
    return outermost;
}

}  // namespace ph
