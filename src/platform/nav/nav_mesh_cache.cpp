/*
 * Folds the bake's inputs into a 64-bit key and keeps the resulting mesh data on disk behind a
 * 48-byte header with that key, a checksum and the mesh statistics. BakeOrLoad drives the path: it
 * computes the key, tries Load, and on a miss bakes and passes the mesh to Store. Load and
 * LoadFile share ReadFile, which checks the header and checksum before NavMesh::FromData sees the
 * data. The calls share the directory, guarded by a mutex; it has to be set before a load for the
 * cache to take part.
 */
#include "platform/nav/nav_mesh_cache.h"

#include "platform/scene/debug_log.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace ph {
namespace {

// Bump when the bake's own code changes what it makes from the same input.
constexpr uint32_t kBakeVersion = 1;
// Eight characters with no terminating zero, so it is handled with memcmp and memcpy, not as a
// string.
constexpr char kMagic[8] = {'P', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};

// Written and read back as raw bytes, so field order and widths are the file format. Change them
// together with kBakeVersion, or files with the old layout would still pass the version check.
struct FileHeader {
    char magic[8];
    uint32_t formatVersion;
    uint32_t polygons;
    uint64_t key;
    uint64_t dataSize;
    uint64_t checksum;  // of the data after the header
    int32_t vertices;
    int32_t triangles;
};
// 8 + 4 + 4 + 8 + 8 + 8 + 4 + 4 = 48, so there is no padding between or after the fields.
static_assert(sizeof(FileHeader) == 48);

std::mutex g_mutex;
std::string g_directory;

// FNV-1a, 64-bit: fast, and every byte counts.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the object's raw bytes, so T must hold no padding or pointers: either could give
        // equal values different hashes.
        Bytes(&v, sizeof v);
    }
};

uint64_t Checksum(const uint8_t* data, size_t n) {
    Hasher h;
    h.Bytes(data, n);
    return h.h;
}

Status Miss(std::string why) { return Status::Error(std::move(why)); }

}  // namespace

void NavMeshCache::SetDirectory(const std::string& directory) {
    std::lock_guard lock(g_mutex);
    g_directory = directory;
}

// Returns a copy made under the lock; a reference could change under the caller when SetDirectory
// runs on another thread.
std::string NavMeshCache::directory() {
    std::lock_guard lock(g_mutex);
    return g_directory;
}

std::string NavMeshCache::DefaultDirectory(const std::string& dataDir) {
#ifdef __EMSCRIPTEN__
    (void)dataDir;
    return "/navmesh";
#else
    return dataDir + "/cache";
#endif
}

uint64_t NavMeshCache::Key(const NavMeshBuildInput& input, const NavAgentConfig& config) {
    Hasher h;
    h.Value(kBakeVersion);
    // Each list's length goes in ahead of its contents, so an element cannot slide from one list
    // into the next and leave the same byte stream. The area names below get the same treatment.
    h.Value(input.vertices.size());
    h.Bytes(input.vertices.data(), input.vertices.size() * sizeof(Vec3));
    h.Value(input.indices.size());
    h.Bytes(input.indices.data(), input.indices.size() * sizeof(int));
    h.Value(input.areas.size());
    for (const NavAreaBox& box : input.areas) {
        h.Value(box.center);
        h.Value(box.size);
        h.Value(box.rotation);
        h.Value(box.area.size());
        h.Bytes(box.area.data(), box.area.size());
    }
    for (float f : {config.radius, config.height, config.maxClimb, config.maxSlope, config.cellSize,
                    config.cellHeight, config.minRegionArea})
        h.Value(f);
    return h.h;
}

std::string NavMeshCache::PathFor(const std::string& name) {
    std::string safe = name.empty() ? "scene" : name;
    // "Level 1/a" becomes "Level_1_a", so a name cannot lead into another directory. The cast
    // matters because isalnum is undefined for negative char values.
    for (char& c : safe)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) c = '_';
    return directory() + "/navmesh-" + safe + ".bin";
}

namespace {

// Reads and checks a cache file; key, when given, must match the file's.
Result<NavBake> ReadFile(const std::string& path, const uint64_t* key, const NavAgentConfig& config) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Miss("navmesh cache: no file " + path);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileHeader header;
    // Must come before the copy, and also keeps the size subtraction further down from wrapping
    // below zero.
    if (bytes.size() < sizeof header) return Miss("navmesh cache: " + path + " is too short");
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.formatVersion != kBakeVersion)
        return Miss("navmesh cache: " + path + " is not a navmesh cache file of this version");
#ifdef __EMSCRIPTEN__
    // The page's meshes were baked by the desktop build from the very content packed beside them, but
    // the key the browser computes from that content need not match: the two builds' maths libraries
    // round differently. The file's own checks below still hold.
    if (key && header.key != *key)
        Debug::Log("navmesh cache: " + path + " was keyed by the desktop build; using it");
#else
    if (key && header.key != *key) return Miss("navmesh cache: " + path + " is stale");
#endif
    if (header.dataSize != bytes.size() - sizeof header)
        return Miss("navmesh cache: " + path + " has the wrong size");
    const uint8_t* data = bytes.data() + sizeof header;
    // Follows the size check, so dataSize is known to match the bytes really in the buffer.
    if (Checksum(data, header.dataSize) != header.checksum)
        return Miss("navmesh cache: " + path + " is damaged");
    // The statistics are not part of the mesh data, so they travel in the header and are handed
    // back through FromData.
    NavBakeStats stats;
    stats.polygons = static_cast<int>(header.polygons);
    stats.vertices = header.vertices;
    stats.triangles = header.triangles;
    Result<NavBake> r = NavMesh::FromData(std::vector<uint8_t>(data, data + header.dataSize), config, stats);
    if (!r.ok()) return Status::Error("navmesh cache: " + path + ": " + r.message());
    return r;
}

}  // namespace

Result<NavBake> NavMeshCache::Load(const std::string& name, uint64_t key, const NavAgentConfig& config) {
    if (directory().empty()) return Miss("navmesh cache: off");
    return ReadFile(PathFor(name), &key, config);
}

Result<NavBake> NavMeshCache::LoadFile(const std::string& path, const NavAgentConfig& config) {
    // A null key skips the key comparison; magic, version, size and checksum are still checked.
    return ReadFile(path, nullptr, config);
}

bool NavMeshCache::Store(const std::string& name, uint64_t key, const NavMesh& mesh) {
    const std::string dir = directory();
    if (dir.empty()) return false;
    const std::vector<uint8_t> data = mesh.Data();
    // A mesh without data would leave a file that cannot be loaded, so nothing is written.
    if (data.empty()) return false;
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.formatVersion = kBakeVersion;
    header.polygons = static_cast<uint32_t>(mesh.stats().polygons);
    header.key = key;
    header.dataSize = data.size();
    header.checksum = Checksum(data.data(), data.size());
    header.vertices = mesh.stats().vertices;
    header.triangles = mesh.stats().triangles;

    const std::string path = PathFor(name);
    static std::atomic<unsigned> serial{0};
    // Unique per process and call: two games (or two loads) writing at once never share a file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    std::error_code ec;
    // The error is not looked at here: if the directory is missing, opening the temporary file
    // fails and ok stays false.
    std::filesystem::create_directories(dir, ec);
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.flush();
        // Read after the flush, so a failed open, a failed write or a full disk all show up in the
        // stream's state. The block then closes the file before the rename.
        ok = static_cast<bool>(out);
    }
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        // Reuses ec, which is harmless because ok already holds the outcome.
        std::filesystem::remove(temp, ec);
        Debug::LogWarning("navmesh cache: could not write " + path);
    }
    return ok;
}

Result<NavBake> NavMeshCache::BakeOrLoad(const std::string& name, const NavMeshBuildInput& input,
                                         const NavAgentConfig& config, bool* fromCache) {
    if (fromCache) *fromCache = false;
    const bool on = !directory().empty();
    // Hashing walks the whole geometry, so it is skipped when the cache is off; the 0 is then
    // never used.
    const uint64_t key = on ? Key(input, config) : 0;
    if (on) {
        Result<NavBake> cached = Load(name, key, config);
        if (cached.ok()) {
            if (fromCache) *fromCache = true;
            return cached;
        }
        Debug::Log(cached.message() + "; baking");
    }
    Result<NavBake> baked = NavMesh::Bake(input, config);
    // Store's result is ignored on purpose: a mesh that could not be saved is still good for this
    // run, and the next one bakes again.
    if (on && baked.ok()) Store(name, key, *baked->navMesh);
    return baked;
}

}  // namespace ph
