#include "engine/platform/HostLoop.h"

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
namespace {
// Suspends the program (asyncify) until the page's next animation frame.
EM_ASYNC_JS(void, fitrun_next_animation_frame, (), { await new Promise(function(r) { requestAnimationFrame(r); }); });
} // namespace

void HostLoop::WaitNextFrame(double secondsLeft) {
    // A display faster than the frame rate shows the same frame twice.
    const double deadline = emscripten_get_now() + secondsLeft * 1000.0 - 4.0;
    do fitrun_next_animation_frame();
    while (emscripten_get_now() < deadline);
}
#else
void HostLoop::WaitNextFrame(double secondsLeft) {
    if (secondsLeft > 0) std::this_thread::sleep_for(std::chrono::duration<double>(secondsLeft));
}
#endif

} // namespace eng
