#include "engine/audio/Mixer.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

#ifdef __EMSCRIPTEN__
// A page cannot load libraries (SDL_LoadObject is not there): the browser
// build links SDL2_mixer, and the table takes its functions as they are.
void* OpenLibrary() { return nullptr; }
template <class F> bool Bind(void*, F& out, F linked) {
    out = linked;
    return true;
}
#define FITRUN_MIX(name) &::Mix_##name
#else
// The names the library goes by: Debian's soname, then the plain one (Android).
const char* const LibraryNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

void* OpenLibrary() {
    void* lib = nullptr;
    for (const char* name : LibraryNames)
        if ((lib = SDL_LoadObject(name))) break;
    if (!lib) Log::Info("audio: SDL2_mixer cannot be loaded (", SDL_GetError(), ")");
    return lib;
}
template <class F> bool Bind(void* lib, F& out, const char* name) {
    out = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return out != nullptr;
}
#define FITRUN_MIX(name) "Mix_" #name
#endif

bool Load(Mixer& m) {
    void* lib = OpenLibrary();
#ifndef __EMSCRIPTEN__
    if (!lib) return false;
#endif
    const bool ok =
        Bind(lib, m.OpenAudio, FITRUN_MIX(OpenAudio)) && Bind(lib, m.Init, FITRUN_MIX(Init)) &&
        Bind(lib, m.CloseAudio, FITRUN_MIX(CloseAudio)) && Bind(lib, m.Quit, FITRUN_MIX(Quit)) &&
        Bind(lib, m.AllocateChannels, FITRUN_MIX(AllocateChannels)) && Bind(lib, m.LoadWAV_RW, FITRUN_MIX(LoadWAV_RW)) &&
        Bind(lib, m.FreeChunk, FITRUN_MIX(FreeChunk)) && Bind(lib, m.QuerySpec, FITRUN_MIX(QuerySpec)) &&
        Bind(lib, m.HaltChannel, FITRUN_MIX(HaltChannel)) && Bind(lib, m.MasterVolume, FITRUN_MIX(MasterVolume)) &&
        Bind(lib, m.Volume, FITRUN_MIX(Volume)) && Bind(lib, m.PlayChannelTimed, FITRUN_MIX(PlayChannelTimed));
    if (!ok) Log::Info("audio: SDL2_mixer lacks a function this engine uses (", SDL_GetError(), ")");
    return ok;
}

} // namespace

const Mixer* Mixer::Get() {
    static Mixer mixer;
    static const bool ok = Load(mixer);
    return ok ? &mixer : nullptr;
}

} // namespace eng
