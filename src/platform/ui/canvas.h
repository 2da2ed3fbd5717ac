#pragma once
// A screen-space overlay canvas: the root of a UI tree. Its rect covers the screen; canvas units
// are scaled to pixels like a canvas scaler matching width and height: with the reference
// resolution (rw, rh) and a screen of (w, h) pixels,
//     scale = 2 ^ lerp(log2(w / rw), log2(h / rh), matchWidthOrHeight).
// Canvases draw in ascending sortOrder (equal orders in the order they were enabled); the last one
// drawn is the first hit. A canvas inside another canvas is an ordinary rect of its parent.
//
// The screen size is the render service's Screen (pixels), which the window sets every frame.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <vector>

namespace ph {

class Scene;

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920.f, 1080.f};
    float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height
    int sortOrder = 0;

    static void Describe(TypeBuilder<Canvas>& t);

    ~Canvas() override;

    // Pixels per canvas unit on a screen of the given size.
    float ScaleFactor(Vec2 screenPixels) const;
    float scaleFactor() const;

    // Live root canvases of a scene in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvases(const Scene& scene);
    // The current screen size in pixels.
    static Vec2 screenSize();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

}  // namespace ph
