#pragma once
// The first game's guide line: a line from this object through the corners of the navigation path to
// the target, redrawn every frame. The object travels with the player (authored), so the line always
// starts under the player; once the path left is shorter than minShowDis the line goes and the object
// switches itself off, which the game manager takes as the guide being done.
//
// The agent on the same object only plans (it is stopped). While no path can be planned (the player is
// on a wall or the ceiling, far from the floor's mesh) the last line stays: that is not arrival.

#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class NewPlayerTips : public Component {
public:
    // Authored.
    float minShowDis = 0.1f;  // metres of path left that count as arrived, >= 0
    Ref<Transform> target;

    Ref<NavMeshAgent> meshAgent;     // on the same object, taken at start
    Ref<LineRenderer> lineRenderer;  // on the same object, taken at start

    static void Describe(TypeBuilder<NewPlayerTips>& t);

    void OnStart() override;
    void OnTick() override;
};

}  // namespace ph
