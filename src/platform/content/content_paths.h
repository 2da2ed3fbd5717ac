#pragma once
// Where authored content lives: scenes/, templates/, animators/, sounds/ below one root.

#include <string>

namespace ph::ContentPaths {

// The content root; defaults to the source tree's content/ (set at build time).
const std::string& Root();
void SetRoot(std::string root);
// "Sandbox" -> <root>/scenes/Sandbox.json; a path with a slash or ".json" is taken as it is.
std::string ScenePath(const std::string& nameOrPath);
std::string TemplatePath(const std::string& name);

}  // namespace ph::ContentPaths
