/*
 * Manages coroutine frames and records what a suspended routine is waiting for. Frames come from
 * one shared pool, and a Routine destroys the frame it holds unless it was moved from or released.
 * The await_suspend functions only write the wait kind, its data and the current frame number into
 * the promise; resuming is left to whoever holds the handle.
 */
#include "Engine/Core/Routine.h"

#include <new>

#include "Engine/Core/BlockPool.h"
#include "Engine/Core/Time.h"

namespace Engine {

BlockPool& RoutinePool() {
    // Never deleted, so frames freed during static destruction still have a pool to return to.
    static BlockPool* pool = new BlockPool();
    return *pool;
}

void* Routine::promise_type::operator new(std::size_t bytes) {
    if (void* frame = RoutinePool().Allocate(bytes)) return frame;
    throw std::bad_alloc();
}

void Routine::promise_type::operator delete(void* frame, std::size_t) noexcept {
    RoutinePool().Free(frame);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        // Leaves a single owner; otherwise both destructors would destroy the same frame.
        other._handle = {};
    }
    return *this;
}

// A routine that was never started still owns its frame.
Routine::~Routine() {
    if (_handle) _handle.destroy();
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().suspendedAt = Time::FrameCount();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    // At time 10.0, WaitSeconds{0.5f} sets resumeAt to 10.5.
    h.promise().resumeAt = Time::Now() + static_cast<double>(seconds);
    h.promise().suspendedAt = Time::FrameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Until;
    h.promise().until = condition;
    h.promise().suspendedAt = Time::FrameCount();
}

} // namespace Engine
