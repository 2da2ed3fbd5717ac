/*
 * Writes navmesh queries as text lines and runs such lines against a mesh, giving text that can be
 * compared between builds. MakeNavQueries draws random points and formats them with Line;
 * RunNavQueries splits the table and has Answer parse and run each line. Both directions print
 * numbers through the Put overloads, so queries and answers share one format.
 */
#include "platform/nav/nav_query_table.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <vector>

namespace ph {
namespace {

// Starts with a space so that values can be appended straight after a keyword. Five decimals hide
// differences smaller than the last printed digit.
void Put(std::string& out, const Vec3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.5f %.5f %.5f", p.x, p.y, p.z);
    out += buf;
}

void Put(std::string& out, float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.5f", f);
    out += buf;
}

void Put(std::string& out, uint64_t polygon) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %" PRIu64, polygon);
    out += buf;
}

std::string Answer(const NavMesh& mesh, const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    std::vector<float> v;
    for (float f; in >> f;) v.push_back(f);
    // The loop stops at the end of the line or at something that is not a number; in "area 1 2 x"
    // it stops at x before the end, so the line is refused.
    const bool trailing = !in.eof();
    // Does no range check: call it only after wants() has confirmed the number of values.
    auto at = [&](size_t i) { return Vec3(v[i], v[i + 1], v[i + 2]); };
    auto wants = [&](size_t n) { return !trailing && v.size() == n; };
    std::string out = kind;
    if (kind == "path" && wants(6)) {
        NavPath path;
        // The return value is not needed, because FindPath sets the status on failure too.
        mesh.FindPath(at(0), at(3), &path);
        out += path.status == NavPathStatus::Complete  ? " complete"
               : path.status == NavPathStatus::Partial ? " partial"
                                                       : " invalid";
        out += ' ';  // appended piecewise: GCC 12 warns falsely about " " + a temporary string
        out += std::to_string(path.corners.size());
        for (const Vec3& c : path.corners) Put(out, c);
    } else if (kind == "locate" && wants(3)) {
        NavLocation loc;
        if (!mesh.Locate(at(0), &loc)) return out + " none";
        Put(out, loc.polygon);
        Put(out, loc.point);
    } else if (kind == "sample" && wants(4)) {
        Vec3 p;
        if (!mesh.SamplePosition(at(0), v[3], kNavAllAreas, &p)) return out + " none";
        Put(out, p);
    } else if (kind == "raycast" && wants(6)) {
        NavLocation from;
        // Raycast returns false both for a clear ray and for a start off the mesh, so the start is
        // located separately to tell "none" from "clear".
        if (!mesh.Locate(at(0), &from)) return out + " none";
        NavRaycastHit hit;
        out += mesh.Raycast(at(0), at(3), &hit) ? " hit" : " clear";
        Put(out, hit.position);
        Put(out, hit.normal);
        Put(out, hit.distance);
    } else if (kind == "move" && wants(6)) {
        NavLocation from, to;
        if (!mesh.Locate(at(0), &from) || !mesh.MoveAlongSurface(from, at(3), &to)) return out + " none";
        Put(out, to.polygon);
        Put(out, to.point);
    } else if (kind == "area" && wants(3)) {
        out += ' ';
        out += std::to_string(mesh.AreaAt(at(0)));
    } else {
        return "error: not a query: " + line;
    }
    return out;
}

std::string Line(const char* kind, std::initializer_list<Vec3> points, float extra = -1.f) {
    std::string out = kind;
    for (const Vec3& p : points) Put(out, p);
    if (extra >= 0.f) Put(out, extra);
    return out + "\n";
}

}  // namespace

std::string MakeNavQueries(const NavMesh& mesh, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        Vec3 a, b;
        // Stops at the first failed draw, so a mesh without a random point to offer yields no
        // groups instead of queries on unset points.
        if (!mesh.RandomPoint("All", &a) || !mesh.RandomPoint("All", &b)) break;
        // Normalizing a near-zero vector would give NaN, so points that almost coincide use the x
        // axis instead.
        const Vec3 towards = glm::length(b - a) > 1e-3f ? glm::normalize(b - a) : Vec3(1.f, 0.f, 0.f);
        out += Line("path", {a, b});
        out += Line("locate", {a + Vec3(0.1f, 0.5f, -0.1f)});
        // The offset is about 0.47 long (the root of 0.09 + 0.04 + 0.09), so a itself lies within
        // the 0.5 radius.
        out += Line("sample", {a + Vec3(0.3f, 0.2f, 0.3f)}, 0.5f);
        out += Line("raycast", {a, b});
        out += Line("move", {a, a + towards * 1.5f});
        out += Line("area", {b});
    }
    // Off the mesh: nothing under the goal, nothing near the point, far above the floor.
    const Vec3 far(1000.f, 0.f, 1000.f);
    Vec3 a;
    if (mesh.RandomPoint("All", &a)) out += Line("path", {a, far});
    out += Line("locate", {far});
    out += Line("sample", {far}, 0.5f);
    if (mesh.RandomPoint("All", &a)) out += Line("locate", {a + Vec3(0.f, 50.f, 0.f)});
    return out;
}

std::string RunNavQueries(const NavMesh& mesh, const std::string& queries) {
    std::string out;
    std::istringstream in(queries);
    for (std::string line; std::getline(in, line);) {
        // Blank lines get no answer line, so answers match up with the non-blank queries.
        if (line.empty()) continue;
        out += Answer(mesh, line);
        out += '\n';
    }
    return out;
}

}  // namespace ph
