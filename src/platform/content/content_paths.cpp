/*
 * Builds scene and template file paths below one process-wide root, which SetRoot replaces for
 * later calls.
 */
#include "platform/content/content_paths.h"

namespace ph::ContentPaths {
namespace {
std::string& RootStorage() {
    static std::string root = PESTHOUSE_CONTENT_DIR;
    return root;
}
bool LooksLikePath(const std::string& s) {
    // The size test keeps a bare ".json" a name, so it is looked up below scenes/.
    return s.find('/') != std::string::npos || (s.size() > 5 && s.ends_with(".json"));
}
}  // namespace

const std::string& Root() { return RootStorage(); }
void SetRoot(std::string root) { RootStorage() = std::move(root); }

std::string ScenePath(const std::string& nameOrPath) {
    return LooksLikePath(nameOrPath) ? nameOrPath : Root() + "/scenes/" + nameOrPath + ".json";
}

std::string TemplatePath(const std::string& name) { return Root() + "/templates/" + name + ".json"; }

}  // namespace ph::ContentPaths
