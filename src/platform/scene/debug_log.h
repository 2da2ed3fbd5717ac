#pragma once
// Developer log: lines for engineers and tests, never shown to the player.

#include <string>
#include <string_view>
#include <vector>

namespace ph {

enum class LogLevel { Info, Warning, Error };

namespace Debug {

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void Write(LogLevel level, std::string_view line);

// Echo lines to stderr as they arrive (off by default; the app turns it on with --verbose).
void SetEcho(bool echo);
// The most recent lines (bounded), oldest first; tests read them.
std::vector<std::string> RecentLines();
void ClearRecent();

}  // namespace Debug
}  // namespace ph
