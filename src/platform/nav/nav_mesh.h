#pragma once
// A baked navigation mesh for one agent size, with named areas, and the queries on it.
//
// Baking touches nothing but its input, so it may run on a loader thread. Queries share one
// search object inside the mesh: call them from one thread at a time (the main thread).

#include "platform/scene/math.h"
#include "platform/scene/status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ph {

// Area indices as content and game code know them; a mask of areas is the OR of (1 << index).
// Index 0 is the default for every walkable surface no volume claims.
inline constexpr int kNavAreaWalkable = 0;
inline constexpr int kNavAreaBedRoom = 3;
inline constexpr int kNavAreaChildRoom = 4;
inline constexpr int kNavAreaKitchenRoom = 5;
inline constexpr int kNavAllAreas = 0xffff;

// Index of a named area ("Walkable", "WalkableBedRoom", "WalkableChildRoom", "WalkableKitchenRoom"),
// or -1 for an unknown name.
int NavAreaIndex(const std::string& name);
// Mask for a query restricted to one area; "" and "All" mean every area; 0 for an unknown name.
int NavAreaMask(const std::string& name);

// An oriented box that claims the walkable surface inside it for a named area.
struct NavAreaBox {
    Vec3 center{0.f};
    Vec3 size{1.f};  // full edge lengths, metres
    Quat rotation = IdentityQuat();
    std::string area = "Walkable";
};

// World-space triangle soup plus area volumes. Winding does not matter: a triangle counts as
// floor when it is flat enough either way up.
struct NavMeshBuildInput {
    std::vector<Vec3> vertices;
    std::vector<int> indices;       // three per triangle
    std::vector<NavAreaBox> areas;  // a later box wins where boxes overlap

    // Appends the 12 triangles of a solid box (test fixtures, simple content).
    void AddBox(const Vec3& center, const Vec3& size, const Quat& rotation = IdentityQuat());
};

// The agent the mesh is baked for (a human by default) and the voxel resolution.
struct NavAgentConfig {
    float radius = 0.25f;         // metres kept clear of walls
    float height = 1.8f;          // metres of headroom needed
    float maxClimb = 0.3f;        // highest step, metres
    float maxSlope = 45.f;        // degrees
    float cellSize = 0.05f;       // metres; 0.8 m doorways stay open with this radius
    float cellHeight = 0.02f;     // metres; surfaces at multiples of it come out exact
    float minRegionArea = 0.16f;  // square metres; smaller islands are dropped
};

struct NavBakeStats {
    int polygons = 0;
    int vertices = 0;
    int triangles = 0;  // input triangles
    float milliseconds = 0.f;
};

class NavMesh;

struct NavBake {
    std::shared_ptr<NavMesh> navMesh;
    NavBakeStats stats;
    // One line for the log: "navmesh baked: N polygons from M triangles".
    std::string Summary() const;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // start point first, end point last, all on the mesh

    // Length along the corners, metres.
    float Length() const;
};

// A point on the mesh with the polygon under it (opaque id, 0 = none).
struct NavLocation {
    uint64_t polygon = 0;
    Vec3 point{0.f};
};

struct NavRaycastHit {
    Vec3 position{0.f};  // where the ray stopped (the end point if nothing blocked it)
    Vec3 normal{0.f};    // wall normal at the hit, zero if none
    float distance = 0.f;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Voxelises the input and builds the mesh. Fails with a message on bad input (non-finite or
    // out-of-range data, an unknown area name) or when nothing walkable remains.
    static Result<NavBake> Bake(const NavMeshBuildInput& input, const NavAgentConfig& config = {});

    // The baked mesh as bytes (Detour's tile data), and a mesh made back from such bytes. FromData
    // trusts the bytes' structure: check them first (NavMeshCache keeps a checksum).
    std::vector<uint8_t> Data() const;
    static Result<NavBake> FromData(const std::vector<uint8_t>& data, const NavAgentConfig& config,
                                    const NavBakeStats& stats);

    const NavAgentConfig& config() const { return config_; }
    const NavBakeStats& stats() const { return stats_; }

    // Half extents of the box searched around query end points to find the mesh under them.
    Vec3 searchExtents() const { return searchExtents_; }
    void SetSearchExtents(const Vec3& halfExtents) { searchExtents_ = halfExtents; }

    // Path over all areas. True only for a complete path; a goal that cannot be reached (other
    // island, nothing under it) gives false with status Partial or Invalid and no corners.
    bool FindPath(const Vec3& start, const Vec3& end, NavPath* out) const;
    // Nearest point within maxDistance (a sphere) on the named area ("" or "All": any area).
    bool SamplePosition(const Vec3& point, float maxDistance, const std::string& areaName, Vec3* out) const;
    bool SamplePosition(const Vec3& point, float maxDistance, int areaMask, Vec3* out) const;
    // Walks a straight line along the surface from start towards end; true when a wall (or the
    // mesh edge) stops it before end. False also when start is off the mesh (hit unset).
    bool Raycast(const Vec3& start, const Vec3& end, NavRaycastHit* hit) const;
    // A uniformly random point of the named area, drawn from the game's seeded random source.
    bool RandomPoint(const std::string& areaName, Vec3* out) const;
    // Area index of the surface nearest to point within searchExtents, -1 if none.
    int AreaAt(const Vec3& point) const;

    // Lower-level steps the agent uses.
    bool Locate(const Vec3& point, NavLocation* out) const;
    // Moves from a location towards target along the surface, stopping at walls; the result
    // lies on the surface.
    bool MoveAlongSurface(const NavLocation& from, const Vec3& target, NavLocation* out) const;

private:
    struct Impl;
    NavMesh();
    bool LocateMasked(const Vec3& point, const Vec3& extents, int mask, NavLocation* out) const;

    std::unique_ptr<Impl> impl_;
    NavAgentConfig config_;
    NavBakeStats stats_;
    Vec3 searchExtents_{1.f, 2.f, 1.f};
};

}  // namespace ph
