#pragma once
// An image: a sprite or a plain coloured rect, tinted by color, optionally partly filled.
//
// sprite names a pixel sprite registered with UiSprites, or one of the built-in shapes
// "Circle", "RoundedRect" and "Triangle" (pointing up); empty is a plain rect. An unknown name draws
// a plain rect and logs one line.
//
// fillAmount (0..1) shows that share of the image: Horizontal from the left (fillOrigin 1: from
// the right), Vertical from the bottom (1: from the top), Radial360 around the centre starting at the
// top (fillOrigin 0), right (1), bottom (2) or left (3), clockwise unless fillClockwise is false.

#include "platform/ui/graphic.h"

#include <string>

namespace ph {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class UiImage : public Graphic {
public:
    std::string sprite;
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    static void Describe(TypeBuilder<UiImage>& t);
};

}  // namespace ph
