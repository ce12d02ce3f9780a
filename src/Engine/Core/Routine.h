// Timed routines: resumable procedures owned by a component, written as C++20 coroutines that
// `co_await` one of the waits below. They run on scaled game time.
//
//   Engine::Routine Blink() { while (true) { Toggle(); co_await Engine::WaitSeconds{0.5f}; } }
//   StartRoutine(Blink());
//
// Careful: a routine keeps references to its arguments, not copies. Make routines member functions and
// pass values; a lambda coroutine with captures dies with the lambda object.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "Engine/Core/Coroutine.h"

namespace Engine {

class Component;

enum class WaitKind { None, NextFrame, Seconds, Until };

// Shared between a running routine and the handles given out for it.
struct RoutineControl {
    bool running = true;
    bool stopRequested = false;
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;           // scaled time, for Seconds
        unsigned long suspendedAt = 0; // frame number, for NextFrame
        std::function<bool()> until;
        std::exception_ptr error;
        // Running, or its condition is being tested: the frame is in use and must not be destroyed until
        // control is back with the scheduler.
        bool busy = false;

        Routine get_return_object() {
            return Routine(Coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        Coro::suspend_always initial_suspend() noexcept { return {}; }
        Coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = Coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

private:
    Handle _handle;
};

// A handle to a started routine; stopping an ended routine does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineControl> control) : _control(std::move(control)) {}
    bool Running() const { return _control && _control->running; }
    void Stop() const {
        if (_control) {
            _control->stopRequested = true;
            _control->running = false;
        }
    }
    explicit operator bool() const { return Running(); }
    bool operator==(const RoutineHandle& other) const { return _control == other._control; }

private:
    std::shared_ptr<RoutineControl> _control;
};

// Resume in the next frame's routine phase.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume once this many seconds of scaled time have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume in the first routine phase in which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume when another routine has ended.
inline WaitUntil WaitFor(RoutineHandle other) {
    return WaitUntil{[other] { return !other.Running(); }};
}

} // namespace Engine
