/*
 * Answers navmesh queries by passing handles, polygon references and float buffers to the global
 * PhNav object, which must exist before the first call. FromData checks the tile header, loads the
 * bytes into the port and keeps the handle in Impl, whose destructor frees it. Most queries first
 * pin a point to the mesh with Locate, then pass the resulting polygon and point on. A polygon
 * reference of 0 means no polygon throughout.
 */
#include "platform/nav/nav_mesh.h"

// The browser's navmesh: Detour runs in its own WebAssembly port (nav_mesh_web.mjs), so a mesh here
// is a handle into that module and each query is one JavaScript call. Baking needs Recast, which only
// the desktop build has: the browser imports the meshes the desktop pipeline baked at build time.

#include "platform/scene/random.h"

#include <cmath>
#include <cstring>
#include <emscripten.h>

namespace ph {

namespace {

// Room for the corners of one path; FindPath's buffer is three times this many floats, and the
// bridge copies no more than fit.
constexpr int kMaxCorners = 512;

// clang-format off
EM_JS(int, ph_nav_load, (const uint8_t* bytes, int size), {
    return PhNav.load(HEAPU8.slice(bytes, bytes + size));
});
// Releases the port's side of a mesh; garbage collection alone cannot, since C++ holds just a
// number.
EM_JS(void, ph_nav_free, (int handle), { PhNav.free(handle); });
// out: x, y, z; returns the polygon (0: none).
EM_JS(double, ph_nav_nearest, (int h, float px, float py, float pz, float ex, float ey, float ez, int mask, float* out), {
    const r = PhNav.nearest(h, px, py, pz, ex, ey, ez, mask);
    HEAPF32[(out >> 2) + 0] = r.x; HEAPF32[(out >> 2) + 1] = r.y; HEAPF32[(out >> 2) + 2] = r.z;
    return r.ref;
});
// Returns the status (0 complete, 1 partial, 2 invalid); corners go to out, their count to *count.
EM_JS(int, ph_nav_path, (int h, double fromRef, const float* from, double toRef, const float* to, float* out, int maxCorners, int* count), {
    const f = out >> 2;
    const a = from >> 2, b = to >> 2;
    const r = PhNav.path(h, fromRef, HEAPF32[a], HEAPF32[a + 1], HEAPF32[a + 2], toRef, HEAPF32[b], HEAPF32[b + 1], HEAPF32[b + 2], maxCorners);
    const n = Math.min(r.corners.length / 3, maxCorners);
    for (let i = 0; i < n * 3; ++i) HEAPF32[f + i] = r.corners[i];
    HEAP32[count >> 2] = n;
    return r.status;
});
// Pointers arrive as byte addresses, and >> 2 turns them into HEAPF32 indices: address 4096 is
// element 1024. When nothing is found, 0 comes back and out is left unwritten.
EM_JS(int, ph_nav_sample, (int h, float px, float py, float pz, float maxDistance, int mask, float* out), {
    const p = PhNav.sample(h, px, py, pz, maxDistance, mask);
    if (!p) return 0;
    HEAPF32[(out >> 2) + 0] = p.x; HEAPF32[(out >> 2) + 1] = p.y; HEAPF32[(out >> 2) + 2] = p.z;
    return 1;
});
// out: t, normal x, y, z; returns the last polygon visited (-1: the query failed).
EM_JS(double, ph_nav_raycast, (int h, double fromRef, const float* from, const float* to, float* out), {
    const a = from >> 2, b = to >> 2;
    const r = PhNav.raycast(h, fromRef, HEAPF32[a], HEAPF32[a + 1], HEAPF32[a + 2], HEAPF32[b], HEAPF32[b + 1], HEAPF32[b + 2]);
    if (!r.ok) return -1;
    const o = out >> 2;
    HEAPF32[o] = r.t; HEAPF32[o + 1] = r.nx; HEAPF32[o + 2] = r.ny; HEAPF32[o + 3] = r.nz;
    return r.lastRef;
});
// The caller treats NaN as no height found.
EM_JS(float, ph_nav_height, (int h, double ref, float x, float y, float z), { return PhNav.height(h, ref, x, y, z); });
// The >>> 0 makes the seed an unsigned 32-bit number on the JavaScript side.
EM_JS(int, ph_nav_random, (int h, int mask, int seed, float* out), {
    const p = PhNav.random(h, mask, seed >>> 0);
    if (!p) return 0;
    HEAPF32[(out >> 2) + 0] = p.x; HEAPF32[(out >> 2) + 1] = p.y; HEAPF32[(out >> 2) + 2] = p.z;
    return 1;
});
EM_JS(int, ph_nav_area, (int h, double ref), { return PhNav.area(h, ref); });
// Polygon references cross as doubles, which hold whole numbers exactly up to 2^53.
EM_JS(double, ph_nav_move, (int h, double fromRef, const float* from, const float* to, float* out), {
    const a = from >> 2, b = to >> 2;
    const r = PhNav.move(h, fromRef, HEAPF32[a], HEAPF32[a + 1], HEAPF32[a + 2], HEAPF32[b], HEAPF32[b + 1], HEAPF32[b + 2]);
    HEAPF32[(out >> 2) + 0] = r.x; HEAPF32[(out >> 2) + 1] = r.y; HEAPF32[(out >> 2) + 2] = r.z;
    return r.ref;
});
// clang-format on

// Detour's tile header: the fields read here are 4-byte words at fixed places.
constexpr uint32_t kDetourMagic = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
constexpr uint32_t kDetourVersion = 7;
// The least a tile can measure; FromData refuses shorter input before reading the magic and
// version words.
constexpr size_t kDetourHeaderBytes = 100;

Status Fail(std::string message) { return Status::Error(std::move(message)); }

}  // namespace

// Owns one mesh in the port. Handle 0 means not loaded, so an object abandoned halfway through
// FromData frees nothing.
struct NavMesh::Impl {
    int handle = 0;
    std::vector<uint8_t> data;
    ~Impl() {
        if (handle) ph_nav_free(handle);
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
NavMesh::~NavMesh() = default;

Result<NavBake> NavMesh::Bake(const NavMeshBuildInput&, const NavAgentConfig&) {
    return Fail(
        "navmesh bake: not available in the browser build (its navmeshes are baked when the page is built)");
}

std::vector<uint8_t> NavMesh::Data() const { return impl_->data; }

Result<NavBake> NavMesh::FromData(const std::vector<uint8_t>& bytes, const NavAgentConfig& config,
                                  const NavBakeStats& stats) {
    // The upper limit of 2^30 bytes also keeps the cast to int below within range.
    if (bytes.size() < kDetourHeaderBytes || bytes.size() > (1u << 30))
        return Fail("navmesh data: wrong size");
    uint32_t magic = 0, version = 0;
    // Copied out with memcpy because the byte buffer promises no alignment for 4-byte reads.
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    if (magic != kDetourMagic || version != kDetourVersion)
        return Fail("navmesh data: not Detour tile data of this version");
    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->impl_->handle = ph_nav_load(bytes.data(), static_cast<int>(bytes.size()));
    if (!nav->impl_->handle) return Fail("navmesh data: Detour mesh init failed");
    // A second copy next to the one the port took, kept so that Data() can return the same bytes.
    nav->impl_->data = bytes;
    nav->config_ = config;
    nav->stats_ = stats;
    NavBake result;
    result.stats = stats;
    result.navMesh = std::move(nav);
    return result;
}

bool NavMesh::LocateMasked(const Vec3& point, const Vec3& extents, int mask, NavLocation* out) const {
    // Non-finite points and an empty mask are turned away before the call. On any failure out is
    // left as it was.
    if (!IsFinite(point) || mask == 0) return false;
    float p[3];
    const double ref =
        ph_nav_nearest(impl_->handle, point.x, point.y, point.z, extents.x, extents.y, extents.z, mask, p);
    if (ref <= 0) return false;
    out->polygon = static_cast<uint64_t>(ref);
    out->point = Vec3(p[0], p[1], p[2]);
    return true;
}

bool NavMesh::FindPath(const Vec3& start, const Vec3& end, NavPath* out) const {
    // Cleared first, so a caller reusing a NavPath never sees corners from an earlier query after
    // a failure.
    out->corners.clear();
    out->status = NavPathStatus::Invalid;
    NavLocation from, to;
    if (!Locate(start, &from) || !Locate(end, &to)) return false;
    // 512 corners of three floats each, 1536 in all.
    std::vector<float> corners(kMaxCorners * 3);
    int count = 0;
    const int status =
        ph_nav_path(impl_->handle, static_cast<double>(from.polygon), &from.point.x,
                    static_cast<double>(to.polygon), &to.point.x, corners.data(), kMaxCorners, &count);
    // A partial path is reported through the status alone: the function still returns false and
    // leaves the corners empty.
    if (status == 1) out->status = NavPathStatus::Partial;
    if (status != 0 || count == 0) return false;
    out->corners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out->corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    out->status = NavPathStatus::Complete;
    return true;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, int areaMask, Vec3* out) const {
    // The negated comparison rejects NaN as well as zero and negative distances.
    if (!IsFinite(point) || !(maxDistance > 0.f) || areaMask == 0) return false;
    float p[3];
    if (!ph_nav_sample(impl_->handle, point.x, point.y, point.z, maxDistance, areaMask, p)) return false;
    *out = Vec3(p[0], p[1], p[2]);
    return true;
}

bool NavMesh::Raycast(const Vec3& start, const Vec3& end, NavRaycastHit* hit) const {
    NavLocation from;
    if (!IsFinite(end) || !Locate(start, &from)) return false;
    // The ray runs level from the located start, so the height of end has no effect on the result.
    const Vec3 target(end.x, from.point.y, end.z);
    float r[4];
    const double last =
        ph_nav_raycast(impl_->handle, static_cast<double>(from.polygon), &from.point.x, &target.x, r);
    if (last < 0) return false;
    const float t = r[0];
    // t is the fraction of the way to the target: from x = 0 to x = 10, t = 0.25 puts the hit at x
    // = 2.5.
    const bool blocked = t <= 1.f;  // FLT_MAX when the ray reached its end
    Vec3 p = blocked ? from.point + (target - from.point) * t : target;
    // Lifts or lowers the level point onto the surface of the last polygon reached; without a
    // polygon or a height it stays at the start's height.
    if (last > 0) {
        const float h = ph_nav_height(impl_->handle, last, p.x, p.y, p.z);
        if (!std::isnan(h)) p.y = h;
    }
    hit->position = p;
    hit->normal = blocked ? Vec3(r[1], r[2], r[3]) : Vec3(0.f);
    // Measured after the height correction and from the located point, so it can differ from the
    // flat distance from start.
    hit->distance = glm::distance(from.point, p);
    // False means either a clear ray or a failed query; in the failed case hit is left untouched.
    return blocked;
}

bool NavMesh::RandomPoint(const std::string& areaName, Vec3* out) const {
    const int mask = NavAreaMask(areaName);
    // Checked before drawing the seed, so an unknown area name does not advance the game's random
    // sequence.
    if (mask == 0) return false;
    // The port's generator is global; a seed drawn from ours keeps runs repeatable.
    const int seed = Random::Range(1, 0x7fffffff);
    float p[3];
    if (!ph_nav_random(impl_->handle, mask, seed, p)) return false;
    *out = Vec3(p[0], p[1], p[2]);
    return true;
}

int NavMesh::AreaAt(const Vec3& point) const {
    NavLocation at;
    if (!Locate(point, &at)) return -1;
    return ph_nav_area(impl_->handle, static_cast<double>(at.polygon));
}

// Starts from an already located position, so repeated moves can feed each result into the next.
// Results land in a local buffer first, which lets from and out be the same object.
bool NavMesh::MoveAlongSurface(const NavLocation& from, const Vec3& target, NavLocation* out) const {
    if (from.polygon == 0 || !IsFinite(target)) return false;
    float p[3];
    const double ref =
        ph_nav_move(impl_->handle, static_cast<double>(from.polygon), &from.point.x, &target.x, p);
    if (ref <= 0) return false;
    out->polygon = static_cast<uint64_t>(ref);
    out->point = Vec3(p[0], p[1], p[2]);
    return true;
}

}  // namespace ph
