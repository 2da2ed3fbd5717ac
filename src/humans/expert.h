#pragma once
// The expert's component. Carries the expert's own Human and markers; the expert's schedule and decisions
// are built on them.

#include "humans/human_character.h"

namespace ph {

class Expert : public HumanCharacter {
public:
    static void Describe(TypeBuilder<Expert>& t) { DescribeHuman(t); }
};

}  // namespace ph
