#pragma once
// Baked navmeshes kept on disk, keyed by a hash of everything the bake reads (the geometry, the area
// volumes, the agent config and the bake's own version), so a scene whose walkable content has not
// changed loads without baking. One file per scene name; a missing, stale or damaged file (wrong
// magic, size or checksum) just means a bake, after which the file is rewritten by rename so a
// crash mid-write leaves the old file or none, never half of one.
//
// The directory is global (the game sets it under its data directory); with none set every call
// simply bakes. Safe to call from the loader thread.

#include "platform/nav/nav_mesh.h"

#include <cstdint>
#include <string>

namespace ph {

class NavMeshCache {
public:
    // "" turns the cache off (the default).
    static void SetDirectory(const std::string& directory);
    static std::string directory();
    // Where the game keeps its cache: under the data directory on the desktop; in the browser, the
    // meshes the desktop build baked into the page's packed content (the browser cannot bake).
    static std::string DefaultDirectory(const std::string& dataDir);

    // The key of a bake: equal inputs give equal keys.
    static uint64_t Key(const NavMeshBuildInput& input, const NavAgentConfig& config);
    // The cached mesh for key under name, when the file is there, whole and of this key.
    static Result<NavBake> Load(const std::string& name, uint64_t key, const NavAgentConfig& config);
    // The mesh in a cache file at path, whatever its key (tools comparing builds of one mesh).
    static Result<NavBake> LoadFile(const std::string& path, const NavAgentConfig& config);
    // Writes the mesh's file; false (and a warning in the log) when it cannot.
    static bool Store(const std::string& name, uint64_t key, const NavMesh& mesh);
    // Load, or on a miss Bake and Store. fromCache (if given) says which it was.
    static Result<NavBake> BakeOrLoad(const std::string& name, const NavMeshBuildInput& input,
                                      const NavAgentConfig& config, bool* fromCache = nullptr);
    // The file for name (its characters outside [A-Za-z0-9_-] become '_').
    static std::string PathFor(const std::string& name);
};

}  // namespace ph
