#include "engine/audio/AudioClip.h"

#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace eng {

AudioClip::~AudioClip() {
    if (m_Chunk && AudioSystem::DecoderOpen()) Mix_FreeChunk(static_cast<Mix_Chunk*>(m_Chunk));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    if (!AudioSystem::DecoderOpen()) {
        Log::Warn("audio clip ", file, " not loaded: the audio system is not running");
        return nullptr;
    }
    return FromChunk(Mix_LoadWAV(file.c_str()), file);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(const std::string& bytes, const std::string& file) {
    if (!AudioSystem::DecoderOpen()) {
        Log::Warn("audio clip ", file, " not loaded: the audio system is not running");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return FromChunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr, file);
}

std::shared_ptr<AudioClip> AudioClip::FromChunk(void* native, const std::string& file) {
    auto* chunk = static_cast<Mix_Chunk*>(native);
    if (!chunk) {
        Log::Warn("audio clip ", file, " could not be loaded: ", Mix_GetError());
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    int bytes = SDL_AUDIO_BITSIZE(format) / 8;
    auto clip = std::make_shared<AudioClip>();
    clip->m_Chunk = chunk;
    if (freq > 0 && channels > 0 && bytes > 0) clip->m_Length = double(chunk->alen) / double(freq * channels * bytes);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->m_Length = seconds > 0 ? seconds : 0;
    return clip;
}

} // namespace eng
