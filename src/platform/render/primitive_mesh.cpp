#include "platform/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace ph {
namespace {

class Builder {
public:
    explicit Builder(std::string name) { mesh_.name = std::move(name); }

    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh_.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Grid of (rows + 1) x (cols + 1) vertices from a surface function; used by the round shapes.
    template <class F>
    void Grid(int rows, int cols, F&& surface) {
        const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                Vec3 p, n;
                const Vec2 uv(static_cast<float>(c) / cols, static_cast<float>(r) / rows);
                surface(uv, p, n);
                Vertex(p, n, uv);
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const uint32_t i = base + r * (cols + 1) + c;
                Quad(i, i + 1, i + cols + 2, i + cols + 1);
            }
    }

    void Disc(float y, float radius, bool up, int segments) {
        const Vec3 n(0, up ? 1.f : -1.f, 0);
        const uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.f * kPi * s / segments;
            Vertex({radius * std::sin(a), y, radius * std::cos(a)}, n,
                   {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int s = 0; s < segments; ++s) Triangle(centre, centre + 1 + s, centre + 2 + s);
    }

    // Turns every triangle to face along its vertices' normals, so the shapes above need not care
    // about winding; degenerate triangles (poles) are left alone.
    MeshData Finish() {
        auto& v = mesh_.vertices;
        for (size_t t = 0; t + 2 < mesh_.indices.size(); t += 3) {
            uint32_t* i = &mesh_.indices[t];
            const Vec3 face =
                glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
            const Vec3 n = v[i[0]].normal + v[i[1]].normal + v[i[2]].normal;
            if (glm::dot(face, n) < 0.f) std::swap(i[1], i[2]);
        }
        mesh_.boundsMin = Vec3(1e30f);
        mesh_.boundsMax = Vec3(-1e30f);
        for (const auto& vert : v) {
            mesh_.boundsMin = glm::min(mesh_.boundsMin, vert.position);
            mesh_.boundsMax = glm::max(mesh_.boundsMax, vert.position);
        }
        return std::move(mesh_);
    }

private:
    MeshData mesh_;
};

// A point of the round shapes: angle a around y (0 at +z, turning towards +x).
Vec3 Around(float a, float radius, float y) { return {radius * std::sin(a), y, radius * std::cos(a)}; }

// Segments around the round shapes at full detail; each coarser level halves them.
constexpr int kSegments = 32;

MeshData MakeBox() {
    Builder b("box");
    // Each face's u and v directions are the ones a raycast's texture coordinate uses on a box collider
    // (raycast_hit.h), so a mark stamped at a hit's coordinate shows where the ray met the box.
    struct Face {
        Vec3 n, u, w;
    };
    const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                           {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& [n, u, w] : faces) {
        const Vec3 c = n * 0.5f;
        const uint32_t a = b.Vertex(c - u * 0.5f - w * 0.5f, n, {0, 0});
        b.Vertex(c + u * 0.5f - w * 0.5f, n, {1, 0});
        b.Vertex(c + u * 0.5f + w * 0.5f, n, {1, 1});
        b.Vertex(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.Quad(a, a + 1, a + 2, a + 3);
    }
    return b.Finish();
}

MeshData MakeSphere(int segments) {
    Builder b("sphere");
    b.Grid(segments / 2, segments, [](const Vec2& uv, Vec3& p, Vec3& n) {
        const float polar = kPi * (1.f - uv.y);  // v = 0 at the bottom pole
        n = Around(2.f * kPi * uv.x, std::sin(polar), std::cos(polar));
        p = n * 0.5f;
    });
    return b.Finish();
}

MeshData MakeCapsule(int segments) {
    Builder b("capsule");
    const int half = segments / 4;
    // Bottom cap, straight side, top cap: one grid whose rows run from the bottom pole to the top.
    b.Grid(2 * half + 1, segments, [half](const Vec2& uv, Vec3& p, Vec3& n) {
        const int row = static_cast<int>(std::lround(uv.y * (2 * half + 1)));
        const bool top = row > half;
        const int capRow = top ? row - 1 : row;  // rows half and half + 1 are the side's two ends
        const float polar = kPi * (1.f - static_cast<float>(capRow) / (2 * half));
        n = Around(2.f * kPi * uv.x, std::sin(polar), std::cos(polar));
        p = n * 0.5f + Vec3(0, top ? 0.5f : -0.5f, 0);
    });
    return b.Finish();
}

MeshData MakeCylinder(int segments) {
    Builder b("cylinder");
    b.Grid(1, segments, [](const Vec2& uv, Vec3& p, Vec3& n) {
        n = Around(2.f * kPi * uv.x, 1.f, 0.f);
        p = n * 0.5f + Vec3(0, uv.y * 2.f - 1.f, 0);
    });
    b.Disc(1.f, 0.5f, true, segments);
    b.Disc(-1.f, 0.5f, false, segments);
    return b.Finish();
}

MeshData MakeCone(int segments) {
    Builder b("cone");
    const float slope = std::atan2(0.5f, 1.f);  // the side leans back by this from vertical
    b.Grid(1, segments, [slope](const Vec2& uv, Vec3& p, Vec3& n) {
        const float a = 2.f * kPi * uv.x;
        n = glm::normalize(Around(a, std::cos(slope), std::sin(slope)));
        p = Around(a, 0.5f * (1.f - uv.y), uv.y - 0.5f);
    });
    b.Disc(-0.5f, 0.5f, false, segments);
    return b.Finish();
}

MeshData MakePlane() {
    Builder b("plane");
    const Vec3 n(0, 1, 0);
    const uint32_t a = b.Vertex({-5, 0, -5}, n, {0, 0});
    b.Vertex({5, 0, -5}, n, {1, 0});
    b.Vertex({5, 0, 5}, n, {1, 1});
    b.Vertex({-5, 0, 5}, n, {0, 1});
    b.Quad(a, a + 1, a + 2, a + 3);
    return b.Finish();
}

MeshData MakeQuad() {
    Builder b("quad");
    const Vec3 n(0, 0, -1);
    const uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, a + 1, a + 2, a + 3);
    return b.Finish();
}

struct Library {
    std::map<std::string, MeshData> meshes;
    std::vector<std::string> names;
    // Coarser versions of the round shapes, by the full mesh: [0] is level 1.
    std::map<const MeshData*, std::vector<MeshData>> coarser;
    Library() {
        for (MeshData m : {MakeBox(), MakeSphere(kSegments), MakeCapsule(kSegments), MakeCylinder(kSegments),
                           MakeCone(kSegments), MakePlane(), MakeQuad()}) {
            names.push_back(m.name);
            meshes.emplace(m.name, std::move(m));
        }
        using Make = MeshData (*)(int);
        const std::pair<const char*, Make> round[] = {
            {"sphere", MakeSphere}, {"capsule", MakeCapsule}, {"cylinder", MakeCylinder}, {"cone", MakeCone}};
        for (auto [name, make] : round) {
            std::vector<MeshData>& levels = coarser[&meshes.at(name)];
            for (int level = 1; level < kPrimitiveDetailLevels; ++level)
                levels.push_back(make(kSegments >> level));
        }
    }
};

const Library& TheLibrary() {
    static const Library library;  // thread-safe static init
    return library;
}

}  // namespace

const MeshData* PrimitiveMesh(const std::string& name) {
    const Library& lib = TheLibrary();
    auto it = lib.meshes.find(name);
    return it == lib.meshes.end() ? nullptr : &it->second;
}

const std::vector<std::string>& PrimitiveMeshNames() { return TheLibrary().names; }

const MeshData* PrimitiveMeshDetail(const MeshData* mesh, int level) {
    if (!mesh || level <= 0) return mesh;
    const Library& lib = TheLibrary();
    auto it = lib.coarser.find(mesh);
    if (it == lib.coarser.end()) return mesh;
    const auto& levels = it->second;
    return &levels[static_cast<size_t>(std::min<int>(level, static_cast<int>(levels.size())) - 1)];
}

int PrimitiveDetailLevel(float radiusPixels) {
    // Each level halves the segments; the polygon stays within about a pixel of the true outline
    // (a segment's sagitta, r (1 - cos(pi / n)), under 1 px).
    if (radiusPixels >= 52.f) return 0;
    if (radiusPixels >= 13.f) return 1;
    return 2;
}

}  // namespace ph
