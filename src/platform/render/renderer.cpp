/*
 * Draws a scene through OpenGL, one camera after another in order of depth. For each camera the
 * code picks the lights in view, gathers visible meshes and blob shadows into draw items, drops
 * what opaque boxes hide, sorts the rest, writes one instance record per item into a shared buffer
 * and draws equal neighbours in one call. Opaque items go first, then the sky, see-through items,
 * particles and lines. Programs, meshes and textures are made on first need and cached across
 * frames. Creating, rendering and destroying need the GL context current.
 */
#include "platform/render/renderer.h"

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occlusion_map.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/render_registry.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/debug_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ph {
namespace {

// Shader bodies are GLSL 3.30 core and GLSL ES 3.00 alike; the version line is prepended at build.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;  // one colour per instance: nothing to interpolate
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Lights: up to two directional lights in straight code (a colour of zero when absent), then a
// loop over the point lights of this draw, which are the few that reach its objects (a draw holds
// objects reached by the same lights). A light that does not reach a surface adds exactly nothing,
// so this draws the same picture as a loop over all the lights. A software renderer runs both
// sides of every branch and every copy of an unrolled loop, hence no branch in the loop and its
// arrays as long as kMaxLights (a short loop over short arrays gets unrolled).
// Variants: TEXTURED 0 for materials without a texture (no sample, no uv), POINT_LIGHTS 0 for draws
// no point light reaches (no loop, no world position), SECOND_SUN 1 when there are two directional
// lights.
const char* kMeshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform vec3 uSunDirection[2];  // towards the light
uniform vec3 uSunColor[2];      // colour * intensity
uniform int uPointCount;
uniform vec4 uPointPos[16];
uniform vec4 uPointColor[16];  // rgb: colour * intensity, w: range
layout(location = 0) out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 albedo = texture(uTexture, vUv) * vColor;
#else
    vec4 albedo = vColor;
#endif
    if (uUnlit != 0) {
        fragColor = albedo;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    light += uSunColor[0] * max(dot(n, uSunDirection[0]), 0.0);
#if SECOND_SUN
    light += uSunColor[1] * max(dot(n, uSunDirection[1]), 0.0);
#endif
#if POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec4 lc = uPointColor[i];
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float dist = length(d);
        float x = dist / max(lc.w, 1e-4);
        if (x < 1.0) {  // beyond its range a light adds nothing
            vec3 l = d / max(dist, 1e-4);
            float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
            float attenuation = window * window / (1.0 + 25.0 * x * x);
            light += lc.rgb * max(dot(n, l), 0.0) * attenuation;
        }
    }
#endif
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
)";

// One triangle larger than the screen, made from the vertex number alone: numbers 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3), which covers the whole -1..1 square. Depth is 1.0, the far plane, so
// the sky passes the depth test just where no opaque surface was drawn.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel back into a view direction and that into longitude and latitude. The factors are
// 1/(2 pi) and 1/pi: looking along +z gives u 0.5, along +x 0.75; the horizon gives v 0.5,
// straight up 1. The level is fixed at 0 because u jumps from 1 to 0 behind -z, where automatic
// level selection would pick a very coarse mip and show a seam.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;  // of the view without its translation
uniform sampler2D uTexture;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(w.xyz / w.w);
    float u = atan(d.x, d.z) * 0.15915494 + 0.5;
    float v = asin(clamp(d.y, -1.0, 1.0)) * 0.31830989 + 0.5;
    fragColor = vec4(textureLod(uTexture, vec2(u, v), 0.0).rgb * uTint.rgb, 1.0);
}
)";

// The corners run from -0.5 to 0.5, so aCentreSize.w is the full edge length of the square, in
// world units. Spanning it with the camera's right and up vectors turns it to face the camera.
const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// r is 0 at the centre, 1 at the middle of an edge and about 1.41 at a corner. The alpha is full
// up to r = 0.5 and fades to nothing at 1, so the square shows as a soft disc and its corners are
// discarded.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.5, 1.0, r));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Positions arrive in world space with the line's width already built in by DrawLines, so there is
// no model matrix here.
const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Directional lights the mesh shader takes; more are left out.
constexpr size_t kMaxSuns = 2;

// One record per drawn object, eight vec4 in all, read by the mesh vertex shader as attributes 3
// to 10. Field order, the shader's locations and the offsets in DrawItems must change together.
struct MeshInstance {
    float model[16];
    float normal[12];  // three columns, padded to vec4
    float color[4];
};
// DrawItems finds attribute a at 16 * a bytes into the record, which padding between the fields
// would break.
static_assert(sizeof(MeshInstance) == 32 * sizeof(float));

// centreSize holds the world position in xyz and the edge length in w. Init sets up attributes 1
// and 2 for this layout.
struct ParticleInstance {
    float centreSize[4];
    float color[4];
};

// Tightly packed, 28 bytes a vertex; Init describes the colour as starting 12 bytes in.
struct LineVertex {
    float position[3];
    float color[4];
};

// The vertex array remembers the index buffer and the mesh's own attributes. The instance
// attributes are enabled in it too, but their offsets are set anew for each draw.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// What was last uploaded for a texture: version and mips tell TextureFor whether that upload still
// serves. The weak pointer lets the texture die while cached here, which is how SweepTextures
// knows what to delete.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    bool mips = false;
    std::weak_ptr<Texture2D> source;
};

struct DrawItem {
    MeshRenderer* renderer;  // null for a blob shadow
    // Points at the owner's matrix rather than holding a copy, so that matrix must stay in place
    // until UploadInstances has read it.
    const glm::mat4* model;
    const MeshData* sourceMesh;  // the renderer's own mesh, before the level of detail
    const GpuMesh* mesh;
    GLuint texture;
    bool textured;  // false: the untextured shader variant
    bool unlit;
    uint32_t lights;  // bit i: point light i of the camera's list reaches it
    float distance;   // depth of the centre, for see-through sorting; of the far side when opaque
    Vec4 color;
};

// The half-space where dot(n, p) + d >= 0 counts as inside. With n of unit length that sum is the
// distance from the plane in world units.
struct Plane {
    Vec3 n;
    float d;
};

// A point is in view when -w <= x, y, z <= w in clip space. Each inequality is a sum or difference
// of two rows of the matrix: x >= -w becomes row 3 + row 0, for instance. The order is left,
// right, bottom, top, near, far, and since vp maps from world space the planes are in world space
// too.
std::array<Plane, 6> FrustumPlanes(const glm::mat4& vp) {
    const glm::mat4 m = glm::transpose(vp);  // rows of vp as columns
    const Vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        // Divides d along with the normal. BoxVisible needs just the sign, but SphereVisible
        // compares the result with a radius and would be wrong without unit normals.
        const float len = glm::length(Vec3(rows[i]));
        planes[i] = {Vec3(rows[i]) / len, rows[i].w / len};
    }
    return planes;
}

// Tests, for each plane, the box corner that lies farthest along its normal; if even that one is
// outside, the whole box is. With n = (-1,0,0) and d = 5 (x at most 5), a box from x = 6 to 8 is
// tested at 6: -6 + 5 = -1, so it is culled. A box outside near an edge of the view can still
// pass, which costs a draw but loses nothing.
bool BoxVisible(const std::array<Plane, 6>& planes, const Vec3& lo, const Vec3& hi) {
    for (const Plane& p : planes) {
        const Vec3 far(p.n.x >= 0 ? hi.x : lo.x, p.n.y >= 0 ? hi.y : lo.y, p.n.z >= 0 ? hi.z : lo.z);
        if (glm::dot(p.n, far) + p.d < 0.f) return false;
    }
    return true;
}

// The planes must be normalised, as FrustumPlanes leaves them. A sphere that just touches a plane
// from outside counts as visible, and like the box test this can pass a sphere near a corner of
// the view.
bool SphereVisible(const std::array<Plane, 6>& planes, const Vec3& c, float r) {
    for (const Plane& p : planes)
        if (glm::dot(p.n, c) + p.d < -r) return false;
    return true;
}

// Returns 0 on failure with the driver's log, cut to the buffer's size, in *error; error may be
// null. On success the caller owns the shader and must delete it.
GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from header + body for both stages. The header has to come first because GLSL
// wants its version line before any other code, and any defines must precede the #if lines that
// test them. Returns 0 with the reason in *error; whatever was made up to that point is deleted.
GLuint Link(const std::string& header, const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the shaders' compiled forms are freed now rather than kept for the program's life.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Uploads levels 1 and on of a mip chain, each the 2 x 2 box average of the one before. Made here
// rather than by glGenerateMipmap, which on a software renderer compiles a blit shader of its own.
void UploadMipLevels(const std::vector<uint8_t>& base, int width, int height) {
    // The texture must already be bound to GL_TEXTURE_2D with its level 0 uploaded, and base must
    // hold width * height * 4 bytes. The copy is needed because src is overwritten by the swap
    // below.
    std::vector<uint8_t> src = base, dst;
    int w = width, h = height;
    // Runs until both sides are 1: an 8 x 2 image gives 4 x 1, 2 x 1 and 1 x 1. A 1 x 1 image
    // gives no further level. GL treats the chain as complete only when it reaches 1 x 1.
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        dst.resize(size_t(nw) * size_t(nh) * 4);
        for (int y = 0; y < nh; ++y) {
            // Offsets in texels of the two source rows. The clamp matters once one side has shrunk
            // to 1: both rows are then the same one, counted twice, and the divisor of 4 still
            // holds. The columns below work the same way.
            const size_t r0 = size_t(std::min(2 * y, h - 1)) * size_t(w);
            const size_t r1 = size_t(std::min(2 * y + 1, h - 1)) * size_t(w);
            for (int x = 0; x < nw; ++x) {
                const size_t c0 = size_t(std::min(2 * x, w - 1)), c1 = size_t(std::min(2 * x + 1, w - 1));
                for (size_t c = 0; c < 4; ++c) {
                    const int sum = src[(r0 + c0) * 4 + c] + src[(r0 + c1) * 4 + c] + src[(r1 + c0) * 4 + c] +
                                    src[(r1 + c1) * 4 + c];
                    // Adding 2 rounds to nearest instead of down: 1, 2, 2 and 2 sum to 7, and (7 +
                    // 2) / 4 is 2. The sum is an int, so four times 255 does not overflow.
                    dst[(size_t(y) * size_t(nw) + size_t(x)) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
        // The level just made becomes the source of the next, and the old source's memory is
        // reused as the target.
        src.swap(dst);
        w = nw;
        h = nh;
    }
}

// glm stores a matrix as 16 contiguous floats, column after column, which is the order of aModel0
// to aModel3.
void CopyMatrix(float* out, const glm::mat4& m) { std::memcpy(out, &m[0][0], 16 * sizeof(float)); }

}  // namespace

// All GL objects and the working lists of the renderer. The lists are members so that their memory
// is kept from one camera pass to the next.
struct Renderer::Impl {
    std::string glInfo;
    RenderStats stats;
    std::function<void(int, int)> overlay;

    // Programs are linked on first use: each costs the driver about half a megabyte, and most views
    // need only a few of the mesh variants.
    // A program that does not build is tried once and logged; what needs it is not drawn.
    std::string shaderHeader;
    // The mesh shader's variants: [textured + 2 * with point lights + 4 * with a second sun].
    struct MeshProgram {
        GLuint id = 0;
        bool failed = false;
        // Starts at 0 while PreparePass raises cameraPass to 1 before the first draw, so a newly
        // linked program is seen as out of date and gets its uniforms.
        uint64_t cameraUniforms = 0;  // the camera pass whose uniforms it holds
        uint32_t lights = ~0u;        // the point-light mask it holds (no real mask sets every bit)
        GLint viewProj, texture, unlit, ambient, sunDirection, sunColor, pointCount, pointPos, pointColor;
    };
    MeshProgram meshPrograms[8];
    // This camera pass's uniforms, given to each mesh program the first time the pass uses it.
    uint64_t cameraPass = 0;
    glm::mat4 passViewProj{1.f};
    Vec3 passAmbient{0.f};
    int secondSun = 0;  // 4 when this camera has two directional lights
    // The camera's point lights (the nearest that reach into its view), as the draws pick from them.
    std::vector<Vec4> pointPos, pointColor;
    // Filled by PreparePass: xyz points towards the light with w = 0, and the colour is already
    // multiplied by the intensity.
    std::vector<Vec4> directionalPos, directionalColor;
    Vec3 passSunDirection[kMaxSuns], passSunColor[kMaxSuns];
    // Like the mesh programs, this struct and the two after it need members named id and failed,
    // since Linked works on any of them.
    struct {
        GLuint id = 0;
        bool failed = false;
        GLint invViewProj, texture, tint;
    } sky;
    struct {
        GLuint id = 0;
        bool failed = false;
        GLint viewProj, right, up;
    } particle;
    struct {
        GLuint id = 0;
        bool failed = false;
        GLint viewProj;
    } line;

    // Keyed by address and uploaded once: a MeshData must stay where it is, and changes to its
    // contents after the first draw do not reach the GPU. Adding entries to an unordered_map does
    // not move existing ones, so the GpuMesh pointers in draw items survive further uploads in the
    // same pass.
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    // A single white texel. It also serves as the mark of "no texture": CollectMeshes compares
    // handles with it to choose the untextured shader.
    GLuint whiteTexture = 0;
    GLuint shadowTexture = 0;  // made when the first blob shadow is drawn
    GLuint instanceBuffer = 0;
    // In bytes, as are the two other capacities; it is the size of the GL storage, not of the data
    // in use.
    size_t instanceCapacity = 0;
    // The core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes, as the sky's does not.
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleQuad = 0, particleBuffer = 0;
    size_t particleCapacity = 0;
    GLuint lineVao = 0, lineBuffer = 0;
    size_t lineCapacity = 0;
    uint64_t frame = 0;

    // sorted is scratch space in which CollectMeshes rebuilds opaque in its final order.
    std::vector<DrawItem> opaque, transparent, sorted;
    OcclusionMap occlusion;
    const MeshData* boxMesh = PrimitiveMesh("box");
    // A half-open range [begin, end) of opaque whose items can share one draw call; nearest is the
    // smallest distance among them.
    struct Batch {
        size_t begin, end;
        float nearest;
    };
    std::vector<Batch> batches;
    std::vector<MeshInstance> instances;
    std::vector<ParticleInstance> particleData;
    std::vector<LineVertex> lineData;

    // The context must be current here. GL ignores the name 0 in these delete calls, so programs
    // and buffers that were never made need no test.
    ~Impl() {
        for (auto& [_, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [_, t] : textures) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &whiteTexture);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        GLuint buffers[] = {instanceBuffer, particleQuad, particleBuffer, lineBuffer};
        glDeleteBuffers(4, buffers);
        GLuint vaos[] = {emptyVao, particleVao, lineVao};
        glDeleteVertexArrays(3, vaos);
        for (const MeshProgram& m : meshPrograms) glDeleteProgram(m.id);
        for (GLuint p : {sky.id, particle.id, line.id}) glDeleteProgram(p);
    }

    // Makes the objects that do not depend on scene content. On failure it returns false with a
    // reason, and the destructor frees what exists by then.
    bool Init(std::string* error) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString gives null when no context is current, which makes it the first check before
        // any other GL work.
        if (!version) {
            if (error) *error = "no current GL context";
            return false;
        }
        glInfo = std::string(version) + " | " + (renderer ? renderer : "?");
        // An ES context announces itself with this text in its version string. It needs another
        // version line, and default precisions, which its fragment shaders lack for float.
        const bool es = std::strstr(version, "OpenGL ES") != nullptr;
        shaderHeader =
            es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
        // The plainest variant is linked now, so a shader that does not build fails the start.
        meshPrograms[0].id = Link(MeshHeader(0), kMeshVertex, kMeshFragment, error);
        if (!meshPrograms[0].id) return false;
        LocateMeshUniforms(meshPrograms[0]);

        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mip levels. With level 0 alone the texture would be
        // incomplete and sample as black instead of white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenBuffers(1, &instanceBuffer);
        glGenVertexArrays(1, &emptyVao);

        // Two triangles, six corners, with sides of length 1 centred on the origin.
        const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &particleQuad);
        glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glGenBuffers(1, &particleBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        // Attribute 1 starts at byte 0 and attribute 2 at byte 16 of each ParticleInstance. The
        // divisor of 1 steps them once per particle, while the corner in attribute 0 steps once
        // per vertex.
        for (GLuint a = 1; a <= 2; ++a) {
            glEnableVertexAttribArray(a);
            // The call records the buffer bound at this moment, so particleBuffer must be bound
            // first. It records the buffer's name, not its storage, so DrawParticles can enlarge
            // the buffer later without repeating this setup.
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<const void*>((a - 1) * 4 * sizeof(float)));
            glVertexAttribDivisor(a, 1);
        }

        glGenVertexArrays(1, &lineVao);
        glBindVertexArray(lineVao);
        glGenBuffers(1, &lineBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        // Reads one recorded error for all the setup above. GL keeps errors until they are read,
        // so one raised before Init would be reported here as well.
        const GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
            if (error) *error = "GL error " + std::to_string(err) + " while setting up the renderer";
            return false;
        }
        return true;
    }

    // Uploads the mesh at its first use and returns the cached copy after that. The caller must
    // not keep a binding of its own across the call, since a first upload leaves no vertex array
    // bound.
    const GpuMesh* MeshFor(const MeshData* data) {
        auto it = meshes.find(data);
        if (it != meshes.end()) return &it->second;
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                     data->vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &m.ibo);
        // The index buffer binding is part of the vertex array's state. It has to be made while
        // m.vao is bound, and not undone before the vertex array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)), data->indices.data(),
                     GL_STATIC_DRAW);
        // These are the MeshInstance attributes. Just the enabling and the per-instance step are
        // stored here; DrawItems supplies the offsets, which differ from run to run.
        for (GLuint a = 3; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(data->indices.size());
        return &meshes.emplace(data, m).first->second;
    }

    // mipsWanted false: the caller samples only the full-size level (the sky does), so a mip chain
    // would be a third more memory for nothing. A texture asked for with mips later gets them.
    GLuint TextureFor(const TexturePtr& tex, bool mipsWanted = true) {
        if (!tex) return whiteTexture;
        // Makes an empty entry for a texture not seen before; its id of 0 leads to the upload
        // below.
        GpuTexture& g = textures[tex->id()];
        // Once a texture has mips it keeps them. Otherwise one used by both the sky and a mesh
        // would be uploaded twice each frame, first without mips for the sky and then with them
        // for the mesh.
        const bool mips = tex->hasMipChain() && (mipsWanted || g.mips);
        // The usual way out: nothing has changed since the last upload. Filter and wrap modes are
        // read past this point, so they take effect together with an upload.
        if (g.id && g.version == tex->appliedVersion() && g.mips == mips) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.version = tex->appliedVersion();
        g.mips = mips;
        g.source = tex;
        const std::vector<uint8_t> pixels = tex->ToRgba8();
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        const bool point = tex->filterMode == FilterMode::Point;
        const GLint wrap = tex->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        // Level 0 as the maximum makes a texture without mips complete, and hides levels that an
        // earlier upload may have left. 1000 is GL's own default, meaning no limit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips ? 1000 : 0);
        if (mips) {
            UploadMipLevels(pixels, tex->width(), tex->height());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
        }
        return g.id;
    }

    // Textures whose last owner let go are deleted from the GPU now and then.
    void SweepTextures() {
        // erase returns the following entry, so the iterator moves on in one branch or the other,
        // not in both.
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Render(Scene& scene, int fbWidth, int fbHeight) {
        // The counters add up over all cameras of one frame, so they are cleared here and not in
        // DrawCamera.
        stats = {};
        ++frame;
        Screen::SetSize(fbWidth, fbHeight);
        glViewport(0, 0, fbWidth, fbHeight);
        // glClear obeys the scissor box and the write masks. Left over from other GL code, they
        // would keep parts of the screen from being cleared.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        RenderRegistry* registry = scene.GetSystem<RenderRegistry>();
        // A copy, so that sorting leaves the registry's own order alone. Without a registry the
        // list is empty and the loop that dereferences registry does not run.
        std::vector<Camera*> cameras = registry ? registry->cameras : std::vector<Camera*>{};
        // Lower depth is drawn first and so lies underneath. The stable sort keeps cameras of
        // equal depth in the order they became live.
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](Camera* a, Camera* b) { return a->depth < b->depth; });
        if (cameras.empty()) {
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // A camera that covers the whole screen and clears it hides every camera drawn before it:
        // those are skipped (a --view camera over the game's own, say).
        size_t first = 0;
        // The last camera that qualifies wins. With a full clearing camera, an overlay, a second
        // full clearing camera and another overlay, first ends at 2 and the last two are drawn.
        for (size_t i = 0; i < cameras.size(); ++i) {
            const Camera& c = *cameras[i];
            const bool clears =
                c.clearFlags == CameraClearFlags::Skybox || c.clearFlags == CameraClearFlags::SolidColor;
            if (clears && c.rect.x <= 0.f && c.rect.y <= 0.f && c.rect.x + c.rect.z >= 1.f &&
                c.rect.y + c.rect.w >= 1.f)
                first = i;
        }
        for (size_t i = first; i < cameras.size(); ++i) DrawCamera(scene, *registry, *cameras[i]);

        // Returns the state to plain values, since the overlay draws next into the whole
        // framebuffer and should not inherit the last camera's scissor, program or blending.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, fbWidth, fbHeight);
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        if (frame % 120 == 0) SweepTextures();
        if (overlay) overlay(fbWidth, fbHeight);
    }

    void DrawCamera(Scene& scene, RenderRegistry& registry, Camera& camera) {
        ++stats.cameras;
        const Vec4 r = camera.pixelRect();
        const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
        const GLsizei w = static_cast<GLsizei>(std::lround(r.z)), h = static_cast<GLsizei>(std::lround(r.w));
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        // The viewport does not limit glClear but the scissor box does; without it a camera that
        // covers part of the screen would clear all of it.
        glEnable(GL_SCISSOR_TEST);

        // With any other clear flag nothing is cleared, and the camera draws into the colours and
        // depths already there.
        GLbitfield clear = 0;
        if (camera.clearFlags == CameraClearFlags::Skybox ||
            camera.clearFlags == CameraClearFlags::SolidColor) {
            const Vec4 bg = camera.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        } else if (camera.clearFlags == CameraClearFlags::Depth) {
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        // With depth writes off, glClear would leave the depth buffer as it was.
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);

        const glm::mat4 view = camera.worldToCameraMatrix();
        const glm::mat4 proj = camera.projectionMatrix();
        const glm::mat4 viewProj = proj * view;
        const auto planes = FrustumPlanes(viewProj);
        const Vec3 camPos = camera.transform().position();
        const Vec3 camForward = camera.transform().forward();
        RenderSettings& settings = RenderSettings::Of(scene);

        glEnable(GL_DEPTH_TEST);
        // Equal depths must pass: the sky is drawn at exactly 1.0, the value the buffer is cleared
        // to, and GL_LESS would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the view mirrors z, which turns our counter-clockwise faces clockwise
        glDisable(GL_BLEND);

        // At least one pixel, so a camera with an empty rectangle still gives a usable scale.
        const float pixelHeight = std::max(camera.pixelRect().w, 1.f);
        // At 1080 pixels and a 90 degree field of view this is 1080 / (2 * tan 45) = 540 pixels
        // for a metre seen from one metre away. With an orthographic size of 5, half the view's
        // height, it is 1080 / 10 = 108 at any distance.
        const float pixelsPerUnit =
            camera.orthographic
                ? pixelHeight / (2.f * std::max(camera.orthographicSize, 1e-6f))
                : pixelHeight /
                      (2.f * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f));
        // Must come before CollectMeshes, which asks LightsReaching about the point lights chosen
        // here and stores the answers as bit masks over that list.
        PreparePass(registry, settings, viewProj, planes, camPos);
        CollectMeshes(registry, planes, camPos, camForward, camera.orthographic, pixelsPerUnit, viewProj,
                      static_cast<float>(w), static_cast<float>(h));
        // Runs after culling and sorting are done: a draw finds its records by an item's place in
        // the lists, so the order may not change from here on.
        UploadInstances();
        DrawItems(opaque, 0);

        // The sky follows the opaque draws so that covered pixels are not shaded for it, and
        // precedes the see-through ones, which must blend over it and leave no depth behind to
        // protect them.
        const TexturePtr skyTexture = settings.skybox ? settings.skybox->GetTexture("_Tex") : nullptr;
        if (camera.clearFlags == CameraClearFlags::Skybox && skyTexture)
            DrawSky(camera, settings, skyTexture);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are still tested against opaque depth but write none, so one of
        // them does not cut away another that is drawn after it.
        glDepthMask(GL_FALSE);
        // Their instance records lie in the shared buffer right behind the opaque ones.
        DrawItems(transparent, opaque.size());
        // Line ribbons are built without regard to winding, so either side has to show.
        glDisable(GL_CULL_FACE);
        DrawParticles(registry, viewProj, planes, camera);
        DrawLines(registry, viewProj, camPos);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Opaque boxes (walls, floors, ceilings, cupboards, limbs) hide what is wholly behind them: the
    // next room's furniture is in the view but never seen.
    void CullOccluded(const glm::mat4& viewProj, float width, float height) {
        // The map must hold every occluder before the first question is asked, hence two passes
        // over the items. The test looks at the opaque list alone, so a see-through box hides
        // nothing.
        occlusion.Begin(viewProj, width, height);
        bool any = false;
        for (const DrawItem& item : opaque) {
            if (item.sourceMesh != boxMesh) continue;
            occlusion.AddBox(*item.model, boxMesh->boundsMin, boxMesh->boundsMax);
            any = true;
        }
        // Without a box nothing can be hidden, which saves working out bounds for each item.
        if (!any) return;
        for (auto* list : {&opaque, &transparent}) {
            const size_t before = list->size();
            // Removal shifts positions within the lists, so this has to happen before the batches
            // and instance records are made.
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [this](const DrawItem& item) {
                                           if (!item.renderer) return false;  // shadows are few
                                           Vec3 lo, hi;
                                           item.renderer->GetWorldBounds(lo, hi);
                                           return occlusion.Hidden(lo, hi);
                                       }),
                        list->end());
            stats.meshesOccluded += static_cast<int>(before - list->size());
        }
    }

    // Round shapes are drawn with as many segments as their size on screen needs
    // (pixelsPerUnit: pixels per metre at one metre's distance, or at any with orthographic).
    void CollectMeshes(RenderRegistry& registry, const std::array<Plane, 6>& planes, const Vec3& camPos,
                       const Vec3& camForward, bool orthographic, float pixelsPerUnit,
                       const glm::mat4& viewProj, float viewportWidth, float viewportHeight) {
        opaque.clear();
        transparent.clear();
        for (MeshRenderer* mr : registry.meshRenderers) {
            const MeshData* data = mr->meshData();
            if (!data) continue;
            Vec3 lo, hi;
            mr->GetWorldBounds(lo, hi);
            // Tested before TextureFor and MeshFor, so an object out of view does not cause an
            // upload.
            if (!BoxVisible(planes, lo, hi)) {
                ++stats.meshesCulled;
                continue;
            }
            const MaterialPtr& mat = mr->material();
            const GLuint texture = TextureFor(mat->mainTexture());
            const Vec3 centre = (lo + hi) * 0.5f;
            const float radius = 0.5f * glm::length(hi - lo);
            // Measured to the near side of the bounding sphere, not its centre, so the size on
            // screen is estimated high rather than low.
            const float distance = glm::length(centre - camPos) - radius;
            // A sphere of radius 1 whose centre is 11 away has distance 10; at 540 pixels per unit
            // that gives 54 pixels. With the camera inside or almost touching the sphere the
            // division makes no sense, and a huge value stands for "fills the screen".
            const float radiusPixels = orthographic       ? radius * pixelsPerUnit
                                       : distance > 1e-3f ? radius * pixelsPerUnit / distance
                                                          : 1e9f;
            // Kept because the next line may swap data for a coarser mesh, while CullOccluded
            // recognises boxes by the renderer's own mesh.
            const MeshData* source = data;
            data = PrimitiveMeshDetail(data, PrimitiveDetailLevel(radiusPixels));
            // Decided by the material's colour alone; alpha in the texture does not move an object
            // to the see-through list.
            const bool seeThrough = mat->color.a < 0.999f;
            // Opaque things are ordered by the depth of their bounds' far side: a room's walls,
            // floor and ceiling reach round the camera, so their centres are near, yet everything
            // else stands in front of them and should be drawn first.
            const float depth = glm::dot(centre - camPos, camForward) +
                                (seeThrough ? 0.f : glm::dot((hi - lo) * 0.5f, glm::abs(camForward)));
            // Unlit items get an empty light mask, so they are not split into separate batches by
            // lights that would not change their look.
            DrawItem item{mr,         &mr->worldMatrix(),
                          source,     MeshFor(data),
                          texture,    texture != whiteTexture,
                          mat->unlit, mat->unlit ? 0u : LightsReaching(lo, hi),
                          depth,      mat->color};
            (seeThrough ? transparent : opaque).push_back(item);
        }
        // Added before the occlusion test and the sort, so the shadows take their place by depth
        // among the other see-through items.
        CollectBlobShadows(registry, planes, camPos, camForward);
        if (!orthographic) CullOccluded(viewProj, viewportWidth, viewportHeight);
        // Opaque draws go near to far, so the depth test spares the fragment shader what is hidden
        // (on a software renderer that is most of the frame): items of one batch (equal mesh,
        // texture, lighting mode and lights) near to far, the batches by their nearest item. In
        // the house views this shades each pixel about 1.1 times, against 1.7 to 2.1 by centres.
        auto sameBatch = [](const DrawItem& a, const DrawItem& b) {
            return a.textured == b.textured && a.lights == b.lights && a.mesh == b.mesh &&
                   a.texture == b.texture && a.unlit == b.unlit;
        };
        // The order among the batch keys has no meaning of its own; it just brings items that can
        // share a call next to each other. Distance comes last and so orders the items within a
        // batch.
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.textured != b.textured) return a.textured < b.textured;
            if (a.lights != b.lights) return a.lights < b.lights;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.unlit != b.unlit) return a.unlit < b.unlit;
            return a.distance < b.distance;
        });
        batches.clear();
        for (size_t begin = 0; begin < opaque.size();) {
            size_t end = begin + 1;
            while (end < opaque.size() && sameBatch(opaque[end], opaque[begin])) ++end;
            // The first item is the nearest, thanks to the sort above. Batches stay whole: one
            // with distances 2 and 9 is drawn entirely before one with 5.
            batches.push_back({begin, end, opaque[begin].distance});
            begin = end;
        }
        std::stable_sort(batches.begin(), batches.end(),
                         [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
        sorted.clear();
        for (const Batch& b : batches)
            sorted.insert(sorted.end(), opaque.begin() + b.begin, opaque.begin() + b.end);
        opaque.swap(sorted);
        // Far to near, as blending needs. Equal items share a call here just when they happen to
        // be neighbours in depth order.
        std::sort(transparent.begin(), transparent.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
        // Blob shadows are part of transparent and are counted too.
        stats.meshesDrawn += static_cast<int>(opaque.size() + transparent.size());
    }

    // Placed blob shadows: see-through unlit discs, sorted with the other see-through draws.
    void CollectBlobShadows(RenderRegistry& registry, const std::array<Plane, 6>& planes, const Vec3& camPos,
                            const Vec3& camForward) {
        if (registry.blobShadows.empty()) return;
        if (!shadowTexture) shadowTexture = MakeShadowTexture();
        const MeshData* quad = PrimitiveMesh("quad");
        for (const BlobShadow* shadow : registry.blobShadows) {
            if (!shadow->placed()) continue;
            const glm::mat4& m = shadow->discMatrix();
            // The fourth column of the matrix is its translation, here the disc's centre.
            const Vec3 centre(m[3]);
            // The quad's corner is 0.707 edge lengths from its centre, and the length of the first
            // column is the edge length; 0.75 leaves a little room. This takes both edges of the
            // disc to be equally long.
            if (!SphereVisible(planes, centre, 0.75f * glm::length(Vec3(m[0])))) continue;
            // The null renderer marks a shadow, which CullOccluded leaves in. Black multiplied
            // with the white texture stays black, and the alpha becomes strength times the
            // texture's alpha.
            DrawItem item{nullptr,
                          &m,
                          quad,
                          MeshFor(quad),
                          shadowTexture,
                          true,
                          true,
                          0u,
                          glm::dot(centre - camPos, camForward),
                          Vec4(0.f, 0.f, 0.f, shadow->strength())};
            transparent.push_back(item);
        }
    }

    // White; its alpha is the disc's darkness.
    static GLuint MakeShadowTexture() {
        constexpr int kSize = 32;
        std::vector<uint8_t> pixels(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Samples at texel centres and maps them to -1..1: x = 0 gives -0.96875 and x = 31
                // gives +0.96875, so the disc is symmetric.
                const float dx = (x + 0.5f) / kSize * 2.f - 1.f, dy = (y + 0.5f) / kSize * 2.f - 1.f;
                // A full core, then a smooth fall to nothing at the rim.
                const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.f);
                // e is 0 within radius 0.3 and rises to 1 at the rim. The next line is a reversed
                // smoothstep: at r = 0.65, e is 0.5 and the alpha about one half.
                const float e = std::clamp((r - 0.3f) / 0.7f, 0.f, 1.f);
                const float a = 1.f - e * e * (3.f - 2.f * e);
                pixels[(y * kSize + x) * 4 + 3] = static_cast<uint8_t>(std::lround(255.f * a));
            }
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Repeating would let linear filtering mix in texels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return id;
    }

    void PreparePass(RenderRegistry& registry, const RenderSettings& settings, const glm::mat4& viewProj,
                     const std::array<Plane, 6>& planes, const Vec3& camPos) {
        // Every directional light first, then the nearest point lights that reach into the view.
        std::vector<const Light*> directional, point;
        // A light of any type other than directional is treated as a point light, and dropped when
        // its range does not reach into the view.
        for (const Light* l : registry.lights) {
            if (l->type == LightType::Directional)
                directional.push_back(l);
            else if (SphereVisible(planes, l->transform().position(), l->range))
                point.push_back(l);
        }
        // Nearest to the camera first, so that when there are too many it is the far ones that are
        // left out.
        std::sort(point.begin(), point.end(), [&camPos](const Light* a, const Light* b) {
            return glm::distance(a->transform().position(), camPos) <
                   glm::distance(b->transform().position(), camPos);
        });
        if (directional.size() > kMaxSuns) directional.resize(kMaxSuns);
        Vec4 pos[kMaxLights], col[kMaxLights];
        int count = 0;
        for (const auto* list : {&directional, &point})
            for (const Light* l : *list) {
                // Suns and point lights share the limit: with two suns, kMaxLights - 2 places
                // remain for point lights. The break leaves the inner loop alone, but a further
                // list would end at its first light.
                if (count == kMaxLights) break;
                const bool dir = l->type == LightType::Directional;
                // w tells the kinds apart in the split below: 0 for a direction, which is turned
                // round to point towards the light, and 1 for a position.
                pos[count] =
                    dir ? Vec4(-l->transform().forward(), 0.f) : Vec4(l->transform().position(), 1.f);
                col[count] = Vec4(Vec3(l->color) * l->intensity, l->range);
                ++count;
            }
        stats.lights = count;
        directionalPos.clear();
        directionalColor.clear();
        pointPos.clear();
        pointColor.clear();
        for (int i = 0; i < count; ++i) {
            (pos[i].w == 0.f ? directionalPos : pointPos).push_back(pos[i]);
            (pos[i].w == 0.f ? directionalColor : pointColor).push_back(col[i]);
        }
        // A missing sun has colour zero and so adds nothing; its direction just has to be a valid
        // one.
        for (size_t i = 0; i < kMaxSuns; ++i) {
            passSunDirection[i] = Vec3(0, 1, 0);
            passSunColor[i] = Vec3(0.f);
        }
        secondSun = directionalPos.size() > 1 ? 4 : 0;
        for (size_t i = 0; i < directionalPos.size() && i < kMaxSuns; ++i) {
            passSunDirection[i] = Vec3(directionalPos[i]);
            passSunColor[i] = Vec3(directionalColor[i]);
        }
        // Marks the uniforms of all mesh programs as out of date. Each is refreshed by
        // MeshProgramFor when this pass first uses it, so unused ones cost nothing.
        ++cameraPass;
        passViewProj = viewProj;
        passAmbient = settings.ambientLight;
    }

    // The camera's point lights whose sphere of reach touches the box, as a mask (bit i: light i).
    uint32_t LightsReaching(const Vec3& lo, const Vec3& hi) const {
        // One bit per light, so the list may not grow past 32; PreparePass keeps it within
        // kMaxLights.
        uint32_t mask = 0;
        for (size_t i = 0; i < pointPos.size(); ++i) {
            const Vec3 p(pointPos[i]);
            // The clamp yields the point of the box closest to the light. For a light at (5,1,0)
            // and a box from 0 to 2 on each axis that is (2,1,0), a squared distance of 9: range 4
            // reaches it, range 3 does not. At exactly its range a light adds nothing, hence the
            // strict comparison. A light inside the box gives distance 0.
            const Vec3 d = glm::clamp(p, lo, hi) - p;
            const float range = pointColor[i].w;
            if (glm::dot(d, d) < range * range) mask |= 1u << i;
        }
        return mask;
    }

    // The point lights of mask, in the camera's order.
    void UseLights(const MeshProgram& m, uint32_t mask) {
        // The program must be in use, as glUniform writes to the current one. The chosen lights
        // are packed together: mask 5, bits 0 and 2, puts lights 0 and 2 into slots 0 and 1.
        Vec4 p[kMaxLights], c[kMaxLights];
        int n = 0;
        for (size_t i = 0; i < pointPos.size() && n < kMaxLights; ++i)
            if (mask & (1u << i)) {
                p[n] = pointPos[i];
                c[n++] = pointColor[i];
            }
        glUniform1i(m.pointCount, n);
        if (n) {
            glUniform4fv(m.pointPos, n, &p[0][0]);
            glUniform4fv(m.pointColor, n, &c[0][0]);
        }
    }

    // One instance record per item, opaque ones first, in draw order.
    void UploadInstances() {
        instances.resize(opaque.size() + transparent.size());
        size_t i = 0;
        for (const auto* list : {&opaque, &transparent})
            for (const DrawItem& item : *list) {
                MeshInstance& inst = instances[i++];
                const glm::mat4& model = *item.model;
                CopyMatrix(inst.model, model);
                // The inverse transpose keeps normals at right angles to surfaces under uneven
                // scale: stretched by 2 along x, a normal's x part is halved. The lengths come out
                // wrong, and the fragment shader normalises them.
                const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
                // A mat3 column is three floats while the shader reads a vec4 per column, so the
                // columns are copied one by one with a padding value.
                for (int c = 0; c < 3; ++c) {
                    inst.normal[c * 4 + 0] = nm[c].x;
                    inst.normal[c * 4 + 1] = nm[c].y;
                    inst.normal[c * 4 + 2] = nm[c].z;
                    inst.normal[c * 4 + 3] = 0.f;
                }
                std::memcpy(inst.color, &item.color[0], sizeof inst.color);
            }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Counts at least one record, so the buffer gets storage even when nothing is visible.
        const size_t bytes = std::max<size_t>(instances.size(), 1) * sizeof(MeshInstance);
        if (bytes > instanceCapacity) {
            // At least doubles, so a slowly growing scene does not reallocate each frame: going
            // from 10 records to 11 makes room for 20.
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (!instances.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                            instances.data());
    }

    // Draws runs of equal mesh, texture and lighting mode as one instanced call each.
    void DrawItems(const std::vector<DrawItem>& items, size_t firstInstance) {
        glActiveTexture(GL_TEXTURE0);
        // Zero at each call, because the sky and other passes may have changed the program since
        // the last one.
        GLuint currentProgram = 0;
        for (size_t begin = 0; begin < items.size();) {
            const DrawItem& head = items[begin];
            size_t end = begin + 1;
            while (end < items.size() && items[end].mesh == head.mesh && items[end].texture == head.texture &&
                   items[end].unlit == head.unlit && items[end].textured == head.textured &&
                   items[end].lights == head.lights)
                ++end;
            // An index into meshPrograms: a textured run with point lights and a second sun gives
            // 1 + 2 + 4 = 7.
            const int variant = (head.textured ? 1 : 0) + (head.lights ? 2 : 0) + secondSun;
            MeshProgram* found = MeshProgramFor(variant);
            // The variant did not build, so the whole run is passed over and the rest still drawn.
            if (!found) {
                begin = end;
                continue;
            }
            MeshProgram& program = *found;
            if (program.id != currentProgram) {
                glUseProgram(program.id);
                currentProgram = program.id;
            }
            // Compared with what this program last received, since uniforms belong to a program
            // and survive switching to another. This must follow glUseProgram.
            if (head.lights != program.lights) {
                UseLights(program, head.lights);
                program.lights = head.lights;
            }
            glBindVertexArray(head.mesh->vao);
            // The attribute calls below record whichever buffer is bound here.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // GL 3.3 and ES 3.0 have no draw call that starts at a given instance, so the
            // attribute offsets are moved instead. With 10 opaque items, the see-through item at
            // position 1 starts at 11 * 128 = 1408 bytes, and its colour, a = 7, at 1408 + 112 =
            // 1520.
            const size_t base = (firstInstance + begin) * sizeof(MeshInstance);
            for (GLuint a = 0; a < 8; ++a)
                glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                      reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            glBindTexture(GL_TEXTURE_2D, head.texture);
            glUniform1i(program.unlit, head.unlit ? 1 : 0);
            // The null pointer means the start of the index buffer that the vertex array
            // remembers.
            glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - begin));
            ++stats.drawCalls;
            begin = end;
        }
    }

    // Undoes the sum that made the variant number: 5 gives TEXTURED 1, POINT_LIGHTS 0 and
    // SECOND_SUN 1. The version line in shaderHeader has to stay in front.
    std::string MeshHeader(int v) const {
        return shaderHeader + "#define TEXTURED " + std::to_string(v & 1) + "\n#define POINT_LIGHTS " +
               std::to_string((v >> 1) & 1) + "\n#define SECOND_SUN " + std::to_string(v >> 2) + "\n";
    }

    // A uniform that a variant does not use has location -1, and GL silently ignores writes to it.
    // That lets the same code set up all eight variants.
    static void LocateMeshUniforms(MeshProgram& m) {
        m.viewProj = glGetUniformLocation(m.id, "uViewProj");
        m.texture = glGetUniformLocation(m.id, "uTexture");
        m.unlit = glGetUniformLocation(m.id, "uUnlit");
        m.ambient = glGetUniformLocation(m.id, "uAmbient");
        m.sunDirection = glGetUniformLocation(m.id, "uSunDirection");
        m.sunColor = glGetUniformLocation(m.id, "uSunColor");
        m.pointCount = glGetUniformLocation(m.id, "uPointCount");
        m.pointPos = glGetUniformLocation(m.id, "uPointPos");
        m.pointColor = glGetUniformLocation(m.id, "uPointColor");
    }

    // Links p (any of the programs: an id, a failed flag and its uniforms) the first time it is
    // needed and has locate find its uniforms; false, logged once, when it does not build.
    template <class P, class Locate>
    static bool Linked(P& p, const std::string& header, const char* vs, const char* fs, Locate&& locate) {
        // Settled by an earlier call either way: linked gives true, failed gives false without
        // compiling or logging again.
        if (p.id || p.failed) return p.id != 0;
        std::string error;
        p.id = Link(header, vs, fs, &error);
        if (!p.id) {
            p.failed = true;
            Debug::LogError("Renderer: " + error + "; what needs that shader is not drawn");
            return false;
        }
        locate(p);
        return true;
    }

    // The mesh variant for a run of draws, linked on first use and given this pass's uniforms.
    MeshProgram* MeshProgramFor(int v) {
        // Returns null when the variant does not build. When it refreshes the uniforms it also
        // leaves the program in use.
        MeshProgram& m = meshPrograms[v];
        if (!m.id && !Linked(m, MeshHeader(v), kMeshVertex, kMeshFragment, LocateMeshUniforms))
            return nullptr;
        if (m.cameraUniforms != cameraPass) {
            m.cameraUniforms = cameraPass;
            // Bit i may stand for a different light in each pass, so a mask kept from the last one
            // means nothing. This value matches no real mask and forces UseLights.
            m.lights = ~0u;
            glUseProgram(m.id);
            glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, &passViewProj[0][0]);
            glUniform1i(m.texture, 0);
            glUniform3fv(m.ambient, 1, &passAmbient[0]);
            glUniform3fv(m.sunDirection, kMaxSuns, &passSunDirection[0][0]);
            glUniform3fv(m.sunColor, kMaxSuns, &passSunColor[0][0]);
        }
        return &m;
    }

    void DrawSky(const Camera& camera, const RenderSettings& settings, const TexturePtr& texture) {
        glm::mat4 view = camera.worldToCameraMatrix();
        // Drops the camera's position from the view, so the sky turns with the camera but does not
        // shift as it moves.
        view[3] = Vec4(0, 0, 0, 1);
        const glm::mat4 inv = glm::inverse(camera.projectionMatrix() * view);
        if (!Linked(sky, shaderHeader, kSkyVertex, kSkyFragment, [](auto& p) {
                p.invViewProj = glGetUniformLocation(p.id, "uInvViewProj");
                p.texture = glGetUniformLocation(p.id, "uTexture");
                p.tint = glGetUniformLocation(p.id, "uTint");
            }))
            return;
        glUseProgram(sky.id);
        glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
        glUniform1i(sky.texture, 0);
        // skybox is not null here: DrawCamera got the texture from it.
        glUniform4fv(sky.tint, 1, &settings.skybox->color[0]);
        glActiveTexture(GL_TEXTURE0);
        // Asks for no mips, as the shader reads level 0 alone.
        glBindTexture(GL_TEXTURE_2D, TextureFor(texture, false));
        glDepthMask(GL_FALSE);
        // The big triangle runs counter-clockwise on screen, which counts as a back face under the
        // GL_CW setting, so culling would remove it.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // Puts back what DrawCamera set, because the see-through meshes drawn next still rely on
        // culling.
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    void DrawParticles(RenderRegistry& registry, const glm::mat4& viewProj,
                       const std::array<Plane, 6>& planes, const Camera& camera) {
        particleData.clear();
        for (const ParticleSystem* ps : registry.particleSystems) {
            // World-space particles hold final positions; the others follow their system's
            // transform. That transform moves the centre but does not scale the size.
            const glm::mat4 local = ps->worldSpace ? glm::mat4(1.f) : ps->transform().localToWorldMatrix();
            for (const Particle& p : ps->particles()) {
                const Vec3 c = Vec3(local * Vec4(p.position, 1.f));
                // A square's corner is 0.707 sizes from its centre, so a radius of one full size
                // covers it.
                if (!SphereVisible(planes, c, ps->size)) continue;
                const Vec4 col = ps->ColorAt(p);
                particleData.push_back({{c.x, c.y, c.z, ps->size}, {col.r, col.g, col.b, col.a}});
            }
        }
        stats.particles += static_cast<int>(particleData.size());
        // The empty test comes first, so the program is not linked before there is a particle to
        // draw.
        if (particleData.empty() ||
            !Linked(particle, shaderHeader, kParticleVertex, kParticleFragment, [](auto& p) {
                p.viewProj = glGetUniformLocation(p.id, "uViewProj");
                p.right = glGetUniformLocation(p.id, "uCameraRight");
                p.up = glGetUniformLocation(p.id, "uCameraUp");
            }))
            return;
        glUseProgram(particle.id);
        glUniformMatrix4fv(particle.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        const Vec3 right = camera.transform().right(), up = camera.transform().up();
        glUniform3fv(particle.right, 1, &right[0]);
        glUniform3fv(particle.up, 1, &up[0]);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        const size_t bytes = particleData.size() * sizeof(ParticleInstance);
        // Grows like the instance buffer. New storage keeps the buffer's name, so particleVao
        // stays valid.
        if (bytes > particleCapacity) {
            particleCapacity = std::max(bytes, particleCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleData.data());
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particleData.size()));
        ++stats.drawCalls;
    }

    void DrawLines(RenderRegistry& registry, const glm::mat4& viewProj, const Vec3& camPos) {
        lineData.clear();
        for (const LineRenderer* lr : registry.lineRenderers) {
            std::vector<Vec3> pts = lr->WorldPositions();
            // Repeating the first point closes the ring with one more segment. Two points would
            // just retrace the same line.
            if (lr->loop && pts.size() > 2) pts.push_back(pts.front());
            if (pts.size() < 2) continue;
            const float half = lr->width * 0.5f;
            // Each point gets a side vector across the line's local direction and the view.
            std::vector<Vec3> sides(pts.size());
            for (size_t i = 0; i < pts.size(); ++i) {
                // Uses the neighbours on both sides, or the one there is at an end. For (0,0,0),
                // (1,0,0), (1,1,0) the middle direction is the diagonal between the two segments,
                // which gives a mitred corner.
                const Vec3 tangent =
                    SafeNormalize(pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
                // At right angles to both the line and the ray to the camera, so the ribbon shows
                // its broad side to the viewer.
                Vec3 side = SafeNormalize(glm::cross(tangent, camPos - pts[i]));
                // A line that points straight at the camera has no such side vector, so one is
                // taken from the world's up axis. If the line is vertical as well, the side stays
                // zero and the ribbon has no width there.
                if (side == Vec3(0)) side = SafeNormalize(glm::cross(tangent, Vec3(0, 1, 0)));
                sides[i] = side * half;
            }
            const Vec4 c = lr->color;
            auto push = [&](const Vec3& p) { lineData.push_back({{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}}); };
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const Vec3 a0 = pts[i] - sides[i], a1 = pts[i] + sides[i];
                const Vec3 b0 = pts[i + 1] - sides[i + 1], b1 = pts[i + 1] + sides[i + 1];
                // Two triangles per segment. Neighbouring segments share the two points at their
                // joint, so no gap opens between them. Four points give three segments and 18
                // vertices.
                push(a0), push(b0), push(b1), push(a0), push(b1), push(a1);
                ++stats.lineSegments;
            }
        }
        // As with particles, nothing is linked until there is a line to draw.
        if (lineData.empty() || !Linked(line, shaderHeader, kLineVertex, kLineFragment, [](auto& p) {
                p.viewProj = glGetUniformLocation(p.id, "uViewProj");
            }))
            return;
        glUseProgram(line.id);
        glUniformMatrix4fv(line.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
        const size_t bytes = lineData.size() * sizeof(LineVertex);
        if (bytes > lineCapacity) {
            lineCapacity = std::max(bytes, lineCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lineData.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineData.size()));
        ++stats.drawCalls;
    }
};

// The GL context must be current. On failure the half-built Impl is destroyed on return and the
// caller gets the reason as a Status.
Result<std::unique_ptr<Renderer>> Renderer::Create() {
    auto impl = std::make_unique<Impl>();
    std::string error;
    if (!impl->Init(&error)) return Status::Error(error.empty() ? "renderer: cannot start" : error);
    Debug::Log("renderer: " + impl->glInfo);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete type of Impl.
Renderer::~Renderer() = default;

void Renderer::Render(Scene& scene, int framebufferWidth, int framebufferHeight) {
    // A size of zero or less becomes 1, so a framebuffer without area still has valid dimensions
    // to divide by.
    impl_->Render(scene, std::max(framebufferWidth, 1), std::max(framebufferHeight, 1));
}

// Replaces any earlier overlay; an empty function turns it off.
void Renderer::SetOverlay(std::function<void(int, int)> overlay) { impl_->overlay = std::move(overlay); }
// Refers to the live counters, which the next Render clears and fills again.
const RenderStats& Renderer::stats() const { return impl_->stats; }
const std::string& Renderer::glInfo() const { return impl_->glInfo; }

}  // namespace ph
