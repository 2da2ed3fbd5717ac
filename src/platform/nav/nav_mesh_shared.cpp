/*
 * Turns area names into indices and query masks, builds box geometry for a bake, and measures
 * paths. The name-based and default-extent query overloads here only fill in arguments and forward
 * to the masked versions, which each platform supplies.
 */
#include "platform/nav/nav_mesh.h"

// What every platform's navmesh shares: the area names and the input and path helpers.

namespace ph {

namespace {

struct AreaName {
    const char* name;
    int index;
};
constexpr AreaName kAreaNames[] = {
    {"Walkable", kNavAreaWalkable},
    {"WalkableBedRoom", kNavAreaBedRoom},
    {"WalkableChildRoom", kNavAreaChildRoom},
    {"WalkableKitchenRoom", kNavAreaKitchenRoom},
};

}  // namespace

int NavAreaIndex(const std::string& name) {
    for (const AreaName& a : kAreaNames)
        if (name == a.name) return a.index;
    return -1;
}

// Bit n stands for area index n, so index 3 gives 1 << 3 = 8. An unknown name gives 0, a mask that
// matches no area.
int NavAreaMask(const std::string& name) {
    if (name.empty() || name == "All") return kNavAllAreas;
    const int index = NavAreaIndex(name);
    return index < 0 ? 0 : 1 << index;
}

void NavMeshBuildInput::AddBox(const Vec3& center, const Vec3& size, const Quat& rotation) {
    // Indices count from the vertices already present: with 8 in the list, this box's corners are
    // 8 to 15.
    const int base = static_cast<int>(vertices.size());
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 (binary 101) is +x, -y, +z.
        const Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(center + rotation * corner);
    }
    // Two triangles per face; winding is irrelevant to the bake.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : kFaces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

float NavPath::Length() const {
    float total = 0.f;
    // Starts at 1, so a path with no corners or one has length 0.
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

bool NavMesh::Locate(const Vec3& point, NavLocation* out) const {
    return LocateMasked(point, searchExtents_, kNavAllAreas, out);
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, const std::string& areaName,
                             Vec3* out) const {
    return SamplePosition(point, maxDistance, NavAreaMask(areaName), out);
}

std::string NavBake::Summary() const {
    return "navmesh baked: " + std::to_string(stats.polygons) + " polygons from " +
           std::to_string(stats.triangles) + " triangles";
}

}  // namespace ph
