#pragma once
// How many samples a frame is drawn with. Multisampling is nearly free on a GPU but multiplies the
// fragment work of a software rasteriser (Mesa's llvmpipe, softpipe, swrast), so "automatic" turns
// it off there and asks for 4x everywhere else.

#include <string_view>

namespace ph {

inline constexpr int kAutomaticSamples = -1;
inline constexpr int kGpuSamples = 4;

// True for GL_RENDERER strings of renderers that run on the CPU.
bool IsSoftwareRenderer(std::string_view glRenderer);
// The samples to draw with: requested when it is 0 or more (0 and 1 mean none), otherwise chosen
// from the renderer string.
int ChooseSamples(int requested, std::string_view glRenderer);

}  // namespace ph
