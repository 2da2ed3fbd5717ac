#pragma once
// Where UI objects are on screen: the frames that drawing, hit testing and world corners share.

#include "platform/scene/math.h"
#include "platform/ui/rect_transform.h"

#include <functional>

namespace ph {

class Canvas;
class GameObject;
class Scene;

struct UiFrame {
    glm::mat4 toScreen{1.f};  // the object's local frame (canvas units, pivot at 0) to screen pixels
    UiRect rect;              // its rect in that frame
    float alpha = 1.f;        // product of the UI animators' alpha from the canvas down
};

UiFrame CanvasFrame(const Canvas& canvas, Vec2 screen);
UiFrame ChildFrame(const UiFrame& parent, GameObject& child);
// Walks up to the outermost canvas; outside any canvas the screen is the root, one unit a pixel.
UiFrame ComputeFrame(GameObject& object, Vec2 screen);
// False when the frame is scaled to nothing.
bool ScreenToLocal(const UiFrame& frame, Vec2 screenPoint, Vec2& local);
Vec2 LocalToScreen(const UiFrame& frame, Vec2 local);

// Visits the scene's live root canvases in drawing order and, depth-first in hierarchy order, every
// active object below them, each with its frame.
void WalkUi(const Scene& scene, Vec2 screen, const std::function<void(GameObject&, const UiFrame&)>& visit);

}  // namespace ph
