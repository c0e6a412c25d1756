// Device services shared by the desktop and Android forms: which web
// addresses may be opened, and opening them through SDL.
#include <SDL2/SDL.h>

#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace eng {
namespace {
bool g_Browser = true;

// Only http and https addresses go to the browser: other schemes (file:,
// intent:, javascript:) could open local files or other apps.
bool IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
} // namespace

bool Device::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warn("open URL refused (only http and https addresses are opened): \"", url, "\"");
        return false;
    }
    Log::Info("open URL ", url);
    if (!g_Browser) return true;
    std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
        Log::Warn("open URL ", url, " failed: ", SDL_GetError());
        return false;
    }
    return true;
}

void Device::SetBrowserEnabled(bool enabled) { g_Browser = enabled; }

} // namespace eng
