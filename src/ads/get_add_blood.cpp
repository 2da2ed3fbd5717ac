/*
 * Matches amounts to texts by index after switching the plane on, and leaves out amounts that have
 * no text to go to.
 */
#include "ads/get_add_blood.h"

#include "platform/scene/game_object.h"

#include <string>

namespace ph {

void GetAddBlood::Describe(TypeBuilder<GetAddBlood>& t) { t.Field("texts", &GetAddBlood::texts); }

void GetAddBlood::Show(const std::array<int, kTexts>& amounts) {
    gameObject().SetActive(true);
    for (size_t i = 0; i < kTexts && i < texts.size(); ++i)
        if (Text* text = texts[i].get()) text->text = std::to_string(amounts[i]);
}

}  // namespace ph
