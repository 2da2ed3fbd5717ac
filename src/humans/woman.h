#pragma once
// The woman's component. Carries the woman's own Human and markers; the woman's schedule and decisions
// are built on them.

#include "humans/human_character.h"

namespace ph {

class Woman : public HumanCharacter {
public:
    static void Describe(TypeBuilder<Woman>& t) { DescribeHuman(t); }
};

}  // namespace ph
