// The desktop's side of the browser test's navmesh comparison: loads a navmesh the page packs (a
// cache file the desktop bake wrote), draws a table of queries on it with a fixed seed and writes
// the table and Detour's answers. The browser test runs the same table through the page's navmesh
// and compares.
//   web_nav_table MESH_FILE QUERIES_OUT ANSWERS_OUT

#include "platform/nav/nav_mesh_cache.h"
#include "platform/nav/nav_query_table.h"
#include "platform/scene/random.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: web_nav_table MESH_FILE QUERIES_OUT ANSWERS_OUT\n");
        return 2;
    }
    ph::Result<ph::NavBake> mesh = ph::NavMeshCache::LoadFile(argv[1], {});
    if (!mesh.ok()) {
        std::fprintf(stderr, "web_nav_table: %s\n", mesh.message().c_str());
        return 1;
    }
    ph::Random::Seed(20261224);
    const std::string queries = ph::MakeNavQueries(*mesh->navMesh, 40);
    const std::string answers = ph::RunNavQueries(*mesh->navMesh, queries);
    std::ofstream(argv[2]) << queries;
    std::ofstream(argv[3]) << answers;
    return queries.empty() ? 1 : 0;
}
