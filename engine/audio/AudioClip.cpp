/*
 * Turns WAV and Ogg Vorbis bytes into clips that carry a length and, when a mixer is open, decoded
 * samples. Load reads the file and FromBytes takes bytes already in memory; both first look at the
 * state of AudioSystem. With the decoder open the mixer decodes and FromChunk wraps the result;
 * with a silent system Measured works out the length alone; with no system the load is refused.
 * Playback timing rests on that length, so it is derived on both routes.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint64_t Le64(const unsigned char* p) { return Le32(p) | (std::uint64_t(Le32(p + 4)) << 32); }

// The length in seconds of an Ogg Vorbis stream: the last page's granule
// position (samples per channel) over the rate in the identification header;
// negative when the bytes are not one.
double OggVorbisSeconds(const std::string& bytes) {
    // Unsigned bytes keep values of 128 and up from turning negative when they are widened and
    // shifted.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // First page: 27-byte header, segment table, then the "\x01vorbis" packet.
    if (n < 28 || bytes.compare(0, 4, "OggS") != 0) return -1;
    // Byte 26 counts the segment table's entries, one byte each, so with one segment the packet
    // starts at 28 and its rate sits at bytes 40 to 43. The check for 16 bytes from there covers
    // that read.
    const std::size_t first = 27 + b[26];
    if (n < first + 16 || b[first] != 1 || bytes.compare(first + 1, 6, "vorbis") != 0) return -1;
    const std::uint32_t rate = Le32(b + first + 12);
    if (rate == 0) return -1;
    const std::size_t last = bytes.rfind("OggS");
    // The granule position is 8 bytes at offset 6 of the page, hence the 14 bytes required.
    if (last == std::string::npos || last + 14 > n) return -1;
    // A last granule of 88200 at 44100 Hz gives 2 seconds.
    return double(Le64(b + last + 6)) / double(rate);
}

// A WAV whose "data" chunk claims more bytes than the file holds plays only
// what is there: said once, naming the file. Anything else is left alone.
void WarnIfWavCut(const std::string& bytes, const std::string& file) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return;
    // Walks the chunks after the 12-byte RIFF header. The loop condition guarantees a whole 8-byte
    // chunk header, so the subtraction for held can't wrap below zero.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t size = Le32(b + at + 4);
        const std::uint64_t held = bytes.size() - (at + 8);
        if (bytes.compare(at, 4, "data") == 0) {
            if (size > held)
                Log::Warn("audio clip ", file, ": its header claims ", size, " bytes of sound, the file holds ", held,
                          "; only those play");
            return;
        }
        // Chunks are padded to an even size: a size of 5 advances 8 + 6 = 14 bytes. Capping at
        // held stops a huge claimed size from carrying the position past the end.
        at += 8 + std::size_t(std::min<std::uint64_t>(size + (size & 1), held));
    }
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Measured(const std::string& bytes, const std::string& file) {
    WarnIfWavCut(bytes, file);
    // WAV: SDL parses it without a device.
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()))) {
        SDL_AudioSpec wav;
        Uint8* data = nullptr;
        Uint32 length = 0;
        // The 1 hands rw to SDL, which closes it on failure too, so the fall-through to Ogg has
        // nothing to release.
        if (SDL_LoadWAV_RW(rw, 1, &wav, &data, &length)) {
            // Bytes per sample frame: 16-bit stereo gives 4, so 176400 bytes at 44100 Hz last 1
            // second.
            const int frame = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
            SDL_FreeWAV(data);
            if (wav.freq > 0 && frame > 0) return Silence(double(length) / double(wav.freq * frame));
        }
    }
    const double ogg = OggVorbisSeconds(bytes);
    if (ogg >= 0) return Silence(ogg);
    Log::Warn("audio clip ", file, " could not be loaded: neither WAV nor Ogg Vorbis");
    return nullptr;
}

AudioClip::~AudioClip() {
    // The chunk goes back to the mixer only while the mixer is open; a clip may outlive the
    // AudioSystem, and the library must not be called after its shutdown.
    if (m_Chunk && AudioSystem::DecoderOpen()) Mixer::Get()->FreeChunk(static_cast<Mix_Chunk*>(m_Chunk));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    // A system that exists with its decoder closed is a silent one, so the clip is measured.
    if (!AudioSystem::DecoderOpen() && AudioSystem::Current()) {
        std::string bytes;
        if (!ReadWholeFile(file, bytes)) {
            Log::Warn("audio clip ", file, " could not be loaded: cannot read the file");
            return nullptr;
        }
        return Measured(bytes, file);
    }
    if (!AudioSystem::DecoderOpen()) {
        Log::Warn("audio clip ", file, " not loaded: the audio system is not running");
        return nullptr;
    }
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        Log::Warn("audio clip ", file, " could not be loaded: cannot read the file");
        return nullptr;
    }
    return FromBytes(bytes, file);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(const std::string& bytes, const std::string& file) {
    if (!AudioSystem::DecoderOpen() && AudioSystem::Current()) return Measured(bytes, file);
    if (!AudioSystem::DecoderOpen()) {
        Log::Warn("audio clip ", file, " not loaded: the audio system is not running");
        return nullptr;
    }
    WarnIfWavCut(bytes, file);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return FromChunk(rw ? Mixer::Get()->LoadWAV_RW(rw, 1) : nullptr, file);
}

std::shared_ptr<AudioClip> AudioClip::FromChunk(void* native, const std::string& file) {
    auto* chunk = static_cast<Mix_Chunk*>(native);
    if (!chunk) {
        Log::Warn("audio clip ", file, " could not be loaded: ", Mix_GetError());
        return nullptr;
    }
    // The mixer converts samples to the device's format while loading, so the length comes from
    // the opened device's rate and layout, not the file's. At 44100 Hz, 16-bit stereo, 352800
    // bytes last 2 seconds.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mixer::Get()->QuerySpec(&freq, &format, &channels);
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
