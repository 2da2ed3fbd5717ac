/*
 * Checks two choices that trade picture quality for speed: coarser versions of the built-in
 * meshes, and the number of antialiasing samples. The mesh test walks each round shape from full
 * detail to its coarsest level, comparing size, triangle count and facing, then checks how the
 * level follows from the size on screen. The sample test is a plain table of requests and renderer
 * names with the expected counts.
 */
#include "platform/render/primitive_mesh.h"

#include "platform/render/antialiasing.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

// Coarser levels of the round shapes keep the shape's size and outward faces with fewer triangles;
// the shapes without levels come back as they are.
TEST(PrimitiveMesh, DetailLevelsKeepTheShapeWithFewerTriangles) {
    for (const char* name : {"sphere", "capsule", "cylinder", "cone"}) {
        SCOPED_TRACE(name);
        const MeshData* full = PrimitiveMesh(name);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(PrimitiveMeshDetail(full, 0), full);
        const MeshData* previous = full;
        for (int level = 1; level < kPrimitiveDetailLevels; ++level) {
            const MeshData* coarse = PrimitiveMeshDetail(full, level);
            ASSERT_NE(coarse, nullptr);
            // Each level must drop more than a quarter of the indices of the level before it, not
            // merely of the full mesh.
            EXPECT_LT(coarse->indices.size(), previous->indices.size() * 3 / 4);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(coarse->boundsMin[k], full->boundsMin[k], 0.02f);
                EXPECT_NEAR(coarse->boundsMax[k], full->boundsMax[k], 0.02f);
            }
            // Every triangle faces away from the centre line (counter-clockwise seen from outside).
            for (size_t t = 0; t + 2 < coarse->indices.size(); t += 3) {
                const Vec3& a = coarse->vertices[coarse->indices[t]].position;
                const Vec3& b = coarse->vertices[coarse->indices[t + 1]].position;
                const Vec3& c = coarse->vertices[coarse->indices[t + 2]].position;
                const Vec3 face = glm::cross(b - a, c - a);
                // A triangle without area has no facing to test.
                if (glm::length(face) < 1e-7f) continue;  // the poles' degenerate triangles
                const Vec3 centroid = (a + b + c) / 3.f;
                // Flat caps are judged up or down from the centre, other faces by their direction
                // away from the y axis. A cap's normal is at right angles to that sideways
                // direction, so the product would be about 0 and a cap turned inside out would
                // pass.
                const Vec3 out = std::abs(face.y) > 0.99f * glm::length(face)
                                     ? Vec3(0, centroid.y, 0)
                                     : Vec3(centroid.x, 0, centroid.z);
                EXPECT_GE(glm::dot(face, out), 0.f) << "triangle " << t / 3 << " of level " << level;
            }
            previous = coarse;
        }
        // A level beyond the last gives the coarsest mesh.
        EXPECT_EQ(PrimitiveMeshDetail(full, 99), PrimitiveMeshDetail(full, kPrimitiveDetailLevels - 1));
    }
    // Pointers are compared, so the very same mesh must come back, not an equal copy.
    for (const char* name : {"box", "plane", "quad"})
        EXPECT_EQ(PrimitiveMeshDetail(PrimitiveMesh(name), 2), PrimitiveMesh(name));
    EXPECT_EQ(PrimitiveMeshDetail(nullptr, 1), nullptr);

    // Bigger on screen never means coarser.
    int last = 0;
    // The size shrinks by a fifth each step, from 1000 down to about half a pixel, and the level
    // may only stay or rise. By the end it must have reached the coarsest one.
    for (float px = 1000.f; px > 0.5f; px *= 0.8f) {
        const int level = PrimitiveDetailLevel(px);
        EXPECT_GE(level, last) << px << " px";
        last = level;
    }
    EXPECT_EQ(PrimitiveDetailLevel(200.f), 0);
    EXPECT_EQ(last, kPrimitiveDetailLevels - 1);
}

TEST(Antialiasing, AutomaticChoosesNoneOnSoftwareRenderersAndAskedForSamplesWin) {
    struct Case {
        int requested;
        const char* renderer;
        int samples;
    };
    // An empty renderer name counts as a GPU. A request for 1 sample gives 0, since a single
    // sample means no multisampling, while 4 is honoured even on a software renderer.
    const Case cases[] = {
        {kAutomaticSamples, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {kAutomaticSamples, "softpipe", 0},
        {kAutomaticSamples, "Software Rasterizer", 0},
        {kAutomaticSamples, "SwiftShader Device (LLVM 10.0.0)", 0},
        {kAutomaticSamples, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kGpuSamples},
        {kAutomaticSamples, "Mali-G78", kGpuSamples},
        {kAutomaticSamples, "", kGpuSamples},
        {4, "llvmpipe (LLVM 15.0.6, 256 bits)", 4},
        {0, "Adreno (TM) 650", 0},
        {1, "Adreno (TM) 650", 0},
        {8, "Adreno (TM) 650", 8},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseSamples(c.requested, c.renderer), c.samples) << c.renderer;
}

}  // namespace
}  // namespace ph
