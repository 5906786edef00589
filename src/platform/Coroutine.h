#pragma once
// The one place that includes the coroutine header, so an older standard library
// can map it to its experimental form.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
