#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine BallScript::GrowDown() {
//       co_await waitGameSeconds(8.0f);
//       transform().localScale = {2, 2, 1};
//   }
//   startRoutine(GrowDown());
//
// A started routine runs at once up to its first wait. Waits count from the frame after
// the one they were entered in. Game-time waits use scaled time and so stop at time scale 0;
// real-time waits do not. A wait stores its state in the routine's own frame: no allocation.

#include "platform/Coroutine.h"

#include <cstdint>
#include <exception>

enum class WaitKind : std::uint8_t { none, gameSeconds, realSeconds, frame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::none;
        double duration = 0;   // seconds to wait
        double elapsed = 0;    // seconds counted so far
        long armedFrame = -1;  // frame in which the wait began

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }

    // Runs the routine up to its next wait (or its end).
    void resume(long frame);

    // Advances the current wait by this frame's times; true when the routine should resume.
    bool ready(long frame, float gameDelta, float realDelta);

private:
    Handle handle_;
};

namespace detail {
struct Wait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().duration = seconds;
        h.promise().elapsed = 0;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (scaled; stops while the time scale is 0).
inline detail::Wait waitGameSeconds(float seconds) { return {WaitKind::gameSeconds, seconds}; }
// Waits this many seconds of real time, also while the game is frozen.
inline detail::Wait waitRealSeconds(float seconds) { return {WaitKind::realSeconds, seconds}; }
// Waits until the next frame.
inline detail::Wait nextFrame() { return {WaitKind::frame, 0}; }
