#pragma once
// Starts a read (a file and its parse) off the main thread and hands back its
// future. Where there are no threads (the browser build without shared
// memory: a page gets threads only under cross-origin isolation) the read runs
// at once and the future is ready; callers poll it the same way either way.
#include <future>
#include <type_traits>
#include <utility>

namespace eng {

template <class F> std::future<std::invoke_result_t<F>> StartRead(F&& read) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    std::promise<std::invoke_result_t<F>> done;
    done.set_value(std::forward<F>(read)());
    return done.get_future();
#else
    return std::async(std::launch::async, std::forward<F>(read));
#endif
}

} // namespace eng
