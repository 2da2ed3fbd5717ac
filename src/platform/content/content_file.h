#pragma once
// Reading and parsing content files with the limits a content pipeline needs, so that no file can
// exhaust memory or the stack: only regular files of bounded size are read, and JSON nesting is
// capped while parsing (the parser is iterative; deep documents would otherwise blow the stack
// when copied or walked). Every failure names the file and, for JSON, the path where it stopped.
// Only for the engine's own content readers (.cpp files).

#include "platform/scene/status.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace ph::content {

// Far above any authored file (the house template is ~170 KB).
constexpr size_t kMaxFileBytes = 16u << 20;
// The deepest authored document nests 24 levels.
constexpr int kMaxJsonDepth = 128;

Result<std::string> ReadFile(const std::string& path, size_t maxBytes = kMaxFileBytes);

// Parses JSON. A number out of range or nesting deeper than maxDepth fails with
// "<file>: at $.a.b[2]: ..." naming where; a syntax error with its line and column instead.
Result<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                 int maxDepth = kMaxJsonDepth);
// The same, keeping objects' keys in file order, with paths written as JSON pointers
// ("<file>: /a/b/2: ...") the way animator files report them.
Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, const std::string& file,
                                                int maxDepth = kMaxJsonDepth);

}  // namespace ph::content
