#pragma once
// The rectangle of a UI object, placed inside its parent's rectangle.
//
// Units are canvas units: the canvas scales them to pixels from its reference resolution. Each rect
// has its own local frame with the pivot at the origin and y up. The anchors are fractions of the
// parent's rect (min = max pins a point, min != max stretches); sizeDelta is what the rect adds to
// the anchors' span; anchoredPosition puts the pivot relative to the anchor point (the anchors'
// corners blended by the pivot).
//
// The object's Transform contributes its local rotation and local scale, about the pivot (a clock
// hand turns by its local rotation about z); its local position plays no part - the rect places it.
// A UI animator on the object adds its offset and multiplies its scale.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <array>

namespace ph {

class Canvas;

struct UiRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f};

    static void Describe(TypeBuilder<RectTransform>& t);

    // Stretches over the whole parent rect.
    void SetStretch();

    // The rect in its own local frame (pivot at the origin), canvas units.
    UiRect rect() const;
    // The corners in screen pixels (bottom-left origin), in the order bottom left, top left, top
    // right, bottom right; z is 0. Outside any canvas the screen itself is the parent, unscaled.
    void GetWorldCorners(Vec3 corners[4]) const;
    std::array<Vec3, 4> worldCorners() const;
    // A screen point in this rect's local frame (canvas units, pivot at the origin). False when the
    // rect is scaled to nothing.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // The canvas that draws this rect (the outermost one above it), or null.
    Canvas* canvas() const;
};

}  // namespace ph
