/*
 * Prefixes each line by its level, echoes it to stderr when asked and keeps the latest lines in
 * memory; one mutex guards both the echo flag and the stored lines.
 */
#include "platform/scene/debug_log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace ph::Debug {
namespace {

constexpr size_t kMaxRecent = 512;

struct Sink {
    std::mutex mutex;
    std::deque<std::string> recent;
    bool echo = false;
};

Sink& TheSink() {
    // Built on first use, so code that logs during static initialisation finds a constructed sink.
    static Sink sink;
    return sink;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[warn] ";
        case LogLevel::Error:
            return "[error] ";
        default:
            return "";
    }
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
    Sink& sink = TheSink();
    // Put together before locking, so other threads don't wait for the allocation.
    std::string text = std::string(Prefix(level)) + std::string(line);
    std::lock_guard lock(sink.mutex);
    if (sink.echo) std::fprintf(stderr, "%s\n", text.c_str());
    sink.recent.push_back(std::move(text));
    // The new line goes in first: with 512 stored, the 513th pushes out the oldest.
    if (sink.recent.size() > kMaxRecent) sink.recent.pop_front();
}

void Log(std::string_view line) { Write(LogLevel::Info, line); }
void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
void LogError(std::string_view line) { Write(LogLevel::Error, line); }

void SetEcho(bool echo) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().echo = echo;
}

std::vector<std::string> RecentLines() {
    std::lock_guard lock(TheSink().mutex);
    return {TheSink().recent.begin(), TheSink().recent.end()};
}

void ClearRecent() {
    std::lock_guard lock(TheSink().mutex);
    TheSink().recent.clear();
}

}  // namespace ph::Debug
