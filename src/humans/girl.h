#pragma once
// The girl's component. Carries the girl's own Human and markers; the girl's schedule and decisions
// are built on them.

#include "humans/human_character.h"

namespace ph {

class Girl : public HumanCharacter {
public:
    static void Describe(TypeBuilder<Girl>& t) { DescribeHuman(t); }
};

}  // namespace ph
