#pragma once
// The man's component. Carries the man's own Human and markers; the man's schedule and decisions
// are built on them.

#include "humans/human_character.h"

namespace ph {

class Man : public HumanCharacter {
public:
    static void Describe(TypeBuilder<Man>& t) { DescribeHuman(t); }
};

}  // namespace ph
