#pragma once
// Marks a human's collider as bare skin (or thin clothing) that the mosquito can suck through, and
// names the blood it yields. A collider tagged "Human" without one cannot be sucked.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "player/blood_type.h"

namespace ph {

class HumanSkin : public Component {
public:
    BloodType bloodType = BloodType::Girl;  // authored: the human who owns the collider

    static void Describe(TypeBuilder<HumanSkin>& t);

    // Raises a bump from `bumps` at pos, turned by rotate, as a child of the skin so it moves with it.
    void AddBumps(const TemplateRef& bumps, const Vec3& pos, const Quat& rotate);
};

}  // namespace ph
