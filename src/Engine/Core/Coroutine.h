// The coroutine support types under one name, Engine::Coro: the standard <coroutine> where the library has
// it, else the experimental header of an older libc++ (emscripten's), whose types the compiler accepts.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace Engine::Coro
#else
#include <experimental/coroutine>
namespace Engine::Coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace Engine::Coro
#endif
