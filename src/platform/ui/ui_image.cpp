/*
 * Registers the image's own serialised fields after those of its Graphic base, each under its
 * member's name.
 */
#include "platform/ui/ui_image.h"

namespace ph {

void UiImage::Describe(TypeBuilder<UiImage>& t) {
    DescribeGraphic(t);
    t.Field("sprite", &UiImage::sprite)
        .Field("fillAmount", &UiImage::fillAmount)
        .Field("fillMethod", &UiImage::fillMethod)
        .Field("fillOrigin", &UiImage::fillOrigin)
        .Field("fillClockwise", &UiImage::fillClockwise);
}

}  // namespace ph
