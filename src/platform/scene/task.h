#pragma once
// Resumable tasks: C++20 coroutines that the scene resumes once per frame, after the frame ticks.
//
//   Task Blink(Image* img) {
//       while (true) { img->SetAlpha(0); co_await WaitSeconds(0.5f); img->SetAlpha(1); co_await NextFrame{};
//       }
//   }
//   scene.StartTask(this, Blink(image));
//
// A task runs synchronously up to its first co_await when started.

#include <coroutine>
#include <functional>

namespace ph {

class Task {
public:
    struct promise_type {
        std::function<bool()> ready;  // empty: resume on the next frame
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool done() const { return !handle_ || handle_.done(); }
    // Resumes once if its wait condition holds; returns true when finished.
    bool Step();

private:
    Handle handle_{};
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { h.promise().ready = nullptr; }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Task::Handle h) const { h.promise().ready = condition; }
    void await_resume() const noexcept {}
};

// Waits scaled game seconds (stops while paused).
WaitUntil WaitSeconds(float seconds);
// Waits real seconds (runs while paused).
WaitUntil WaitSecondsUnscaled(float seconds);

}  // namespace ph
