/*
 * Answers one text question about a scene with one line of JSON. AnswerProbe splits the question
 * into a kind and an argument and hands them to a helper that looks up a UI rect, a tagged object
 * or the navmesh. Failures go through NotFound, so the caller tests "found" first. In the browser
 * build, ph_probe puts the page's questions to the scene last given to AttachPageProbe.
 */
#include "platform/probe/page_probe.h"

#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/nav_query_table.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cstdio>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ph {
namespace {

// Builds a JSON string literal, quotes included. Bytes from 0x20 up, UTF-8 among them, pass
// through unchanged apart from the quote and the backslash.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The escape takes six characters and a terminator, so eight bytes are enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string NotFound(const std::string& why) { return "{\"found\":false,\"error\":" + Quoted(why) + "}"; }

std::string Number(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", f);
    return buf;
}

// Matches whole path segments only: "Canvas/Mode1/Attack" ends with "Mode1/Attack", but
// "Canvas/OldMode1/Attack" does not, since the character before the suffix must be a slash.
bool EndsWithPath(const std::string& path, const std::string& suffix) {
    if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

// Depth first, in the scene's order: the first active object with a rect whose path matches.
RectTransform* FindRect(GameObject& object, const std::string& path, const std::string& suffix) {
    // An inactive object ends the search of its whole subtree.
    if (!object.activeInHierarchy()) return nullptr;
    if (auto* rect = object.GetComponent<RectTransform>(); rect && EndsWithPath(path, suffix)) return rect;
    for (Transform* child : object.transform().children())
        if (RectTransform* r = FindRect(child->gameObject(), path + "/" + child->gameObject().name(), suffix))
            return r;
    return nullptr;
}

std::string AnswerUi(Scene& scene, const std::string& suffix) {
    for (GameObject* root : scene.roots())
        if (RectTransform* rect = FindRect(*root, root->name(), suffix)) {
            const auto corners = rect->worldCorners();
            // Starting from one corner and widening over them all gives the upright bounding box,
            // whatever the corners' order or the rect's rotation.
            float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
            for (const Vec3& c : corners) {
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
            }
            return "{\"found\":true,\"x0\":" + Number(x0) + ",\"y0\":" + Number(y0) +
                   ",\"x1\":" + Number(x1) + ",\"y1\":" + Number(y1) + "}";
        }
    return NotFound("no active UI object at " + suffix);
}

std::string AnswerObject(Scene& scene, const std::string& tag) {
    GameObject* object = scene.FindWithTag(tag);
    if (!object) return NotFound("no active object tagged " + tag);
    const Vec3 p = object->transform().position();
    // Stays empty when there is no animator, so the "state" key is present either way.
    std::string state;
    if (Animator* animator = object->GetComponentInChildren<Animator>())
        state = animator->GetCurrentState(0).name;
    return "{\"found\":true,\"name\":" + Quoted(object->name()) + ",\"x\":" + Number(p.x) +
           ",\"y\":" + Number(p.y) + ",\"z\":" + Number(p.z) + ",\"state\":" + Quoted(state) + "}";
}

std::string AnswerNav(Scene& scene, const std::string& queries) {
    NavMesh* mesh = SceneNavMesh(scene);
    if (!mesh) return NotFound("the scene has no navmesh");
    return "{\"found\":true,\"answers\":" + Quoted(RunNavQueries(*mesh, queries)) + "}";
}

}  // namespace

std::string AnswerProbe(Scene& scene, const std::string& question) {
    const size_t end = question.find_first_of(" \n");
    const std::string kind = question.substr(0, end);
    // Without a separator the argument is empty; npos + 1 would wrap to 0 and repeat the whole
    // question.
    const std::string rest = end == std::string::npos ? "" : question.substr(end + 1);
    if (kind == "ui" && !rest.empty()) return AnswerUi(scene, rest);
    if (kind == "object" && !rest.empty()) return AnswerObject(scene, rest);
    // Unlike the other kinds, nav accepts an empty argument and passes it on.
    if (kind == "nav") return AnswerNav(scene, rest);
    return NotFound("not a question: " + question.substr(0, 80));
}

#ifdef __EMSCRIPTEN__
namespace {
// Not owned; null until a scene is attached.
Scene* g_pageScene = nullptr;
}  // namespace

void AttachPageProbe(Scene& scene) { g_pageScene = &scene; }
#else
void AttachPageProbe(Scene&) {}
#endif

}  // namespace ph

#ifdef __EMSCRIPTEN__
// The page's call: the answer stays valid until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ph_probe(const char* question) {
    // Static, so the characters outlive the return; the next call overwrites them.
    static std::string answer;
    // A null question is treated as an empty one and gets the "not a question" error.
    answer = ph::g_pageScene ? ph::AnswerProbe(*ph::g_pageScene, question ? question : "")
                             : std::string("{\"found\":false,\"error\":\"no scene yet\"}");
    return answer.c_str();
}
#endif
