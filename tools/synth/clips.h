#pragma once
// The recipe of every clip: how it is made from oscillators, noise and envelopes.

#include "dsp.h"

#include <string_view>

namespace ph::synth {

struct Recipe {
    const char* name;
    Buffer (*make)();
    bool loop;    // loops are folded so that their end flows into their start; no edge fades
    double peak;  // loudest sample after normalising
};

// The recipe for a clip name, or null.
const Recipe* FindRecipe(std::string_view name);

}  // namespace ph::synth
