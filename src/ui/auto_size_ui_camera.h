#pragma once
// Fits a camera's viewport to a UI rectangle at start, so a 3D view shows inside a panel.

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/rect_transform.h"

namespace ph {

class AutoSizeUICamera : public Component {
public:
    Ref<Camera> uiCamera;
    Ref<RectTransform> uiRoot;

    static void Describe(TypeBuilder<AutoSizeUICamera>& t) {
        t.Field("uiCamera", &AutoSizeUICamera::uiCamera).Field("uiRoot", &AutoSizeUICamera::uiRoot);
    }

    void OnStart() override;
};

}  // namespace ph
