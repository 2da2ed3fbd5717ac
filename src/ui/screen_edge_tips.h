#pragma once
// A UI marker that points the way to a target in the world. While the target is off-screen the marker
// sits where the line from the player to the target leaves the screen (inset by half the marker's
// width); while it is on-screen the marker floats 50 units above it. A label beside it shows the
// distance in whole metres, "{0}米". Nothing is moved while the player itself is off-screen.
//
// The canvas is a screen overlay, so screen points convert into the container's rect without a camera.
// The marker's anchors should sit at the container's pivot: its anchored position is then the point in
// the container's local frame.

#include "navigation/line_2d.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <vector>

namespace ph {

class ScreenEdgeTips : public Component {
public:
    static constexpr float kAboveTarget = 50.f;  // canvas units over an on-screen target

    // Authored.
    Ref<Text> distanceLabel;             // optional
    Ref<RectTransform> fatherContainer;  // the rect the marker is placed in
    Ref<RectTransform> targetContainer;  // the marker
    float markerWidth = 100.f;           // pixels
    Ref<GameObject> fromHero;            // the player; optional
    Ref<GameObject> toHero;              // the target; optional

    Ref<Camera> mainCamera;           // taken at start
    std::vector<Line2D> screenLines;  // left, top, right, bottom borders of the inset screen area

    static void Describe(TypeBuilder<ScreenEdgeTips>& t);

    void OnStart() override;
    void OnTick() override { UpdateImp(); }
    void UpdateImp();

    // The distance as the label shows it: metres to the nearest whole number, halves to the even one.
    static std::string DistanceText(float metres);

private:
    bool PointIsInScreen(const Vec3& pos) const;
    Vec2 WorldToScreenPoint(const Vec3& pos) const;
    void Place(const Vec2& screenPoint, const Vec2& offset);
};

}  // namespace ph
