/*
 * Registers a text's own authored fields after calling DescribeGraphic on the same builder.
 */
#include "platform/ui/text.h"

namespace ph {

void Text::Describe(TypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap);
}

}  // namespace ph
