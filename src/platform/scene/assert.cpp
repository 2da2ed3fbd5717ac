#include "platform/scene/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ph {
namespace {

void DefaultHandler(const char* condition, const char* message, const char* file, int line) {
    // stderr, not the developer log: the process is about to end and the log is not echoed by default.
    std::fprintf(stderr, "%s:%d: assertion failed: %s%s%s\n", file, line, condition, message ? ": " : "",
                 message ? message : "");
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> handler{DefaultHandler};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler replacement) {
    return handler.exchange(replacement ? replacement : DefaultHandler);
}

namespace detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    handler.load()(condition, message, file, line);
}

}  // namespace detail
}  // namespace ph
