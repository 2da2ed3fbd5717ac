#pragma once
// Two rooms on one floor split by a wall with a 0.8 m door gap, plus a separate floor island; the
// east room is the kitchen area.
//
//   z=4 +---------+-+---------+        +----+
//       |  west   | |  east   |        |isle|  (x 10..12, z 0..2)
//       |  room   |door kitchen|       +----+
//       |         | |         |
//   z=0 +---------+-+---------+
//      x=0       4 4.2       8.2

#include "platform/nav/nav_mesh.h"

#include <memory>

namespace ph::test {

inline constexpr float kDoorZ0 = 1.6f, kDoorZ1 = 2.4f;
inline constexpr float kWallX0 = 4.0f, kWallX1 = 4.2f;

inline NavMeshBuildInput TwoRoomsInput() {
    NavMeshBuildInput in;
    in.AddBox({4.1f, -0.05f, 2.f}, {8.2f, 0.1f, 4.f});  // floor, top at y = 0
    const float wallH = 2.6f;
    in.AddBox({4.1f, wallH / 2, kDoorZ0 / 2}, {0.2f, wallH, kDoorZ0});
    in.AddBox({4.1f, wallH / 2, (4.f + kDoorZ1) / 2}, {0.2f, wallH, 4.f - kDoorZ1});
    in.AddBox({11.f, -0.05f, 1.f}, {2.f, 0.1f, 2.f});  // island
    in.areas.push_back({.center = {6.2f, 0.f, 2.f}, .size = {4.f, 1.f, 4.f}, .area = "WalkableKitchenRoom"});
    return in;
}

inline std::shared_ptr<NavMesh> BakeTwoRooms() {
    Result<NavBake> r = NavMesh::Bake(TwoRoomsInput());
    return r.ok() ? r->navMesh : nullptr;
}

}  // namespace ph::test
