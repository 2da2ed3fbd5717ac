/*
 * Builds a walkable surface from triangles with Recast, wraps it in a Detour mesh and answers
 * path, ray and position queries on it. Bake runs the whole chain and FromData restores a mesh
 * from the bytes that Data returns; both end with a mesh and a query object in Impl. Most queries
 * first snap their point to a polygon with Locate and then search from there. An area index
 * becomes one bit of a polygon's flags, which lets every query filter by area mask. The queries
 * write into scratch buffers in Impl even though they are const, so one mesh must not be queried
 * from two threads at once.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/scene/random.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ph {

namespace {

// Sizes the polygon scratch buffer that FindPath, Raycast and SamplePosition share.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
// Must not exceed kMaxPathPolys, because SamplePosition writes its candidates into that shared
// buffer.
constexpr int kMaxQueryPolys = 512;
constexpr int kMaxVisited = 32;
// Size of the node pool for path searches. A search that uses it up ends early with a partial
// corridor, which FindPath reports as Partial.
constexpr int kQueryNodes = 8192;
// Recast's own grid limit for one tile is far above this; past it the bake would just eat memory.
constexpr long long kMaxGridCells = 8192LL * 8192LL;
// Voxel heights are small integers in Recast's spans; a house is a few hundred cells tall.
constexpr long long kMaxGridHeight = 8000;

std::string FormatVec(const float* v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v[0], v[1], v[2]);
    return buf;
}

// During the bake the default surface carries Recast's walkable code, and a room area carries its
// own index (never 0, which Recast reserves for "not walkable").
unsigned char RecastCode(int areaIndex) {
    return areaIndex == kNavAreaWalkable ? RC_WALKABLE_AREA : static_cast<unsigned char>(areaIndex);
}
// Undoes RecastCode once the polygon mesh is built; codes other than the walkable one already are
// area indices.
int AreaFromRecastCode(unsigned char code) { return code == RC_WALKABLE_AREA ? kNavAreaWalkable : code; }

// Keeps Recast's error lines so a failed bake can say why.
class BakeContext : public rcContext {
public:
    // Passing true switches on both logging and timing. Logging must stay on for doLog to be
    // called; the timers are not needed.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A later error replaces an earlier one, so the text kept is the last one before the step
        // failed.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

// Recast objects must go back through Recast's own free functions. With these deleters in a
// unique_ptr, each early return in Bake releases what was built so far.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Detour lets a polygon through when its flags share at least one bit with the include flags. A
// mask of 6 therefore admits areas 1 and 2. Flags are 16 bits wide, so higher mask bits are cut
// off.
dtQueryFilter MakeFilter(int mask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(mask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

// Detour wants a value in [0, 1); our source includes 1.
float DetourRandom() {
    float v = Random::Value();
    return v >= 1.f ? 0.99999994f : v;
}

// An area box made ready for many point tests: inverse turns a world offset into the box's own
// frame, where the test is a plain comparison with half, and lo and hi limit which grid cells are
// visited at all.
struct PreparedBox {
    Vec3 center, half;
    Quat inverse;
    unsigned char code;
    Vec3 lo, hi;  // world bounds
};

// Claims the surface spans inside each box; boxes are applied in order so a later one wins.
// Done on the eroded field, so the areas follow the walkable surface exactly.
void MarkBoxes(const std::vector<PreparedBox>& boxes, rcCompactHeightfield& chf) {
    const float cs = chf.cs, ch = chf.ch;
    for (const PreparedBox& b : boxes) {
        // Turns the world bounds into a range of cells clipped to the grid. With the grid starting
        // at -1 and cells of 0.25, a box edge at 1 falls in cell 8. A box wholly outside ends up
        // with its first cell past its last, so the loops do not run.
        const int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - chf.bmin[0]) / cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - chf.bmin[2]) / cs)));
        const int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((b.hi.x - chf.bmin[0]) / cs)));
        const int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((b.hi.z - chf.bmin[2]) / cs)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const rcCompactCell& cell = chf.cells[x + z * chf.width];
                // One column can hold several surfaces, such as two storeys, and each is tested at
                // its own height.
                for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                    // A box renames floor but never creates it: what the slope, headroom or
                    // erosion steps ruled out stays unwalkable.
                    if (chf.areas[i] == RC_NULL_AREA) continue;
                    // Tests the middle of the cell. Span heights count cells up from the grid's
                    // bottom, and they still include the half cell that Bake takes off at the end.
                    const Vec3 p(chf.bmin[0] + (x + 0.5f) * cs, chf.bmin[1] + chf.spans[i].y * ch,
                                 chf.bmin[2] + (z + 0.5f) * cs);
                    const Vec3 local = b.inverse * (p - b.center);
                    if (std::abs(local.x) <= b.half.x && std::abs(local.y) <= b.half.y &&
                        std::abs(local.z) <= b.half.z)
                        chf.areas[i] = b.code;
                }
            }
        }
    }
}

Status Fail(std::string message) { return Status::Error(std::move(message)); }

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Scratch for queries (one thread at a time, see the header).
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);

    // The query holds a pointer to the mesh, so it goes first. Either may still be null when a
    // bake or load stopped half-way.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
NavMesh::~NavMesh() = default;

// Checks all input first, then goes from triangles to voxels, to an eroded walkable field, to
// regions, contours and polygons, and last to a single Detour tile. Each stage reads the one
// before, so their order is fixed. Any failure returns an error and no mesh.
Result<NavBake> NavMesh::Bake(const NavMeshBuildInput& input, const NavAgentConfig& config) {
    const auto started = std::chrono::steady_clock::now();

    // Written as !(x > 0) and not x <= 0, so that NaN is rejected too.
    if (!(config.cellSize > 0.f) || !(config.cellHeight > 0.f) || !(config.height > 0.f) ||
        !(config.radius >= 0.f) || !(config.maxClimb >= 0.f) || !(config.maxSlope > 0.f))
        return Fail("navmesh bake: agent config needs positive cell size, cell height and height");
    if (input.vertices.empty() || input.indices.empty()) return Fail("navmesh bake: no geometry");
    if (input.indices.size() % 3 != 0) return Fail("navmesh bake: index count is not a multiple of 3");
    const int vertexCount = static_cast<int>(input.vertices.size());
    for (const Vec3& v : input.vertices)
        if (!IsFinite(v)) return Fail("navmesh bake: non-finite vertex");
    // Checked before anything is looked up, since the loops below and Recast use these values
    // directly as array positions.
    for (int i : input.indices)
        if (i < 0 || i >= vertexCount)
            return Fail("navmesh bake: index " + std::to_string(i) + " out of range");

    std::vector<PreparedBox> boxes;
    for (const NavAreaBox& box : input.areas) {
        const int index = NavAreaIndex(box.area);
        // A misspelt area name stops the bake, so the floor does not silently keep the default
        // area.
        if (index < 0) return Fail("navmesh bake: unknown area \"" + box.area + "\"");
        if (!IsFinite(box.center) || !IsFinite(box.size) || !IsFinite(box.rotation))
            return Fail("navmesh bake: non-finite area volume \"" + box.area + "\"");
        PreparedBox p;
        p.center = box.center;
        p.half = glm::abs(box.size) * 0.5f;
        // Rotating the corners below is only right with a quaternion of unit length; any other
        // would also stretch the box.
        const Quat rot = glm::normalize(box.rotation);
        p.inverse = glm::inverse(rot);
        p.code = RecastCode(index);
        p.lo = Vec3(FLT_MAX);
        p.hi = Vec3(-FLT_MAX);
        // The three bits of i choose the signs of a corner: i = 5 is +x, -y, +z. The extremes of
        // the eight rotated corners are the world bounds.
        for (int i = 0; i < 8; ++i) {
            const Vec3 c((i & 1) ? p.half.x : -p.half.x, (i & 2) ? p.half.y : -p.half.y,
                         (i & 4) ? p.half.z : -p.half.z);
            const Vec3 w = p.center + rot * c;
            p.lo = glm::min(p.lo, w);
            p.hi = glm::max(p.hi, w);
        }
        boxes.push_back(p);
    }

    std::vector<float> verts(input.vertices.size() * 3);
    for (size_t i = 0; i < input.vertices.size(); ++i) {
        verts[i * 3] = input.vertices[i].x;
        verts[i * 3 + 1] = input.vertices[i].y;
        verts[i * 3 + 2] = input.vertices[i].z;
    }
    // Recast takes only upward-facing triangles as floor; turn the others over so the caller's
    // winding does not matter.
    std::vector<int> tris = input.indices;
    const int triCount = static_cast<int>(tris.size() / 3);
    for (int t = 0; t < triCount; ++t) {
        const Vec3& a = input.vertices[tris[t * 3]];
        const Vec3& b = input.vertices[tris[t * 3 + 1]];
        const Vec3& c = input.vertices[tris[t * 3 + 2]];
        // The cross product points down when its y is negative, and swapping two corners reverses
        // it. A vertical triangle gives 0 and is left alone.
        if (glm::cross(b - a, c - a).y < 0.f) std::swap(tris[t * 3 + 1], tris[t * 3 + 2]);
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = config.cellSize;
    cfg.ch = config.cellHeight;
    cfg.walkableSlopeAngle = config.maxSlope;
    // The small slack keeps 0.25 / 0.05 from rounding up to 6 cells and narrowing every door.
    cfg.walkableHeight = static_cast<int>(std::ceil(config.height / cfg.ch - 1e-3f));
    // Rounded down where height and radius are rounded up, so rounding does not grant the agent a
    // higher step. The slack keeps a quotient of 2.9999 at 3 cells.
    cfg.walkableClimb = static_cast<int>(std::floor(config.maxClimb / cfg.ch + 1e-3f));
    cfg.walkableRadius = static_cast<int>(std::ceil(config.radius / cfg.cs - 1e-3f));
    // Recast wants lengths in cells and areas in squared cells. With cells of 0.25, 12 becomes 48
    // cells here, and the 0.5 in the merge area below becomes 8 cells.
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // At least one cell, even when the configured area is smaller than a cell.
    cfg.minRegionArea = std::max(1, static_cast<int>(config.minRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = std::max(cfg.minRegionArea, static_cast<int>(0.5f / (cfg.cs * cfg.cs)));
    // Detour's polygon format has room for no more corners than this.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
    // Recast puts a surface on top of the voxel it falls in, up to a cell too high. Starting the
    // grid half a cell below a multiple of the cell height puts every surface at such a multiple
    // (floors at 0) mid-voxel, so lowering the result by half a cell lands it exactly.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - 0.5f * cfg.ch;
    // Sized in double before Recast's int grid: far-flung geometry would overflow it into a small
    // or negative count that passes the check and asks Recast for a huge allocation.
    const double cellsX = std::ceil((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double cellsZ = std::ceil((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    const double cellsY = std::ceil((double(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch);
    if (!(cellsX * cellsZ <= double(kMaxGridCells)) || !(cellsY <= double(kMaxGridHeight)))
        return Fail("navmesh bake: geometry too large for the cell size (bounds " + FormatVec(cfg.bmin) +
                    " to " + FormatVec(cfg.bmax) + ")");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BakeContext ctx;
    // Adds Recast's own last error to the name of the step, when there was one.
    auto failWith = [&](const char* step) {
        std::string m = std::string("navmesh bake: ") + step + " failed";
        if (!ctx.lastError.empty()) m += ": " + ctx.lastError;
        return Fail(m);
    };

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failWith("heightfield");
    // Triangles start as unwalkable and only those within the slope limit are marked. The rest are
    // still rasterised, so walls and steep faces act as obstacles.
    std::vector<unsigned char> triAreas(static_cast<size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(), triCount,
                            triAreas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), triAreas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return failWith("rasterise");
    // This filter can make spans walkable, such as kerbs low enough to step on, so it runs before
    // the next two, which take walkability away at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failWith("compact heightfield");
    // The later stages read only the compact field, so the voxels are released before more memory
    // is needed.
    solid.reset();
    // Shrinks the floor by the agent's radius, so that queries can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failWith("erode");
    // Must come before the regions are built: Recast does not mix areas within one region, and
    // that is what gives the polygons edges along the area borders.
    MarkBoxes(boxes, *chf);
    // The region step grows its regions from these distances, so it cannot run without them.
    if (!rcBuildDistanceField(&ctx, *chf)) return failWith("distance field");
    // The 0 is the border width; a single tile has no neighbours that would need one.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failWith("regions");

    std::unique_ptr<rcContourSet, ContourFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failWith("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return failWith("polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return failWith("detail mesh");
    // The detail mesh was the last stage to sample heights from the compact field.
    chf.reset();
    contours.reset();

    if (pmesh->npolys == 0) return Fail("navmesh bake: nothing walkable for this agent");
    // Detour stores vertex indices in 16 bits and refuses a tile with 0xffff or more vertices.
    if (pmesh->nverts >= 0xffff) return Fail("navmesh bake: too many vertices for one tile");
    // Flags carry the area as a bit, so an area-restricted query is a flag filter.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Area 3, for example, gets flags 8. The flags have 16 bits, so an area index must stay
        // below 16 to be found by a filter.
        const int area = AreaFromRecastCode(pmesh->areas[i]);
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's sizes in world units, so these come from config and not from the
    // cell counts in cfg.
    params.walkableHeight = config.height;
    params.walkableRadius = config.radius;
    params.walkableClimb = config.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // With a cell height of 0.2 and a lowest floor at 0, the grid starts at -0.1. The floor falls
    // in the first voxel, whose top is at 0.1, and taking off 0.1 brings it back to 0.
    const float drop = 0.5f * cfg.ch;
    // Polygon vertices are stored as cell counts from bmin, so moving the bounds moves them all.
    // Detail vertices hold real heights and have to be lowered one by one.
    params.bmin[1] -= drop;
    params.bmax[1] -= drop;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= drop;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("navmesh bake: Detour data failed");

    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->impl_->mesh = dtAllocNavMesh();
    if (!nav->impl_->mesh) {
        dtFree(data);
        return Fail("navmesh bake: out of memory");
    }
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init has succeeded. After a failure it
    // still belongs to this function, hence the dtFree below.
    if (dtStatusFailed(nav->impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("navmesh bake: Detour mesh init failed");
    }
    nav->impl_->query = dtAllocNavMeshQuery();
    // Returning here drops nav, and its Impl frees the mesh together with the tile data.
    if (!nav->impl_->query || dtStatusFailed(nav->impl_->query->init(nav->impl_->mesh, kQueryNodes)))
        return Fail("navmesh bake: Detour query init failed");

    nav->config_ = config;
    nav->stats_.polygons = pmesh->npolys;
    nav->stats_.vertices = pmesh->nverts;
    nav->stats_.triangles = triCount;
    nav->stats_.milliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();

    NavBake result;
    result.stats = nav->stats_;
    result.navMesh = std::move(nav);
    return result;
}

// A mesh made here has one tile, so tile 0 is the whole surface. The copy is what FromData
// accepts; without a tile the result is empty.
std::vector<uint8_t> NavMesh::Data() const {
    const dtNavMesh* mesh = impl_->mesh;
    const dtMeshTile* tile = mesh && mesh->getMaxTiles() > 0 ? mesh->getTile(0) : nullptr;
    if (!tile || !tile->data || tile->dataSize <= 0) return {};
    return std::vector<uint8_t>(tile->data, tile->data + tile->dataSize);
}

Result<NavBake> NavMesh::FromData(const std::vector<uint8_t>& bytes, const NavAgentConfig& config,
                                  const NavBakeStats& stats) {
    // The lower limit makes the header check below read inside the buffer; the upper one keeps the
    // size within int for the casts that follow.
    if (bytes.size() < sizeof(dtMeshHeader) || bytes.size() > (1u << 30))
        return Fail("navmesh data: wrong size");
    const auto* header = reinterpret_cast<const dtMeshHeader*>(bytes.data());
    if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION)
        return Fail("navmesh data: not Detour tile data of this version");
    // The mesh will free this block itself, so it must come from Detour's allocator. The caller's
    // bytes are only copied and stay the caller's.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) return Fail("navmesh data: out of memory");
    std::memcpy(data, bytes.data(), bytes.size());
    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->impl_->mesh = dtAllocNavMesh();
    if (!nav->impl_->mesh) {
        dtFree(data);
        return Fail("navmesh data: out of memory");
    }
    if (dtStatusFailed(nav->impl_->mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("navmesh data: Detour mesh init failed");
    }
    nav->impl_->query = dtAllocNavMeshQuery();
    if (!nav->impl_->query || dtStatusFailed(nav->impl_->query->init(nav->impl_->mesh, kQueryNodes)))
        return Fail("navmesh data: Detour query init failed");
    nav->config_ = config;
    nav->stats_ = stats;
    NavBake result;
    result.stats = stats;
    result.navMesh = std::move(nav);
    return result;
}

// Finds the polygon nearest to the point among those the mask admits. The extents are half sizes
// of the search box around the point. On failure out is left untouched.
bool NavMesh::LocateMasked(const Vec3& point, const Vec3& extents, int mask, NavLocation* out) const {
    if (!IsFinite(point) || mask == 0) return false;
    const dtQueryFilter filter = MakeFilter(mask);
    dtPolyRef ref = 0;
    float nearest[3];
    const dtStatus status = impl_->query->findNearestPoly(&point.x, &extents.x, &filter, &ref, nearest);
    // Success with a zero ref means nothing was in range.
    if (dtStatusFailed(status) || ref == 0) return false;
    out->polygon = ref;
    out->point = ToVec(nearest);
    return true;
}

// Snaps both ends to the surface, finds a corridor of polygons between them and then pulls it
// tight into corners. It returns true only for a complete path; otherwise the corners stay empty
// and the status tells a partial result from an invalid one.
bool NavMesh::FindPath(const Vec3& start, const Vec3& end, NavPath* out) const {
    out->corners.clear();
    out->status = NavPathStatus::Invalid;
    NavLocation from, to;
    if (!Locate(start, &from) || !Locate(end, &to)) return false;

    const dtQueryFilter filter = MakeFilter(kNavAllAreas);
    dtPolyRef* polys = impl_->polys.data();
    int count = 0;
    const dtStatus status =
        impl_->query->findPath(static_cast<dtPolyRef>(from.polygon), static_cast<dtPolyRef>(to.polygon),
                               &from.point.x, &to.point.x, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // An unreachable goal yields a partial corridor to the polygon nearest to it: not a path.
    if (dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != static_cast<dtPolyRef>(to.polygon)) {
        // This also covers a corridor cut short by the polygon buffer, since its last polygon is
        // then not the goal's.
        out->status = NavPathStatus::Partial;
        return false;
    }

    int cornerCount = 0;
    // The corners include both snapped ends, so a straight walk gives two.
    const dtStatus straight =
        impl_->query->findStraightPath(&from.point.x, &to.point.x, polys, count, impl_->straight.data(),
                                       nullptr, nullptr, &cornerCount, kMaxCorners, 0);
    if (dtStatusFailed(straight) || cornerCount == 0) return false;
    // With more corners than the buffer holds, the list would stop short of the goal, so it is not
    // handed out.
    if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) {
        out->status = NavPathStatus::Partial;
        return false;
    }
    out->corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) out->corners.push_back(ToVec(&impl_->straight[i * 3]));
    out->status = NavPathStatus::Complete;
    return true;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, int areaMask, Vec3* out) const {
    if (!IsFinite(point) || !(maxDistance > 0.f) || areaMask == 0) return false;
    // Detour's own nearest-polygon search discounts height over a polygon; this wants the true
    // nearest point inside the sphere, so compare candidates by real distance.
    const dtQueryFilter filter = MakeFilter(areaMask);
    // The box encloses the sphere and so also brings in polygons from its corners. With
    // maxDistance 1, an offset of (0.8, 0, 0.8) is inside the box, but its squared length of 1.28
    // fails the test below.
    const Vec3 extents(maxDistance);
    dtPolyRef* polys = impl_->polys.data();
    int count = 0;
    impl_->query->queryPolygons(&point.x, &extents.x, &filter, polys, &count, kMaxQueryPolys);
    // Starting at the squared limit makes one comparison serve both the range check and the search
    // for the nearest. A point exactly at the limit still counts.
    float best = maxDistance * maxDistance;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        float closest[3];
        if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[i], &point.x, closest, nullptr))) continue;
        const Vec3 c = ToVec(closest);
        const Vec3 d = c - point;
        const float d2 = glm::dot(d, d);
        if (d2 <= best) {
            best = d2;
            *out = c;
            found = true;
        }
    }
    return found;
}

// Walks from the snapped start towards end until a border of the surface stops it. A return of
// false means either a free way or no usable start, and only in the first case is hit filled in.
bool NavMesh::Raycast(const Vec3& start, const Vec3& end, NavRaycastHit* hit) const {
    NavLocation from;
    if (!IsFinite(end) || !Locate(start, &from)) return false;
    const dtQueryFilter filter = MakeFilter(kNavAllAreas);
    float t = 0.f, normal[3] = {0, 0, 0};
    int visited = 0;
    // Detour casts the ray in the ground plane and ignores height, so the target is put level with
    // the start.
    const Vec3 target(end.x, from.point.y, end.z);
    if (dtStatusFailed(impl_->query->raycast(static_cast<dtPolyRef>(from.polygon), &from.point.x, &target.x,
                                             &filter, &t, normal, impl_->polys.data(), &visited,
                                             kMaxPathPolys)))
        return false;
    // For a hit, t is the fraction of the way covered: on a ray 10 long, 0.3 stops 3 from the
    // start.
    const bool blocked = t <= 1.f;  // FLT_MAX when the ray reached its end
    Vec3 p = blocked ? from.point + (target - from.point) * t : target;
    if (visited > 0) {
        float h = 0.f;
        // The ray was level, so the real height comes from the last polygon it crossed; if that
        // lookup fails, the start's height stays.
        if (dtStatusSucceed(impl_->query->getPolyHeight(impl_->polys[visited - 1], &p.x, &h))) p.y = h;
    }
    hit->position = p;
    hit->normal = blocked ? ToVec(normal) : Vec3(0.f);
    hit->distance = glm::distance(from.point, p);
    return blocked;
}

bool NavMesh::RandomPoint(const std::string& areaName, Vec3* out) const {
    const int mask = NavAreaMask(areaName);
    if (mask == 0) return false;
    const dtQueryFilter filter = MakeFilter(mask);
    dtPolyRef ref = 0;
    float p[3];
    // Detour weighs polygons by their surface, so large ones are picked more often than small
    // ones.
    if (dtStatusFailed(impl_->query->findRandomPoint(&filter, DetourRandom, &ref, p)) || ref == 0)
        return false;
    *out = ToVec(p);
    return true;
}

// Gives the area index of the polygon nearest to the point, or -1 when none is in reach.
int NavMesh::AreaAt(const Vec3& point) const {
    NavLocation at;
    if (!Locate(point, &at)) return -1;
    unsigned char area = 0;
    if (dtStatusFailed(impl_->mesh->getPolyArea(static_cast<dtPolyRef>(at.polygon), &area))) return -1;
    return area;
}

// Moves towards target across neighbouring polygons and slides along borders, so the result stays
// on the surface connected to from. The starting location must carry a polygon of this mesh, as
// Locate or an earlier move returns it.
bool NavMesh::MoveAlongSurface(const NavLocation& from, const Vec3& target, NavLocation* out) const {
    if (from.polygon == 0 || !IsFinite(target)) return false;
    const dtQueryFilter filter = MakeFilter(kNavAllAreas);
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    float result[3];
    if (dtStatusFailed(impl_->query->moveAlongSurface(static_cast<dtPolyRef>(from.polygon), &from.point.x,
                                                      &target.x, &filter, result, visited, &visitedCount,
                                                      kMaxVisited)) ||
        visitedCount == 0)
        return false;
    // The last polygon visited is where the move ended; together with the point it can serve as
    // the start of the next move.
    out->polygon = visited[visitedCount - 1];
    out->point = ToVec(result);
    float h = 0.f;
    // The move does not follow the height of the surface, so the height is looked up afterwards;
    // if that fails, the move's own value stays.
    if (dtStatusSucceed(impl_->query->getPolyHeight(visited[visitedCount - 1], result, &h))) out->point.y = h;
    return true;
}

}  // namespace ph
