/*
 * Draws a scene's UI with OpenGL, using a private ImGui context as a batcher for triangles and
 * glyphs. Each Draw first walks the scene to collect images and texts and to register the
 * characters they need, then refreshes the font atlas if it is stale, fills one ImGui draw list in
 * walk order, and submits it with the caller's GL state saved and restored. The texture id on a
 * draw command also selects the shader program, so the font and ellipse textures act as markers.
 * Init must succeed before Draw, and both need the GL context to be current.
 */
#include "platform/ui/ui_renderer.h"

#include "platform/render/gl.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_sprites.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ph {
namespace {

// Has no version line, because Init puts one in front to suit desktop GL or GLES. The attribute
// names must match those Init binds to locations 0, 1 and 2.
constexpr const char* kVertexBody = R"(
uniform mat4 uProjection;
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// MODE 0: an RGBA sprite; 1: the font atlas, whose one channel is coverage; 2: a whole circle or
// ellipse, uv running -1..1 across it, its coverage worked out here: a quad of two triangles costs
// a software renderer far less than the many thin triangles of a polygon round the edge.
constexpr const char* kFragmentBody = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
#if MODE == 0
    fragColor = vColor * texture(uTexture, vUv);
#elif MODE == 1
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#else
    float d = length(vUv);
    float pixel = max(fwidth(d), 1e-4);
    fragColor = vec4(vColor.rgb, vColor.a * clamp((1.0 - d) / pixel + 0.5, 0.0, 1.0));
#endif
}
)";

ImU32 ToColor(Vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The square root of the area scale, so uneven scales give their geometric mean: 2 across and 8 up
// count as 4. The absolute value keeps mirrored frames positive.
float PixelsPerUnit(const UiFrame& f) {
    return std::sqrt(std::abs(f.toScreen[0][0] * f.toScreen[1][1] - f.toScreen[0][1] * f.toScreen[1][0]));
}

// Carries the GL name inside ImGui's texture id; RenderDrawData casts it back.
ImTextureID ToTextureId(GLuint texture) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
}

// One step forward in a UTF-8 string.
const char* NextChar(const char* s, const char* end) {
    // The first byte is stepped over unconditionally, so s must be before end. Continuation bytes,
    // whose top bits are 10, follow it: a three-byte character moves s by 3.
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0) == 0x80) ++s;
    return s;
}

// Chinese closing punctuation never starts a line: it stays with the character before it.
bool ClosesPhrase(const char* s, const char* end) {
    const std::u32string c = DecodeUtf8(std::string_view(s, size_t(NextChar(s, end) - s)));
    if (c.empty()) return false;
    static const std::u32string kClosing = U"，。！？、：；）」』”’…》〉";
    return kClosing.find(c[0]) != std::u32string::npos;
}

// One laid-out line. The pointers lead into the string given to BreakLines, which must outlive it
// unchanged; width is in pixels.
struct TextLine {
    const char* begin;
    const char* end;
    float width;
};

// Splits at newlines first, then wraps each paragraph to wrapPx; zero or less turns wrapping off.
// "ab\n\nc" gives three lines, the middle one empty, and a trailing newline adds an empty last
// line.
std::vector<TextLine> BreakLines(const ImFont& font, const std::string& text, float px, float wrapPx) {
    std::vector<TextLine> lines;
    const float scale = px / font.FontSize;
    const char* s = text.data();
    const char* end = s + text.size();
    for (;;) {
        const char* paragraphEnd = std::find(s, end, '\n');
        if (s == paragraphEnd) lines.push_back({s, s, 0.f});
        while (s < paragraphEnd) {
            const char* e =
                wrapPx > 0.f ? font.CalcWordWrapPositionA(scale, s, paragraphEnd, wrapPx) : paragraphEnd;
            // A box narrower than one character may yield no progress; taking one whole character
            // keeps the loop from running forever.
            if (e <= s) e = NextChar(s, paragraphEnd);
            while (e < paragraphEnd && ClosesPhrase(e, paragraphEnd)) e = NextChar(e, paragraphEnd);
            // Measured without a width limit, since closing punctuation pulled onto the line may
            // take it past wrapPx.
            lines.push_back({s, e, font.CalcTextSizeA(px, FLT_MAX, 0.f, s, e).x});
            s = e;
            while (s < paragraphEnd && (*s == ' ' || *s == '\t')) ++s;  // a wrapped line starts at its word
        }
        if (paragraphEnd == end) break;
        s = paragraphEnd + 1;
    }
    return lines;
}

// Returns 0 on failure, with the shader already deleted and the compiler's message in log. On
// success the caller owns the shader and log is left alone.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(shader, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Holds the GL objects and the ImGui context, which exist together while ready is true. Shutdown
// returns the GL names to 0, so a later Init starts afresh.
struct UiRenderer::Impl {
    bool ready = false;
    std::string error;
    ImGuiContext* context = nullptr;
    FontAtlas fonts;
    struct Program {
        GLuint id = 0;
        GLint projection = -1, texture = -1;
    };
    // The values index programs and become the MODE number in the fragment shader, so their order
    // must match its branches. kModes is the count.
    enum Mode { kSprite, kFont, kEllipse, kModes };
    Program programs[kModes];
    GLuint vao = 0, vbo = 0, ebo = 0, fontTexture = 0;
    // Names the draw commands of whole ellipses; it holds no pixels and is never sampled.
    GLuint ellipseTexture = 0;
    // An uploaded sprite and the UiSprites version it was uploaded from; a differing version
    // triggers a new upload.
    struct SpriteTexture {
        GLuint texture = 0;
        uint64_t version = 0;
    };
    std::unordered_map<std::string, SpriteTexture> sprites;
    std::unordered_set<std::string> warnedSprites;
    bool warnedNotReady = false;

    bool Init();
    void Shutdown();
    void Draw(Scene& scene, int fbWidth, int fbHeight);
    void RebuildFont();
    GLuint SpriteTextureFor(const std::string& name);
    void DrawImage(ImDrawList& dl, const UiImage& image, const UiFrame& f, Vec4 tint, float fbHeight);
    void DrawText(ImDrawList& dl, const Text& text, const UiFrame& f, Vec4 tint, float fbHeight);
    void DrawEllipse(ImDrawList& dl, const UiFrame& f, ImU32 col, float fbHeight);
    void RenderDrawData(const ImDrawData& data, int fbWidth, int fbHeight);
    // Also works on a half-built set, as after a failed compile: slots still at 0 are skipped, and
    // cleared ones are not deleted twice.
    void DeletePrograms() {
        for (Program& p : programs) {
            if (p.id) glDeleteProgram(p.id);
            p = Program{};
        }
    }
};

// Does nothing when already initialised. Each failure path frees what was created so far and
// leaves ready false, so Init can be tried again; error keeps the reason until a success clears
// it.
bool UiRenderer::Impl::Init() {
    if (ready) return true;
    // glGetString returns null when no context is current, which makes it a usable test before any
    // other GL work.
    const auto* version = glGetString(GL_VERSION);
    if (!version) {
        error = "UiRenderer::Init needs a current GL context";
        return false;
    }
    const bool desktop = GlIsDesktop();
    if (GlVersion() < 30) {
        error = std::string("UiRenderer needs GL 3.3 or GLES 3.0, the context has ") +
                reinterpret_cast<const char*>(version);
        return false;
    }
    // GLES has no default float precision in fragment shaders, so its header must declare one.
    const std::string header =
        desktop ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + kVertexBody, log);
    if (!vs) {
        error = "UI shader did not compile: " + log;
        return false;
    }
    for (int mode = 0; mode < kModes; ++mode) {
        // Goes between header and body, because the version line has to come first in the source.
        const std::string define = "#define MODE " + std::to_string(mode) + "\n";
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + define + kFragmentBody, log);
        if (!fs) {
            glDeleteShader(vs);
            DeletePrograms();
            error = "UI shader did not compile: " + log;
            return false;
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Locations take effect only at link time, so they are bound before glLinkProgram. They
        // match the attribute numbers used in RenderDrawData.
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 1, "aUv");
        glBindAttribLocation(program, 2, "aColor");
        glLinkProgram(program);
        glDetachShader(program, vs);  // the shaders' compiled forms are freed with the last program
        glDetachShader(program, fs);
        glDeleteShader(fs);
        // Stored before the link check so that DeletePrograms frees this program too if linking
        // fails.
        programs[mode].id = program;
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char buf[1024] = {};
            glGetProgramInfoLog(program, sizeof buf, nullptr, buf);
            error = std::string("UI shader did not link: ") + buf;
            glDeleteShader(vs);
            DeletePrograms();
            return false;
        }
        // The ellipse branch never samples uTexture, so its location may be -1, which glUniform1i
        // ignores.
        programs[mode].projection = glGetUniformLocation(program, "uProjection");
        programs[mode].texture = glGetUniformLocation(program, "uTexture");
    }
    glDeleteShader(vs);
    // Only a unique name is needed here, one that no font or sprite texture can share.
    glGenTextures(1, &ellipseTexture);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);

    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The atlas is passed in, so the context borrows it and fonts stays the owner; the context
    // must be destroyed before fonts is.
    context = ImGui::CreateContext(fonts.atlas());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "pesthouse_ui";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::SetCurrentContext(previous);
    ready = true;
    error.clear();
    return true;
}

// Needs the GL context that Init used to be current. Clearing the sprite cache and fontTexture
// makes a later Init and Draw upload everything again.
void UiRenderer::Impl::Shutdown() {
    if (!ready) return;
    for (auto& [name, s] : sprites) glDeleteTextures(1, &s.texture);
    sprites.clear();
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &ellipseTexture);
    DeletePrograms();
    fontTexture = ellipseTexture = vao = vbo = ebo = 0;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context);
    // If the destroyed context was the current one, setting it again would leave ImGui with a
    // dangling pointer.
    if (previous != context) ImGui::SetCurrentContext(previous);
    context = nullptr;
    ready = false;
}

// Rebuilds the atlas and uploads it under the same texture name, whatever its new size. Draw calls
// this before NewFrame, since ImGui does not allow the atlas to change during a frame.
void UiRenderer::Impl::RebuildFont() {
    fonts.Build();
    if (!fontTexture) glGenTextures(1, &fontTexture);
    // This runs before RenderDrawData saves the caller's state, so the binding has to be kept and
    // put back here.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The atlas has one byte a pixel and its rows are packed. With GL's default alignment of 4, a
    // row 5 pixels wide would be read as 8 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts.width(), fonts.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 fonts.alphaPixels());
    // glTexImage2D has copied the pixels by now; releasing them any earlier would upload freed
    // memory.
    fonts.ReleasePixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // Text and untextured shapes carry this id in their draw commands, which sends them to the
    // font program.
    fonts.atlas()->SetTexID(ToTextureId(fontTexture));
}

// Returns 0 for a name that is not registered. Otherwise it uploads on first use or when the
// version changed, and hands back the cached texture the rest of the time.
GLuint UiRenderer::Impl::SpriteTextureFor(const std::string& name) {
    const auto sprite = UiSprites::Find(name);
    if (!sprite) return 0;
    SpriteTexture& entry = sprites[name];
    if (entry.texture && entry.version == sprite->version) return entry.texture;
    if (!entry.texture) glGenTextures(1, &entry.texture);
    entry.version = sprite->version;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Four bytes a pixel keep every row a multiple of 4, so the default unpack alignment fits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return entry.texture;
}

// Takes one of three routes: a whole circle becomes a shader-drawn quad, an untextured convex mesh
// goes to ImGui's anti-aliased fill, and the rest, textured or concave, is written as raw
// triangles.
void UiRenderer::Impl::DrawImage(ImDrawList& dl, const UiImage& image, const UiFrame& f, Vec4 tint,
                                 float fbHeight) {
    Vec4 color = image.color * tint;
    color.a *= f.alpha;
    if (color.a <= 0.f) return;
    GLuint texture = 0;
    UiShape shape = UiSprites::BuiltinShape(image.sprite);
    if (shape == UiShape::None) {
        texture = SpriteTextureFor(image.sprite);
        // insert reports true only for a new name, so each missing sprite is logged once rather
        // than every frame.
        if (!texture && warnedSprites.insert(image.sprite).second)
            Debug::LogWarning("UI sprite " + image.sprite + " is not registered; " +
                              image.gameObject().name() + " draws a plain rect");
    }
    const ImU32 col = ToColor(color);
    // A NaN fails every comparison, so it is tested for explicitly; any non-finite amount shows
    // the full image.
    const bool whole = !std::isfinite(image.fillAmount) || image.fillAmount >= 1.f;
    if (shape == UiShape::Circle && whole) {
        DrawEllipse(dl, f, col, fbHeight);
        return;
    }
    const UiMesh mesh = BuildImageMesh(shape, f.rect, image.fillMethod, image.fillAmount, image.fillOrigin,
                                       image.fillClockwise);
    if (mesh.indices.empty()) return;
    std::vector<ImVec2> points;
    points.reserve(mesh.positions.size());
    // Frames measure y upwards and ImGui downwards, hence the flip: in a buffer 1080 high, y 1000
    // becomes 80.
    for (Vec2 p : mesh.positions) {
        const Vec2 s = LocalToScreen(f, p);
        points.push_back(ImVec2(s.x, fbHeight - s.y));
    }
    if (!texture && mesh.convex) {
        // Anti-aliased fill wants clockwise points on a y-down screen.
        float area = 0.f;
        // Twice the signed area by the shoelace formula; with y down, a positive sum means
        // clockwise. The mesh normally arrives counter-clockwise and is reversed, but a mirrored
        // frame has already turned it round.
        for (size_t i = 0; i < points.size(); ++i) {
            const ImVec2 a = points[i], b = points[(i + 1) % points.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0.f) std::reverse(points.begin(), points.end());
        dl.AddConvexPolyFilled(points.data(), int(points.size()), col);
        return;
    }
    if (texture) dl.PushTextureID(ToTextureId(texture));
    // Without a sprite the font atlas stays bound, and its white pixel has full coverage, so the
    // colour comes through unchanged.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    // Reserve before reading _VtxCurrentIdx, as reserving may start a new vertex range and reset
    // it. The counts must equal what is written below.
    dl.PrimReserve(int(mesh.indices.size()), int(points.size()));
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    for (uint32_t i : mesh.indices) dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    // uv has y up, while v 0 is the first uploaded row, so v is flipped and that row lands at the
    // top of the rect.
    for (size_t i = 0; i < points.size(); ++i)
        dl.PrimWriteVtx(points[i], texture ? ImVec2(mesh.uv[i].x, 1.f - mesh.uv[i].y) : white, col);
    if (texture) dl.PopTextureID();
}

// The ellipse inscribed in the frame's rect: one quad a pixel larger all round, for the soft edge.
void UiRenderer::Impl::DrawEllipse(ImDrawList& dl, const UiFrame& f, ImU32 col, float fbHeight) {
    const Vec2 half = f.rect.size() * 0.5f, c = f.rect.center();
    const float scale = PixelsPerUnit(f);
    // Also keeps the divisions below from dividing by zero.
    if (half.x <= 0.f || half.y <= 0.f || scale <= 0.f) return;
    // With half 50 units and 2 pixels a unit, reach is 1 + 0.5 / 50 = 1.01, which is half a unit
    // or one pixel beyond the edge.
    const Vec2 reach = Vec2(1.f) + Vec2(1.f / scale) / half;  // in uv: the edge is at 1
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // This id makes RenderDrawData pick the ellipse program.
    dl.PushTextureID(ToTextureId(ellipseTexture));
    dl.PrimReserve(6, 4);
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    for (int i : {0, 1, 2, 0, 2, 3}) dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    for (const Vec2& k : corners) {
        // The same value places the corner and serves as its uv, so uv length 1 falls exactly on
        // the ellipse whatever its proportions.
        const Vec2 uv = k * reach;
        const Vec2 s = LocalToScreen(f, c + uv * half);
        dl.PrimWriteVtx(ImVec2(s.x, fbHeight - s.y), ImVec2(uv.x, uv.y), col);
    }
    dl.PopTextureID();
}

// Glyphs are laid out at their final pixel size and then moved vertex by vertex, so rotation and
// uneven scale come from the frame alone. Text is not clipped to its rect.
void UiRenderer::Impl::DrawText(ImDrawList& dl, const Text& text, const UiFrame& f, Vec4 tint,
                                float fbHeight) {
    Vec4 color = text.color * tint;
    color.a *= f.alpha;
    ImFont* font = fonts.font();
    const float scale = PixelsPerUnit(f);
    const float px = text.fontSize * scale;
    const std::string& shown = text.displayed();
    if (shown.empty() || color.a <= 0.f || !font || px < 1.f) return;

    // Lay the lines out in a pixel frame at the rect's top-left (y down), then map every vertex
    // through the rect's frame, which also turns and scales the text with its rect.
    const float boxW = f.rect.width() * scale, boxH = f.rect.height() * scale;
    const std::vector<TextLine> lines = BreakLines(*font, shown, px, text.wrap ? boxW : 0.f);
    const float blockH = float(lines.size()) * px;
    // Alignment counts row by row from the top left, three to a row: 5 gives column 2 and row 1,
    // the right edge at middle height.
    const int anchor = int(text.alignment);
    const int column = anchor % 3, row = anchor / 3;
    // Text taller than its box overflows evenly when centred: a box of 40 and a block of 60 start
    // at -10.
    float y = row == 0 ? 0.f : row == 1 ? (boxH - blockH) * 0.5f : boxH - blockH;
    // Vertices before this index belong to earlier items and are already in place; only those
    // added below may be mapped.
    const int first = dl.VtxBuffer.Size;
    const ImU32 col = ToColor(color);
    for (const TextLine& line : lines) {
        const float x = column == 0 ? 0.f : column == 1 ? (boxW - line.width) * 0.5f : boxW - line.width;
        if (line.end > line.begin) dl.AddText(font, px, ImVec2(x, y), col, line.begin, line.end);
        y += px;
    }
    // Dividing by scale returns pixels to local units, measured from the rect's left edge and down
    // from its top.
    for (int i = first; i < dl.VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl.VtxBuffer[i];
        const Vec2 local(f.rect.min.x + v.pos.x / scale, f.rect.max.y - v.pos.y / scale);
        const Vec2 s = LocalToScreen(f, local);
        v.pos = ImVec2(s.x, fbHeight - s.y);
    }
}

// Two passes are needed: every text must be known to UiFonts before the atlas is checked and any
// glyph is laid out. Before a successful Init it warns once and draws nothing.
void UiRenderer::Impl::Draw(Scene& scene, int fbWidth, int fbHeight) {
    if (!ready) {
        if (!warnedNotReady)
            Debug::LogWarning("UiRenderer::Draw before a successful Init: the UI is not drawn");
        warnedNotReady = true;
        return;
    }
    if (fbWidth <= 0 || fbHeight <= 0) return;
    const Vec2 screen{float(fbWidth), float(fbHeight)};

    // Points at live components, so items must not be kept beyond this call.
    struct Item {
        const UiImage* image;
        const Text* text;
        UiFrame frame;
        Vec4 tint;
    };
    std::vector<Item> items;
    WalkUi(scene, screen, [&](GameObject& o, const UiFrame& frame) {
        const UiImage* image = nullptr;
        const Text* text = nullptr;
        const Button* button = nullptr;
        // The first component of each kind wins, and those that Scene::ReceivesEvents rejects are
        // passed over.
        for (const auto& c : o.components()) {
            if (!Scene::ReceivesEvents(*c)) continue;
            if (!image) image = dynamic_cast<const UiImage*>(c.get());
            if (!text) text = dynamic_cast<const Text*>(c.get());
            if (!button) button = dynamic_cast<const Button*>(c.get());
        }
        if (!image && !text) return;
        if (text) UiFonts::AddText(text->displayed());
        // A button tints the image and text on its own object, not those of its children; white
        // leaves colours as they are.
        items.push_back({image, text, frame, button ? button->tint() : Vec4(1.f)});
    });

    // The application may have an ImGui context of its own, so it is put back at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    if (fonts.Stale() || !fontTexture) RebuildFont();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    // ImGui wants a positive time step; nothing drawn here depends on its value.
    io.DeltaTime = 1.f / 60.f;
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    // Text is laid out off-screen before it is mapped into place; keep ImGui from culling it there.
    dl.PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f), false);
    // There is no depth test, so list order is what stacks the UI: later items cover earlier ones,
    // and a text covers the image on its own object.
    for (const Item& item : items) {
        if (item.image) DrawImage(dl, *item.image, item.frame, item.tint, screen.y);
        if (item.text) DrawText(dl, *item.text, item.frame, item.tint, screen.y);
    }
    dl.PopClipRect();
    ImGui::Render();
    RenderDrawData(*ImGui::GetDrawData(), fbWidth, fbHeight);
    ImGui::SetCurrentContext(previous);
}

// Sends the draw lists to GL in order. The state saved at the top and the restores at the bottom
// must stay in step: anything newly changed in between needs both.
void UiRenderer::Impl::RenderDrawData(const ImDrawData& data, int fbWidth, int fbHeight) {
    if (data.CmdListsCount == 0) return;
    // Keep the caller's state: the 3D pass or a screenshot may go on after us.
    GLint lastProgram, lastTexture, lastActiveTexture, lastVao, lastArrayBuffer, lastViewport[4];
    GLint lastBlendSrcRgb, lastBlendDstRgb, lastBlendSrcAlpha, lastBlendDstAlpha, lastBlendEqRgb,
        lastBlendEqAlpha;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveTexture);
    // The texture binding belongs to the active unit, so unit 0 is selected before its binding is
    // read, after the caller's unit has been noted.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &lastBlendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &lastBlendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &lastBlendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &lastBlendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &lastBlendEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &lastBlendEqAlpha);
    const GLboolean lastBlend = glIsEnabled(GL_BLEND), lastCull = glIsEnabled(GL_CULL_FACE),
                    lastDepth = glIsEnabled(GL_DEPTH_TEST), lastStencil = glIsEnabled(GL_STENCIL_TEST),
                    lastScissor = glIsEnabled(GL_SCISSOR_TEST);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the target's alpha builds up as coverage: 0.5 over 0.5
    // gives 0.75, and an opaque target stays at 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // The commands' clip rectangles are not applied; Draw pushes one far larger than the screen.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    const float w = float(fbWidth), h = float(fbHeight);
    // Column-major, mapping pixels with y down to clip space: x 0..w becomes -1..1 and y 0..h
    // becomes 1..-1, so the top-left pixel corner lands at (-1, 1).
    const float projection[16] = {2.f / w, 0, 0, 0, 0, -2.f / h, 0, 0, 0, 0, -1.f, 0, -1.f, 1.f, 0, 1.f};
    // Uniforms belong to a program, so each of the three needs its own copy.
    for (const Program& p : programs) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection);
        glUniform1i(p.texture, 0);
    }
    GLuint current = 0;
    // The vertex array comes first because it records the element buffer and attribute set-up that
    // follow; the caller's own array stays untouched.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);

    // Points the attributes at a first vertex within the buffer bound to GL_ARRAY_BUFFER, so vbo
    // must be bound when it is called. Colour bytes are normalised to 0..1.
    const auto pointAttributes = [](size_t firstVertex) {
        const size_t base = firstVertex * sizeof(ImDrawVert);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
    };
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        // GLES 3.0 has no base-vertex draws, so large lists re-point the attributes instead.
        unsigned int pointedAt = UINT_MAX;
        // pointedAt starts at a value no offset is expected to have, so the first command drawn
        // sets the attributes.
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            if (cmd.VtxOffset != pointedAt) pointAttributes(pointedAt = cmd.VtxOffset);
            const auto texture = GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            // Any id that is neither of the two markers is taken for a sprite.
            const Mode mode = texture == fontTexture ? kFont : texture == ellipseTexture ? kEllipse : kSprite;
            if (programs[mode].id != current) glUseProgram(current = programs[mode].id);
            glBindTexture(GL_TEXTURE_2D, texture);
            // IdxOffset counts indices while GL wants bytes; the index type follows the size
            // ImDrawIdx was built with.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }

    // Brings back the caller's element buffer binding as well, which is part of the vertex array;
    // the array buffer is not and is restored separately.
    glBindVertexArray(GLuint(lastVao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(lastArrayBuffer));
    glUseProgram(GLuint(lastProgram));
    // Unit 0 is still active here, so the texture goes back before the caller's unit is selected.
    glBindTexture(GL_TEXTURE_2D, GLuint(lastTexture));
    glActiveTexture(GLenum(lastActiveTexture));
    glBlendEquationSeparate(GLenum(lastBlendEqRgb), GLenum(lastBlendEqAlpha));
    glBlendFuncSeparate(GLenum(lastBlendSrcRgb), GLenum(lastBlendDstRgb), GLenum(lastBlendSrcAlpha),
                        GLenum(lastBlendDstAlpha));
    const auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    restore(GL_BLEND, lastBlend);
    restore(GL_CULL_FACE, lastCull);
    restore(GL_DEPTH_TEST, lastDepth);
    restore(GL_STENCIL_TEST, lastStencil);
    restore(GL_SCISSOR_TEST, lastScissor);
    glViewport(lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
}

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
// Runs while impl_ still holds its members, so the ImGui context is gone before the font atlas it
// borrows.
UiRenderer::~UiRenderer() {
    // Without a current context the GL objects cannot be freed; the context's death frees them.
    if (impl_->ready && glGetString(GL_VERSION))
        impl_->Shutdown();
    else if (impl_->context)
        ImGui::DestroyContext(impl_->context);
}

// Logs the reason on every failed try; callers can also read it from error().
bool UiRenderer::Init() {
    const bool ok = impl_->Init();
    if (!ok) Debug::LogError(impl_->error);
    return ok;
}
void UiRenderer::Draw(Scene& scene, int fbWidth, int fbHeight) { impl_->Draw(scene, fbWidth, fbHeight); }
// Repeated calls return early. Unlike the destructor, this does not check for a current GL
// context, so the caller must have one.
void UiRenderer::Shutdown() { impl_->Shutdown(); }
bool UiRenderer::initialized() const { return impl_->ready; }
// Empty until an Init fails, and again once one succeeds.
const std::string& UiRenderer::error() const { return impl_->error; }
bool UiRenderer::usingFallbackFont() const { return impl_->fonts.usingFallback(); }

}  // namespace ph
