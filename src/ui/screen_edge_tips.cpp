/*
 * Projects the player and the target to screen points each tick and lays a line between them.
 * Where that line crosses a border of the inset screen the marker is placed; with no crossing and
 * the target inside, it goes above the target. OnStart has to run first, as it takes the camera
 * and builds the borders, which keep the screen size of that moment. PointIsInScreen reads its
 * limits from those borders, so their order matters.
 */
#include "ui/screen_edge_tips.h"

#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ui/texts.h"

#include <cmath>
#include <string>

namespace ph {
namespace {

// A target behind the camera projects mirrored through the screen centre. This far out along the
// un-mirrored direction it is off-screen on the side the target really lies.
constexpr float kBehindReach = 1e5f;

}  // namespace

void ScreenEdgeTips::Describe(TypeBuilder<ScreenEdgeTips>& t) {
    t.Field("distanceLabel", &ScreenEdgeTips::distanceLabel)
        .Field("fatherContainer", &ScreenEdgeTips::fatherContainer)
        .Field("targetContainer", &ScreenEdgeTips::targetContainer)
        .Field("markerWidth", &ScreenEdgeTips::markerWidth)
        .Field("fromHero", &ScreenEdgeTips::fromHero)
        .Field("toHero", &ScreenEdgeTips::toHero);
}

void ScreenEdgeTips::OnStart() {
    const float m = markerWidth * 0.5f;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Corners from lower left, clockwise, with y upward. A 1920 x 1080 screen and a markerWidth of
    // 100 give m = 50 and an area from (50, 50) to (1870, 1030).
    const Vec3 a(m, m, 0.f), b(m, h - m, 0.f), c(w - m, h - m, 0.f), d(w - m, m, 0.f);
    screenLines = {Line2D(a, b), Line2D(b, c), Line2D(c, d), Line2D(d, a)};
    Camera* cam = Camera::Main(*scene());
    mainCamera = cam ? cam->RefTo(cam) : Ref<Camera>();
}

Vec2 ScreenEdgeTips::WorldToScreenPoint(const Vec3& pos) const {
    const Camera* cam = mainCamera.get();
    // The zero point doubles as "no point"; UpdateImp stops when the target has it.
    if (!cam) return Vec2(0.f);
    const Vec3 p = cam->WorldToScreenPoint(pos);
    if (p.z >= 0.f) return Vec2(p);
    const Vec4 r = cam->pixelRect();
    const Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    // Centre minus the mirrored point gives the true direction. With the centre at (960, 540) and
    // p at (1160, 540), away is (-200, 0) and the result is (-99040, 540), far off to the left.
    const Vec2 away = centre - Vec2(p);
    const float len = glm::length(away);
    // A target projected onto the centre itself gives no direction to divide by its length, so it
    // is sent far below the screen.
    return len > 1e-3f ? centre + away / len * kBehindReach : Vec2(centre.x, -kBehindReach);
}

bool ScreenEdgeTips::PointIsInScreen(const Vec3& pos) const {
    if (screenLines.size() < 2) return false;
    const Vec3& lo = screenLines[0].point1;  // left border's start: (m, m)
    const Vec3& hi = screenLines[1].point2;  // top border's end: (W - m, H - m)
    // The comparisons are strict: a point exactly on a border counts as outside.
    return pos.x > lo.x && pos.x < hi.x && pos.y > lo.y && pos.y < hi.y;
}

void ScreenEdgeTips::Place(const Vec2& screenPoint, const Vec2& offset) {
    RectTransform* father = fatherContainer.get();
    RectTransform* marker = targetContainer.get();
    if (!father || !marker) return;
    Vec2 local;
    // When the conversion fails the marker keeps its last position.
    if (father->ScreenPointToLocal(screenPoint, local)) marker->anchoredPosition = local + offset;
}

// With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
std::string ScreenEdgeTips::DistanceText(float metres) {
    // The unit in the player's language; the number stays a number.
    return std::to_string(static_cast<long long>(std::nearbyint(metres))) + Texts::Translate("米");
}

void ScreenEdgeTips::UpdateImp() {
    GameObject* from = fromHero.get();
    if (!from) return;
    const Vec2 fromPoint = WorldToScreenPoint(from->transform().position());
    GameObject* to = toHero.get();
    const Vec2 toPoint = to ? WorldToScreenPoint(to->transform().position()) : Vec2(0.f);
    // Reached with no target or no camera; marker and label both stay as they were.
    if (toPoint == Vec2(0.f)) return;
    if (!PointIsInScreen(Vec3(fromPoint, 0.f))) return;

    const Line2D line(Vec3(fromPoint, 0.f), Vec3(toPoint, 0.f));
    bool placed = false;
    // The player's point is inside, as tested above, so a straight line can leave the rectangle
    // only once. The first crossing is enough, even at a corner where two borders meet.
    for (const Line2D& border : screenLines) {
        Vec2 crossing;
        if (line.Intersection(border, crossing) != Line2D::CROSS) continue;
        Place(crossing, Vec2(0.f));
        placed = true;
        break;
    }
    if (!placed && PointIsInScreen(Vec3(toPoint, 0.f))) Place(toPoint, Vec2(0.f, kAboveTarget));

    // The label uses the straight distance in the world, not the one on screen, and is updated
    // even when the marker was not moved.
    if (Text* label = distanceLabel.get(); label && to)
        label->text = DistanceText(glm::distance(to->transform().position(), from->transform().position()));
}

}  // namespace ph
