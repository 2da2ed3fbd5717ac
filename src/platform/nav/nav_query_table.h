#pragma once
// A table of navmesh queries in plain text and the mesh's answers to it, so two builds of the
// navmesh (the desktop's Detour and the browser's port of it) can be shown to answer alike.
//
// One query per line, coordinates in metres:
//   path AX AY AZ BX BY BZ      -> path complete|partial|invalid N X Y Z ...   (N corners)
//   locate X Y Z                -> locate POLY X Y Z | locate none
//   sample X Y Z R              -> sample X Y Z | sample none                   (any area)
//   raycast AX AY AZ BX BY BZ   -> raycast hit|clear X Y Z NX NY NZ D | raycast none
//   move AX AY AZ BX BY BZ      -> move POLY X Y Z | move none                  (from A located)
//   area X Y Z                  -> area INDEX                                   (-1: none)
// A line that is none of these answers "error ..." and the rest still run.

#include "platform/nav/nav_mesh.h"

#include <string>

namespace ph {

// count groups of queries between points drawn with RandomPoint (the game's seeded random source:
// seed it first), plus a few off the mesh.
std::string MakeNavQueries(const NavMesh& mesh, int count);
// One answer line per query line, in order.
std::string RunNavQueries(const NavMesh& mesh, const std::string& queries);

}  // namespace ph
