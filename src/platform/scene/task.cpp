/*
 * Gives tasks their ownership and stepping. Step polls the predicate that the last co_await stored
 * in the promise and resumes the coroutine once it holds; the timed waits build such predicates
 * from game time.
 */
#include "platform/scene/task.h"

#include "platform/scene/time.h"

#include <cstdio>
#include <exception>

namespace ph {

void Task::promise_type::unhandled_exception() {
    std::fputs("pesthouse: exception escaped a task\n", stderr);
    std::terminate();
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

bool Task::Step() {
    if (done()) return true;
    auto& ready = handle_.promise().ready;
    if (ready && !ready()) return false;
    // No stored predicate means resume now. The coroutine runs on to its next suspension, which
    // replaces ready.
    handle_.resume();
    return handle_.done();
}

WaitUntil WaitSeconds(float seconds) {
    // The deadline is fixed when WaitSeconds is called, so at time 10, a wait of 0.5 ends at 10.5.
    const float until = Time::time() + seconds;
    return WaitUntil{[until] { return Time::time() >= until; }};
}

WaitUntil WaitSecondsUnscaled(float seconds) {
    const float until = Time::unscaledTime() + seconds;
    return WaitUntil{[until] { return Time::unscaledTime() >= until; }};
}

}  // namespace ph
