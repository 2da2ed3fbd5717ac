#pragma once
// Invariant checks. PH_ASSERT is for what can only break through a fault of our own (engine
// bookkeeping that went wrong), never for what game code or content hands in: that is logged and
// refused, so a running game goes on.
//
// On in builds without NDEBUG (the test build) and wherever PH_ASSERTS=1 (the sanitizer build);
// compiled out in Release, where the condition is not evaluated.

namespace ph {

// Called with the failed condition's text, an optional message (may be null) and where it failed.
// The default prints one line to stderr and aborts; a handler that returns lets the caller go on.
using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

// Installs handler (nullptr: the default) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace detail

}  // namespace ph

#ifndef PH_ASSERTS
#ifdef NDEBUG
#define PH_ASSERTS 0
#else
#define PH_ASSERTS 1
#endif
#endif

#if PH_ASSERTS
#define PH_ASSERT_MSG(cond, message) \
    ((cond) ? static_cast<void>(0) : ::ph::detail::AssertFailed(#cond, message, __FILE__, __LINE__))
#else
// Still compiled, never run: a condition that stops compiling is caught in Release too.
#define PH_ASSERT_MSG(cond, message) static_cast<void>(sizeof(!(cond)))
#endif

#define PH_ASSERT(cond) PH_ASSERT_MSG(cond, nullptr)
