#pragma once
// Builds scenes and templates from JSON content.
//
// Scene file:   { "name": "Sandbox", "objects": [ <object>, ... ] }
// Template file: one <object> (the template's root).
// <object>:
//   { "name": "Table", "tag": "Untagged", "active": true,
//     "position": [x,y,z], "rotation": [pitch,yaw,roll] (degrees), "scale": [x,y,z] or s,
//     "keepAcrossLoads": false,
//     "components": [ { "type": "BoxCollider", "size": [1,0.8,2] }, ... ],
//     "children": [ <object>, ... ] }
// or a template instance, whose keys override the template root's:
//   { "template": "Humans/Man", "name": "Man", "position": [...],
//     "components": [...],                    // added to the instance root
//     "children": [...],                      // added under the instance root
//     "overrides": [ { "path": "Body/Head", "active": false, "tag": "Human",
//                      "position": [...], "component": "Animator", "fields": { ... } } ] }
// Component fields are set by their registered names. Object references are path strings: inside a
// template relative to the template's root ("" or "." is the root itself), in a scene from the scene's
// roots; a leading "/" always means the scene's roots. Template fields take a template name.
// Any error stops the load with one message naming the file, the JSON path and what was expected;
// nothing of a failed load is ever born.

#include "platform/scene/reflection.h"
#include "platform/scene/scene.h"
#include "platform/scene/status.h"

#include <memory>
#include <string>

namespace ph {

class SceneLoader {
public:
    explicit SceneLoader(const TypeRegistry& registry = TypeRegistry::Global()) : registry_(registry) {}

    // Builds the scene file's objects unborn into target (a staging scene); on failure target is left
    // as it was.
    Status LoadFile(const std::string& path, Scene& target) const;
    Status LoadText(const std::string& text, const std::string& fileLabel, Scene& target) const;

    // Loads the current scene synchronously: old objects (but keepers) destroyed, new ones born.
    static Status LoadAndSwitch(const std::string& nameOrPath, Scene& live,
                                const TypeRegistry& registry = TypeRegistry::Global());

private:
    const TypeRegistry& registry_;
};

// Templates by name from content/templates, parsed and checked once, then cached (thread-safe).
class TemplateLibrary {
public:
    static TemplateLibrary& Global();
    // Fails, naming the file, when the template is missing or broken.
    Result<TemplateRef> Get(const std::string& name, const TypeRegistry& registry = TypeRegistry::Global());
    // A template from text (tests and tools); not cached.
    static Result<TemplateRef> FromText(const std::string& name, const std::string& text,
                                        const TypeRegistry& registry = TypeRegistry::Global());
    void Clear();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    TemplateLibrary();
};

}  // namespace ph
