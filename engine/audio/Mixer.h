#pragma once
// SDL2_mixer, loaded when a real sound device is first wanted rather than
// linked: the library and the codec libraries it pulls in (a dozen and more)
// cost a process about 10 ms to map at start, which a silent run (headless,
// CI, the tools) never needs. The browser build links it (a page loads no
// libraries). Internal to engine/audio; main thread only.
#include <SDL2/SDL_mixer.h>

namespace eng {

struct Mixer {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;

    // The library's functions, loaded on the first call; nullptr (and an
    // info line naming what failed) when it cannot be loaded.
    static const Mixer* Get();
};

} // namespace eng
