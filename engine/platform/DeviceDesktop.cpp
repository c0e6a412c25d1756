// Desktop forms of the device services: log lines stand in for what a
// desktop lacks; vibration also rumbles any connected gamepad.
#include "engine/platform/Device.h"

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)

#include <SDL2/SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

bool Device::HasVibrator() {
    // Without the controller subsystem there is no device list to ask, so the answer is no.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) return true;
    return false;
}

void Device::Vibrate(std::int64_t ms) {
    if (ms <= 0) return;
    Log::Info("vibrate ", ms, " ms");
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Rumble is capped at ten seconds: a request for 60000 ms gives 10000. The cap also makes the
    // narrowing to 32 bits lossless.
    Uint32 dur = Uint32(std::min<std::int64_t>(ms, 10000));
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // SDL takes the low-frequency motor first, then the high-frequency one, each out of
        // 0xFFFF: about 63% and 75% here. The result is ignored, so a pad without rumble is simply
        // passed over.
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) SDL_GameControllerRumble(c, 0xA000, 0xC000, dur);
    }
}

Reachability Device::InternetReachability() {
    // Any interface that is up, running and not loopback counts as a local network.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability r = Reachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface with no address; such entries do not count.
        if (!a->ifa_addr) continue;
        unsigned f = a->ifa_flags;
        if ((f & IFF_UP) && (f & IFF_RUNNING) && !(f & IFF_LOOPBACK)) {
            r = Reachability::ViaLocalAreaNetwork;
            break;
        }
    }
    // The entries belong to the list, so it is freed only after the loop, on both the found and
    // the not-found path.
    freeifaddrs(list);
    return r;
}

void Device::RequestStoreReview(std::string_view fallbackUrl) {
    Log::Info("store review requested");
    if (!fallbackUrl.empty()) OpenUrl(fallbackUrl);
}

} // namespace eng

#endif
