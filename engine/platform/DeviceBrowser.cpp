// Browser forms of the device services, through the page's own interfaces:
// vibration by the vibration API where the browser has one, reachability from
// the browser's online state. Web addresses open in a new tab (SDL's
// SDL_OpenURL does that in a page; DeviceCommon.cpp).
#include "engine/platform/Device.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

// clang-format off
EM_JS(int, fitrun_has_vibrator, (), { return typeof navigator !== "undefined" && "vibrate" in navigator ? 1 : 0; });
EM_JS(void, fitrun_vibrate, (int ms), { try { navigator.vibrate(ms); } catch (e) {} });
// 0 offline, 1 on a mobile network (where the browser tells), 2 otherwise.
EM_JS(int, fitrun_online_state, (), {
    if (typeof navigator === "undefined" || navigator.onLine === false) return 0;
    var c = navigator.connection;
    return c && c.type === "cellular" ? 1 : 2;
});
// clang-format on

} // namespace

bool Device::HasVibrator() { return fitrun_has_vibrator() != 0; }

void Device::Vibrate(std::int64_t ms) {
    if (ms <= 0) return;
    Log::Info("vibrate ", ms, " ms");
    if (fitrun_has_vibrator()) fitrun_vibrate(int(ms < 10000 ? ms : 10000));
}

Reachability Device::InternetReachability() {
    switch (fitrun_online_state()) {
    case 0: return Reachability::NotReachable;
    case 1: return Reachability::ViaCarrierDataNetwork;
    default: return Reachability::ViaLocalAreaNetwork;
    }
}

void Device::RequestStoreReview(std::string_view fallbackUrl) {
    Log::Info("store review requested");
    if (!fallbackUrl.empty()) OpenUrl(fallbackUrl);
}

} // namespace eng

#endif
