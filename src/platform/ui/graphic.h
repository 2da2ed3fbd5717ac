#pragma once
// Something a canvas draws: the base of UiImage and Text. Its colour is multiplied by the alpha of
// every UI animator above it and by its button's tint.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

namespace ph {

class Graphic : public Component {
public:
    Vec4 color{1.f};            // RGBA, 0..1
    bool raycastTarget = true;  // hit by the event system (a hidden alpha still blocks)

    // Alpha of color without the other channels (the game fades by it).
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

protected:
    template <class T>
    static void DescribeGraphic(TypeBuilder<T>& t) {
        t.template Field<Vec4>("color", &T::color).template Field<bool>("raycastTarget", &T::raycastTarget);
    }
};

}  // namespace ph
