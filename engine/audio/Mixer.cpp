/*
 * Loads SDL2_mixer at run time through SDL and fills one shared table of function pointers. Get
 * tries the library names in order, binds every function in the table and remembers the outcome,
 * so a failure is logged once and later calls return nullptr without another attempt.
 */
#include "engine/audio/Mixer.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

// The names the library goes by: Debian's soname, then the plain one (Android).
const char* const LibraryNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

template <class F> bool Bind(void* lib, F& out, const char* name) {
    out = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return out != nullptr;
}

} // namespace

const Mixer* Mixer::Get() {
    static Mixer mixer;
    static bool tried = false, ok = false;
    if (tried) return ok ? &mixer : nullptr;
    tried = true;
    void* lib = nullptr;
    for (const char* name : LibraryNames)
        if ((lib = SDL_LoadObject(name))) break;
    if (!lib) {
        Log::Info("audio: SDL2_mixer cannot be loaded (", SDL_GetError(), ")");
        return nullptr;
    }
    Mixer& m = mixer;
    // The chain stops at the first missing function, so the error logged below concerns that one,
    // and a partly filled table is not handed out. The library stays loaded because the pointers
    // lead into it.
    ok = Bind(lib, m.OpenAudio, "Mix_OpenAudio") && Bind(lib, m.Init, "Mix_Init") &&
         Bind(lib, m.CloseAudio, "Mix_CloseAudio") && Bind(lib, m.Quit, "Mix_Quit") &&
         Bind(lib, m.AllocateChannels, "Mix_AllocateChannels") && Bind(lib, m.LoadWAV_RW, "Mix_LoadWAV_RW") &&
         Bind(lib, m.FreeChunk, "Mix_FreeChunk") && Bind(lib, m.QuerySpec, "Mix_QuerySpec") &&
         Bind(lib, m.HaltChannel, "Mix_HaltChannel") && Bind(lib, m.MasterVolume, "Mix_MasterVolume") &&
         Bind(lib, m.Volume, "Mix_Volume") && Bind(lib, m.PlayChannelTimed, "Mix_PlayChannelTimed");
    if (!ok) Log::Info("audio: SDL2_mixer lacks a function this engine uses (", SDL_GetError(), ")");
    return ok ? &mixer : nullptr;
}

} // namespace eng
