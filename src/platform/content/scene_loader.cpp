/*
 * Turns JSON scene and template documents into game objects. A document is parsed, then a Builder
 * walks it recursively, creating objects and writing component fields through the type registry.
 * References between objects and component checks are queued during the walk and settled once the
 * document's objects exist, references first. A template instance starts a nested Builder with its
 * own file label and queues, while thread-local state carries the template chain and object depth
 * across them. Switching scenes touches the live one only after a staging scene has loaded and
 * passed its load steps.
 */
#include "platform/content/scene_loader.h"

#include "platform/content/content_file.h"
#include "platform/content/content_paths.h"
#include "platform/content/load_steps.h"
#include "platform/scene/debug_log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace ph {
namespace {

using json = nlohmann::json;

// The wording fits after "got " in an error. Integers and other numbers are told apart because an
// Int field refuses 2.0, which parses as a float, and the message has to show why.
std::string TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Objects nest at most this deep, counted through template instances; the deepest authored chain
// (a scene, the house, its rooms and their furniture) is far below it. The builder recurses per
// level, so this also bounds its stack.
constexpr int kMaxObjectDepth = 96;
// Templates instancing templates, at most this deep.
constexpr int kMaxTemplateNesting = 16;

// What the current thread is building: the chain of templates (to catch cycles) and how deep the
// objects nest. Loads run on the main thread and the loader thread at once, each with its own.
struct BuildState {
    // Outermost first. BuildChecked pushes and pops the names, so the list spans nested builders.
    std::vector<std::string> templates;
    int depth = 0;
};
thread_local BuildState t_build;

std::string Chain(const std::vector<std::string>& names, const std::string& last) {
    std::string out;
    for (const std::string& n : names) out += Quote(n) + " -> ";
    return out + Quote(last);
}

// Needs an integer value. The parser stores non-negative numbers as unsigned, and these are
// compared unsigned: read as signed, 18446744073709551615 would turn into -1 and pass.
bool IntFits(const json& v) {
    if (v.is_number_unsigned()) return v.get<json::number_unsigned_t>() <= static_cast<uint64_t>(INT_MAX);
    const auto n = v.get<json::number_integer_t>();
    return n >= INT_MIN && n <= INT_MAX;
}

// Declared ahead because the recursion runs both ways: BuildObject calls this for an instance, and
// building a template calls BuildObject for its root.
GameObject* BuildTemplate(const Blueprint& blueprint, Scene& scene, Transform* parent, std::string* error);

// A component check put off until the document's references are bound. jsonPath remembers where
// the component was written, since the walk has moved on by the time the check fails.
struct PendingCheck {
    const ComponentType* type;
    const Component* component;
    std::string jsonPath;
};

// An object reference waiting for its target. The path is the target as authored, jsonPath is
// where it was written, and bindRef of the type stores the found object through data.
struct PendingRef {
    const FieldType* type;
    void* data;
    std::string path;
    std::string jsonPath;
};

// One document being built: a scene file or one template.
class Builder {
public:
    Builder(const TypeRegistry& registry, Scene& scene, std::string file)
        : registry_(registry), scene_(scene), file_(std::move(file)) {}

    const std::string& error() const { return error_; }

    GameObject* BuildObject(const json& j, Transform* parent, const std::string& at);
    bool ResolveRefs(GameObject* docRoot);
    // Runs the checks of the components this document set fields on; after ResolveRefs.
    bool RunChecks();
    // Keeps the first error only, the one closest to the cause. It returns false in every case, so
    // a failed test can record and return in one statement. An empty location is written as "$".
    bool Fail(const std::string& at, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": at " + (at.empty() ? "$" : at) + ": " + what;
        return false;
    }

private:
    bool ApplyObjectKeys(GameObject& o, const json& j, const std::string& at, bool isInstance);
    bool ApplyTransform(GameObject& o, const json& j, const std::string& at);
    bool AddComponents(GameObject& o, const json& list, const std::string& at);
    bool SetFields(const StructInfo& info, void* owner, const json& fields, const std::string& at,
                   const std::unordered_set<std::string>& skip);
    bool Decode(const FieldType& t, void* data, const json& v, const std::string& at);
    bool ApplyOverride(GameObject& root, const json& o, const std::string& at);
    bool ReadVec(const json& v, int minN, int maxN, float* out, const std::string& at, const char* what);

    // Held by reference, as a builder lives only within one BuildChecked or BuildScene call.
    const TypeRegistry& registry_;
    Scene& scene_;
    std::string file_;
    std::string error_;
    std::vector<PendingRef> refs_;
    std::vector<PendingCheck> checks_;
};

// Fills out from the front and leaves entries beyond the array's length alone, so a caller can
// preset defaults. On failure some entries may already be written.
bool Builder::ReadVec(const json& v, int minN, int maxN, float* out, const std::string& at,
                      const char* what) {
    if (!v.is_array() || static_cast<int>(v.size()) < minN || static_cast<int>(v.size()) > maxN)
        return Fail(at, std::string("expected ") + what + ", got " + TypeName(v));
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number())
            return Fail(at + "[" + std::to_string(i) + "]", "expected a number, got " + TypeName(v[i]));
        out[i] = v[i].get<float>();
        // A number such as 1e39 is finite as a double but becomes infinity when narrowed to float.
        if (!std::isfinite(out[i]))
            return Fail(at + "[" + std::to_string(i) + "]",
                        "number out of range for a float: " + v[i].dump());
    }
    return true;
}

// Writes one JSON value to the memory at data, whose C++ type must be the one t.kind stands for,
// since the casts rely on it. Lists and structs recurse with a longer path. A failure can leave
// the field half-written; that is acceptable because BuildObject then destroys the object being
// built, and its parents do the same on the way up.
bool Builder::Decode(const FieldType& t, void* data, const json& v, const std::string& at) {
    switch (t.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return Fail(at, "expected a bool, got " + TypeName(v));
            *static_cast<bool*>(data) = v.get<bool>();
            return true;
        case FieldKind::Int:
            if (!v.is_number_integer()) return Fail(at, "expected an integer, got " + TypeName(v));
            if (!IntFits(v)) return Fail(at, "integer out of range: " + v.dump());
            *static_cast<int*>(data) = v.get<int>();
            return true;
        case FieldKind::Float:
            if (!v.is_number()) return Fail(at, "expected a number, got " + TypeName(v));
            *static_cast<float*>(data) = v.get<float>();
            if (!std::isfinite(*static_cast<float*>(data)))
                return Fail(at, "number out of range for a float: " + v.dump());
            return true;
        case FieldKind::String:
            if (!v.is_string()) return Fail(at, "expected a string, got " + TypeName(v));
            *static_cast<std::string*>(data) = v.get<std::string>();
            return true;
        case FieldKind::Vec2:
            // The vector is filled in place from the address of its first component, which relies
            // on its floats lying next to each other.
            return ReadVec(v, 2, 2, &(*static_cast<Vec2*>(data))[0], at, "[x, y]");
        case FieldKind::Vec3:
            return ReadVec(v, 3, 3, &(*static_cast<Vec3*>(data))[0], at, "[x, y, z]");
        case FieldKind::Vec4: {
            // The fourth value is preset because ReadVec leaves it alone for a three-number
            // colour: [1, 0, 0] becomes (1, 0, 0, 1).
            float c[4] = {0, 0, 0, 1};
            if (!ReadVec(v, 3, 4, c, at, "[r, g, b] or [r, g, b, a]")) return false;
            *static_cast<Vec4*>(data) = Vec4(c[0], c[1], c[2], c[3]);
            return true;
        }
        case FieldKind::Quat: {
            float e[3];
            if (!ReadVec(v, 3, 3, e, at, "[pitch, yaw, roll] in degrees")) return false;
            *static_cast<Quat*>(data) = QuatFromEuler({e[0], e[1], e[2]});
            return true;
        }
        case FieldKind::ObjectRef:
            // Null needs no lookup, so it is bound at once instead of being queued.
            if (v.is_null()) return t.bindRef(data, nullptr);
            if (!v.is_string())
                return Fail(at, "expected an object path (string) or null, got " + TypeName(v));
            // The target may come later in the document and not exist yet, so only its path is
            // noted here; ResolveRefs does the binding.
            refs_.push_back({&t, data, v.get<std::string>(), at});
            return true;
        case FieldKind::TemplateRef: {
            auto* ref = static_cast<TemplateRef*>(data);
            if (v.is_null()) {
                ref->reset();
                return true;
            }
            if (!v.is_string())
                return Fail(at, "expected a template name (string) or null, got " + TypeName(v));
            // Fetches the template without placing an instance in this scene. One that is not
            // cached yet is read and test-built inside this call, so a broken template fails the
            // document that names it.
            Result<TemplateRef> got = TemplateLibrary::Global().Get(v.get<std::string>(), registry_);
            if (!got.ok()) return Fail(at, "template " + Quote(v.get<std::string>()) + ": " + got.message());
            *ref = *got;
            return true;
        }
        case FieldKind::List: {
            if (!v.is_array()) return Fail(at, "expected an array, got " + TypeName(v));
            // Size first, then fill: element pointers must stay valid for pending references.
            t.listResize(data, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                if (!Decode(*t.element, t.listAt(data, i), v[i], at + "[" + std::to_string(i) + "]"))
                    return false;
            return true;
        }
        case FieldKind::Struct:
            if (!v.is_object()) return Fail(at, "expected an object, got " + TypeName(v));
            return SetFields(*t.structInfo, data, v, at, {});
    }
    // Every case above returns, so only a kind the switch does not list gets here.
    return Fail(at, "unsupported field kind");
}

// Fields the JSON leaves out keep their present value: the component's default for a new one, the
// template's value in an override. The same holds inside structs, so {"a": {"x": 1}} changes only
// x of a. A list is resized to the JSON array instead of merged. Keys in skip are handled by the
// caller; an unknown key is an error, so a misspelling cannot pass unnoticed.
bool Builder::SetFields(const StructInfo& info, void* owner, const json& fields, const std::string& at,
                        const std::unordered_set<std::string>& skip) {
    for (auto& [key, value] : fields.items()) {
        if (skip.count(key)) continue;
        const FieldInfo* f = info.Find(key);
        if (!f) return Fail(at + "." + key, "unknown field " + Quote(key) + " of " + info.name);
        if (!Decode(f->type, f->access(owner), value, at + "." + key)) return false;
    }
    return true;
}

bool Builder::AddComponents(GameObject& o, const json& list, const std::string& at) {
    if (!list.is_array()) return Fail(at, "expected an array of components, got " + TypeName(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const std::string cat = at + "[" + std::to_string(i) + "]";
        if (!c.is_object()) return Fail(cat, "expected a component object, got " + TypeName(c));
        if (!c.contains("type") || !c["type"].is_string())
            return Fail(cat + ".type", "expected a component type name");
        const std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = registry_.Find(typeName);
        if (!type) return Fail(cat + ".type", "unknown component type " + Quote(typeName));
        // Added before its fields are read, because SetFields writes into the live component. If a
        // field then fails, the component goes when BuildObject destroys the object.
        Component* component = type->addTo(o);
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                return Fail(cat + ".enabled", "expected a bool, got " + TypeName(c["enabled"]));
            component->SetEnabled(c["enabled"].get<bool>());
        }
        // Only these two keys are exempt from the field lookup. A "comment" key, which objects and
        // overrides accept, is an unknown field here unless the component has one.
        if (!SetFields(type->fields, component, c, cat, {"type", "enabled"})) return false;
        // Queued, not run, because the component's object references are still unbound and
        // overrides may yet change its values.
        if (type->check) checks_.push_back({type, component, cat});
    }
    return true;
}

// A check sees the component after all edits of this document, so two overrides whose values are
// valid only together both pass. A component whose fields are set by two overrides is checked
// twice.
bool Builder::RunChecks() {
    for (const PendingCheck& c : checks_)
        if (Status s = c.type->check(*c.component); !s.ok()) return Fail(c.jsonPath, s.message());
    checks_.clear();
    return true;
}

// Keys that are missing leave the transform as it is, so an instance or override that gives only a
// position keeps the template's rotation and scale.
bool Builder::ApplyTransform(GameObject& o, const json& j, const std::string& at) {
    Transform& t = o.transform();
    float v[3];
    if (j.contains("position")) {
        if (!ReadVec(j["position"], 3, 3, v, at + ".position", "[x, y, z]")) return false;
        t.SetLocalPosition({v[0], v[1], v[2]});
    }
    if (j.contains("rotation")) {
        if (!ReadVec(j["rotation"], 3, 3, v, at + ".rotation", "[pitch, yaw, roll] in degrees")) return false;
        t.SetLocalRotation(QuatFromEuler({v[0], v[1], v[2]}));
    }
    if (j.contains("scale")) {
        const json& s = j["scale"];
        // A single number scales evenly: 2 becomes (2, 2, 2). It is range-checked here because it
        // does not pass through ReadVec.
        if (s.is_number()) {
            const float k = s.get<float>();
            if (!std::isfinite(k)) return Fail(at + ".scale", "number out of range for a float: " + s.dump());
            t.SetLocalScale(Vec3(k));
        } else {
            if (!ReadVec(s, 3, 3, v, at + ".scale", "[x, y, z] or a number")) return false;
            t.SetLocalScale({v[0], v[1], v[2]});
        }
    }
    return true;
}

// Applies the keys shared by plain objects, template instances and overrides. On an instance the
// object already has the template's content, so "components" and "children" add to it and the
// other keys replace values. Overrides come last, after the children, so their paths can also
// reach children added by this same JSON.
bool Builder::ApplyObjectKeys(GameObject& o, const json& j, const std::string& at, bool isInstance) {
    // Keys are vetted before any is applied. "template" is listed although BuildObject has already
    // acted on it, and "comment" is accepted and ignored.
    static const std::unordered_set<std::string> kKeys = {
        "name",       "tag",      "active",   "position",  "rotation", "scale", "keepAcrossLoads",
        "components", "children", "template", "overrides", "comment"};
    for (auto& [key, value] : j.items()) {
        if (!kKeys.count(key)) return Fail(at + "." + key, "unknown object key " + Quote(key));
        if (!isInstance && (key == "overrides")) return Fail(at + "." + key, "overrides need a \"template\"");
    }
    if (j.contains("name")) {
        if (!j["name"].is_string())
            return Fail(at + ".name", "expected a string, got " + TypeName(j["name"]));
        o.SetName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return Fail(at + ".tag", "expected a string, got " + TypeName(j["tag"]));
        o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean())
            return Fail(at + ".active", "expected a bool, got " + TypeName(j["active"]));
        o.SetActive(j["active"].get<bool>());
    }
    if (j.contains("keepAcrossLoads")) {
        if (!j["keepAcrossLoads"].is_boolean())
            return Fail(at + ".keepAcrossLoads", "expected a bool, got " + TypeName(j["keepAcrossLoads"]));
        // Only true has an effect: false on an instance does not take back a true set by its
        // template.
        if (j["keepAcrossLoads"].get<bool>()) scene_.DontDestroyOnLoad(&o);
    }
    if (!ApplyTransform(o, j, at)) return false;
    if (j.contains("components") && !AddComponents(o, j["components"], at + ".components")) return false;
    if (j.contains("children")) {
        const json& kids = j["children"];
        if (!kids.is_array()) return Fail(at + ".children", "expected an array, got " + TypeName(kids));
        for (size_t i = 0; i < kids.size(); ++i)
            if (!BuildObject(kids[i], &o.transform(), at + ".children[" + std::to_string(i) + "]"))
                return false;
    }
    // Applied in list order, so when two entries set the same field the later one wins.
    if (j.contains("overrides")) {
        const json& list = j["overrides"];
        if (!list.is_array()) return Fail(at + ".overrides", "expected an array, got " + TypeName(list));
        for (size_t i = 0; i < list.size(); ++i)
            if (!ApplyOverride(o, list[i], at + ".overrides[" + std::to_string(i) + "]")) return false;
    }
    return true;
}

// Edits one object inside a built template instance. The path is relative to the instance's root;
// a missing or empty path, or ".", means the root itself. Plain keys are applied before
// "component" is looked up, so one entry can add a component through "components" and then set its
// fields.
bool Builder::ApplyOverride(GameObject& root, const json& ov, const std::string& at) {
    if (!ov.is_object()) return Fail(at, "expected an override object, got " + TypeName(ov));
    static const std::unordered_set<std::string> kKeys = {"path",     "name",       "tag",    "active",
                                                          "position", "rotation",   "scale",  "component",
                                                          "fields",   "components", "comment"};
    for (auto& [key, value] : ov.items())
        if (!kKeys.count(key)) return Fail(at + "." + key, "unknown override key " + Quote(key));
    if (ov.contains("path") && !ov["path"].is_string())
        return Fail(at + ".path", "expected an object path (string), got " + TypeName(ov["path"]));
    const std::string path = ov.contains("path") ? ov["path"].get<std::string>() : "";
    GameObject* target = &root;
    if (!path.empty() && path != ".") {
        Transform* t = root.transform().Find(path);
        if (!t)
            return Fail(at + ".path",
                        "no object " + Quote(path) + " in template instance " + Quote(root.name()));
        target = &t->gameObject();
    }
    // Only the keys that plain objects also have are copied over, because ApplyObjectKeys would
    // refuse "path", "component" and "fields" as unknown. The override's own location is passed
    // along, so errors still point at the key the author wrote.
    json objectKeys = json::object();
    for (const char* key : {"name", "tag", "active", "position", "rotation", "scale", "components"})
        if (ov.contains(key)) objectKeys[key] = ov[key];
    if (!ApplyObjectKeys(*target, objectKeys, at, false)) return false;
    if (ov.contains("fields") && !ov.contains("component"))
        return Fail(at + ".fields", "fields need a \"component\" type name");
    if (ov.contains("component")) {
        if (!ov["component"].is_string()) return Fail(at + ".component", "expected a component type name");
        const std::string typeName = ov["component"].get<std::string>();
        const ComponentType* type = registry_.Find(typeName);
        if (!type) return Fail(at + ".component", "unknown component type " + Quote(typeName));
        // The first match in the object's component list is taken, so where it has two of the same
        // type the second cannot be addressed.
        Component* found = nullptr;
        for (auto& c : target->components())
            if (type->isInstance(c.get())) {
                found = c.get();
                break;
            }
        if (!found) return Fail(at + ".component", Quote(target->name()) + " has no " + typeName);
        // Without "fields" the entry changes nothing on the component, but it still fails if the
        // component is absent.
        if (ov.contains("fields")) {
            if (!ov["fields"].is_object())
                return Fail(at + ".fields", "expected an object, got " + TypeName(ov["fields"]));
            if (!SetFields(type->fields, found, ov["fields"], at + ".fields", {})) return false;
            // The template ran its own check before these values were written, so the component
            // has to be checked again.
            if (type->check) checks_.push_back({type, found, at + ".fields"});
        }
    }
    return true;
}

// Creates one object and everything below it, or returns null with the error recorded. With a
// "template" key the object comes from a nested builder and this JSON's keys are applied on top.
// References written in those keys go into this builder's queue, so they are resolved from this
// document's root, not from the template's.
GameObject* Builder::BuildObject(const json& j, Transform* parent, const std::string& at) {
    if (!j.is_object()) {
        Fail(at, "expected an object, got " + TypeName(j));
        return nullptr;
    }
    // The count runs on through nested builders on this thread: with 96 objects open, the next
    // level is refused. A template instance takes two levels, one for the object naming the
    // template and one for the template's own root.
    if (t_build.depth >= kMaxObjectDepth) {
        Fail(at, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // Lowers the depth again on each return and also when a JSON exception unwinds, so a failed
    // load cannot eat into the limit of later loads on this thread.
    struct Deeper {
        Deeper() { ++t_build.depth; }
        ~Deeper() { --t_build.depth; }
    } deeper;
    GameObject* o = nullptr;
    const bool isInstance = j.contains("template");
    if (isInstance) {
        if (!j["template"].is_string()) {
            Fail(at + ".template", "expected a template name, got " + TypeName(j["template"]));
            return nullptr;
        }
        const std::string name = j["template"].get<std::string>();
        const std::vector<std::string>& chain = t_build.templates;
        // Tested before Get, so a cycle ends here instead of starting another build. The chain
        // holds only templates still being built, so using one twice side by side is no cycle. If
        // a instances b and b instances a, the error reads 'a' -> 'b' -> 'a'.
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            Fail(at + ".template", "template cycle: " + Chain(chain, name));
            return nullptr;
        }
        // With 16 templates already open, a seventeenth is refused.
        if (static_cast<int>(chain.size()) >= kMaxTemplateNesting) {
            Fail(at + ".template", "templates nested deeper than " + std::to_string(kMaxTemplateNesting) +
                                       ": " + Chain(chain, name));
            return nullptr;
        }
        Result<TemplateRef> got = TemplateLibrary::Global().Get(name, registry_);
        if (!got.ok()) {
            Fail(at + ".template", "template " + Quote(name) + ": " + got.message());
            return nullptr;
        }
        std::string err;
        // A JSON template comes back complete, its own references bound and its checks passed, so
        // the keys applied below edit a finished object.
        o = BuildTemplate(**got, scene_, parent, &err);
        if (!o) {
            Fail(at + ".template", "template " + Quote(name) + ": " + err);
            return nullptr;
        }
    } else {
        // BuildChecked recognises a template root without a name by this default, so the two
        // strings must stay the same.
        o = scene_.CreateObject("GameObject", parent);
    }
    if (!ApplyObjectKeys(*o, j, at, isInstance)) {
        scene_.DestroyImmediate(o);  // unborn: no hooks run, nothing half-built stays behind
        return nullptr;
    }
    return o;
}

// Binds the queued references once the document's objects all exist. With a docRoot (a template),
// a relative path starts at that root, and "." or an empty path is the root itself. Without one (a
// scene file), or with a leading slash, the whole scene is searched: "/House/Door" is looked up as
// "House/Door".
bool Builder::ResolveRefs(GameObject* docRoot) {
    for (const PendingRef& r : refs_) {
        GameObject* target = nullptr;
        if (docRoot && !r.path.starts_with("/")) {
            if (r.path.empty() || r.path == ".") {
                target = docRoot;
            } else if (Transform* t = docRoot->transform().Find(r.path)) {
                target = &t->gameObject();
            }
        } else {
            target = scene_.FindByPath(r.path.starts_with("/") ? r.path.substr(1) : r.path);
        }
        if (!target) return Fail(r.jsonPath, "no object at path " + Quote(r.path));
        if (!r.type->bindRef(r.data, target))
            return Fail(r.jsonPath, "object " + Quote(r.path) + " has no component of the referenced type");
    }
    refs_.clear();
    return true;
}

// A template: parsed JSON of one object, built on demand.
class JsonTemplate final : public Blueprint {
public:
    JsonTemplate(std::string name, std::string file, json root, const TypeRegistry& registry)
        : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)), registry_(registry) {}
    const std::string& name() const override { return name_; }

    // The signature has no room for an error, so a failure is logged here and the caller gets
    // null. Code that wants the message calls BuildChecked.
    GameObject* Build(Scene& scene, Transform* parent) const override {
        std::string error;
        GameObject* o = BuildChecked(scene, parent, &error);
        if (!o) Debug::LogError(error);
        return o;
    }

    // Each call walks the stored JSON with a new Builder, so instances share no pending
    // references. It returns the finished object, or null with error set.
    GameObject* BuildChecked(Scene& scene, Transform* parent, std::string* error) const {
        // The name goes on the chain before building starts, so an instance of this template
        // anywhere below is seen as a cycle.
        t_build.templates.push_back(name_);
        struct Pop {
            ~Pop() { t_build.templates.pop_back(); }
        } pop;
        Builder builder(registry_, scene, file_);
        GameObject* o = nullptr;
        try {
            o = builder.BuildObject(root_, parent, "$");
            // A root without a name takes the template's; one explicitly named "GameObject" is
            // renamed as well.
            if (o && !o->name().empty() && o->name() == "GameObject") o->SetName(name_);
            // References come before checks, because a check may read the objects they point to.
            if (o && builder.ResolveRefs(o) && builder.RunChecks()) return o;
            *error = builder.error();
        } catch (const json::exception& e) {
            // A check the builder lacks: still an error naming the file.
            *error = file_ + ": unexpected content: " + e.what();
        }
        // Covers a reference or check that failed after the object was built. When BuildObject
        // itself returns null, it has already destroyed its object.
        if (o) scene.DestroyImmediate(o);
        return nullptr;
    }

private:
    std::string name_, file_;
    json root_;
    // Kept for the template's whole life, so the registry must outlive every template made with
    // it, cached ones included.
    const TypeRegistry& registry_;
};

// Templates made from JSON can say what went wrong and where. Any other Blueprint offers only
// Build, so a null from it becomes a general message.
GameObject* BuildTemplate(const Blueprint& blueprint, Scene& scene, Transform* parent, std::string* error) {
    if (const auto* authored = dynamic_cast<const JsonTemplate*>(&blueprint))
        return authored->BuildChecked(scene, parent, error);
    GameObject* o = blueprint.Build(scene, parent);
    if (!o) *error = "failed to build";
    return o;
}

// The objects of a parsed scene file, unborn, into target; on failure nothing of them stays.
Status BuildScene(const TypeRegistry& registry, const json& doc, const std::string& fileLabel,
                  Scene& target) {
    Builder builder(registry, target, fileLabel);
    std::vector<GameObject*> built;
    // Destroys the roots finished so far, newest first, and returns the builder's error, so Fail
    // or a failing builder call must come before it. The root that failed is not in the list;
    // BuildObject has removed it.
    auto discard = [&] {
        for (auto it = built.rbegin(); it != built.rend(); ++it) target.DestroyImmediate(*it);
        return Status::Error(builder.error());
    };
    if (!doc.is_object()) {
        builder.Fail("$", "expected a scene object with \"objects\", got " + TypeName(doc));
        return discard();
    }
    for (auto& [key, value] : doc.items())
        if (key != "name" && key != "objects" && key != "comment") {
            builder.Fail("$." + key, "unknown scene key " + Quote(key));
            return discard();
        }
    if (doc.contains("name")) {
        if (!doc["name"].is_string()) {
            builder.Fail("$.name", "expected a string, got " + TypeName(doc["name"]));
            return discard();
        }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        builder.Fail("$.objects", "expected an array of objects");
        return discard();
    }
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = builder.BuildObject(objects[i], nullptr, "$.objects[" + std::to_string(i) + "]");
        if (!o) return discard();
        built.push_back(o);
    }
    // References wait for the last root, so an object may point at one further down the file. A
    // null docRoot makes the paths start at the scene.
    if (!builder.ResolveRefs(nullptr) || !builder.RunChecks()) return discard();
    // Only now, so a failed load leaves the target as it was.
    if (doc.contains("name")) target.SetName(doc["name"].get<std::string>());
    return {};
}

}  // namespace

// ---- Templates --------------------------------------------------------------------------------

struct TemplateLibrary::Impl {
    // Recursive, because Get stays locked while it test-builds a template, and that build calls
    // Get again for templates it instances or names in fields.
    std::recursive_mutex mutex;
    // Keyed by name alone: a hit returns the template with the registry it was first loaded with,
    // whatever registry the later call passes.
    std::unordered_map<std::string, TemplateRef> cache;
};

TemplateLibrary::TemplateLibrary() : impl_(std::make_shared<Impl>()) {}

TemplateLibrary& TemplateLibrary::Global() {
    static TemplateLibrary library;
    return library;
}

// References already handed out keep their templates alive; the next Get of a name reads its file
// again.
void TemplateLibrary::Clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->cache.clear();
}

// The name also serves as the file label in errors. The template is not put in the cache, so a
// "template" key with this name does not find it.
Result<TemplateRef> TemplateLibrary::FromText(const std::string& name, const std::string& text,
                                              const TypeRegistry& registry) {
    Result<json> root = content::ParseJson(text, name);
    if (!root.ok()) return root.status();
    auto tmpl = std::make_shared<JsonTemplate>(name, name, std::move(*root), registry);
    // Check it once by building it into a throwaway scene: a broken template fails here, not mid-game.
    Scene scratch;
    std::string err;
    if (!tmpl->BuildChecked(scratch, nullptr, &err)) return Status::Error(err);
    return TemplateRef(tmpl);
}

Result<TemplateRef> TemplateLibrary::Get(const std::string& name, const TypeRegistry& registry) {
    // Held through reading and checking, so another loading thread waits instead of receiving the
    // template that is cached below before its check.
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->cache.find(name); it != impl_->cache.end()) return it->second;
    const std::string path = ContentPaths::TemplatePath(name);
    Result<std::string> text = content::ReadFile(path);
    if (!text.ok()) return Status::Error("no template file: " + text.message());
    Result<json> root = content::ParseJson(*text, path);
    if (!root.ok()) return root.status();
    auto tmpl = std::make_shared<JsonTemplate>(name, path, std::move(*root), registry);
    // Cached before the check so templates that name themselves in a field resolve; one that
    // instances itself is caught by the build chain.
    impl_->cache[name] = tmpl;
    Scene scratch;
    std::string err;
    if (!tmpl->BuildChecked(scratch, nullptr, &err)) {
        // Failures are not remembered, so a later Get of this name reads the file again.
        impl_->cache.erase(name);
        return Status::Error(err);
    }
    return TemplateRef(tmpl);
}

// ---- Scenes -----------------------------------------------------------------------------------

Status SceneLoader::LoadFile(const std::string& path, Scene& target) const {
    // The path is used as given; turning a scene name into a path is left to the caller, as
    // LoadAndSwitch does.
    Result<std::string> text = content::ReadFile(path);
    if (!text.ok()) return Status::Error(text.message());
    return LoadText(*text, path, target);
}

Status SceneLoader::LoadText(const std::string& text, const std::string& fileLabel, Scene& target) const {
    Result<json> parsed = content::ParseJson(text, fileLabel);
    if (!parsed.ok()) return parsed.status();
    // An exception skips BuildScene's own cleanup. Comparing with this copy tells roots added by
    // the failed load, which are destroyed, from those target already had, which stay.
    const std::vector<GameObject*> before = target.roots();
    try {
        return BuildScene(registry_, *parsed, fileLabel, target);
    } catch (const json::exception& e) {
        // A check the builder lacks: still a load error naming the file, with nothing left behind.
        for (GameObject* root : std::vector<GameObject*>(target.roots()))
            if (std::find(before.begin(), before.end(), root) == before.end()) target.DestroyImmediate(root);
        return Status::Error(fileLabel + ": unexpected content: " + e.what());
    }
}

Status SceneLoader::LoadAndSwitch(const std::string& nameOrPath, Scene& live, const TypeRegistry& registry) {
    // Loading and load steps work on this separate scene, so each early return below leaves the
    // live scene untouched.
    Scene staging;
    const std::string path = ContentPaths::ScenePath(nameOrPath);
    Status result = SceneLoader(registry).LoadFile(path, staging);
    if (!result.ok()) return result;
    // A step's error (the navmesh bake) says what failed; this says in which scene.
    if (result = LoadSteps::RunAll(staging, [](float) {}); !result.ok())
        return Status::Error(path + ": " + result.message());
    // No error is returned from here on. The live scene is cleared before it adopts the new
    // content, so the clearing cannot reach the new objects.
    live.Clear(true);
    live.SetName(staging.name());
    live.Adopt(staging);
    return result;
}

}  // namespace ph
