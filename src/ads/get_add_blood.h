#pragma once
// The evolution panel's reward plane: the blood an advert granted, one text each for the girl, the man
// and the woman, in that order. The plane hides itself when its animation has ended (the panel sees to it).

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

#include <array>

namespace ph {

class GetAddBlood : public Component {
public:
    static constexpr size_t kTexts = 3;

    // Authored: exactly three.
    std::vector<Ref<Text>> texts;

    static void Describe(TypeBuilder<GetAddBlood>& t);

    // Shows the plane with the three amounts (girl, man, woman). A missing text is skipped.
    void Show(const std::array<int, kTexts>& amounts);
};

}  // namespace ph
