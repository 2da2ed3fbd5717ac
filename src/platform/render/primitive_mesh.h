#pragma once
// The built-in meshes, made in code: every model of the game is assembled from these.
//   "box"      1 x 1 x 1, centred
//   "sphere"   diameter 1, centred
//   "capsule"  radius 0.5, height 2 along y, centred
//   "cylinder" radius 0.5, height 2 along y, centred
//   "cone"     base radius 0.5 at y = -0.5, apex at y = +0.5
//   "plane"    10 x 10 in x-z, facing +y
//   "quad"     1 x 1 in x-y, facing -z (towards a camera that looks along +z)
// Triangles wind counter-clockwise about their outward normal (right-handed).

#include "platform/scene/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ph {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    Vec3 boundsMin{0.f};
    Vec3 boundsMax{0.f};
};

// The shared mesh of that name, or null for an unknown name. Thread-safe; built on first use.
const MeshData* PrimitiveMesh(const std::string& name);
const std::vector<std::string>& PrimitiveMeshNames();

// The round shapes come in levels of detail: level 0 is the full mesh (32 segments around), each
// level after it halves the segments. Meshes without levels (box, plane, quad) give themselves, a
// level past the last the coarsest there is.
inline constexpr int kPrimitiveDetailLevels = 3;
const MeshData* PrimitiveMeshDetail(const MeshData* mesh, int level);
// The level to draw a round shape with when its bounding sphere is radiusPixels across on screen.
int PrimitiveDetailLevel(float radiusPixels);

}  // namespace ph
