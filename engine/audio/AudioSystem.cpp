/*
 * Keeps a fixed table of voices whose indexes double as mixer channel numbers, and decides from
 * the unscaled clock when a playback has ended. Start picks a slot and hands back an id; Stop,
 * IsPlaying and SetVolume look the slot up again through Find, so an id whose voice was freed or
 * taken matches nothing. Mixer calls are skipped when silent, while the bookkeeping runs the same.
 */
#include "engine/audio/AudioSystem.h"

#include <string>

#include <SDL2/SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
// Process-wide rather than a member, so clips can still ask after the system is gone.
bool g_DecoderOpen = false;

bool OpenMixer() {
    const Mixer* mix = Mixer::Get();
    if (!mix || mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
    mix->Init(MIX_INIT_OGG);
    return true;
}
} // namespace

AudioSystem* AudioSystem::Current() { return World::CurrentSystem<AudioSystem>(); }
bool AudioSystem::DecoderOpen() { return g_DecoderOpen; }

AudioSystem::AudioSystem(bool silent, int voices) {
    // At least one voice, which Start relies on when it looks for a voice to replace.
    m_Voices.resize(std::size_t(std::max(1, voices)));
    if (!silent && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (OpenMixer()) {
            m_Silent = false;
            m_MixerOpen = true;
        } else {
            Log::Info("audio: no sound device (", Mix_GetError(), "); playing silently");
            // Undoes the init above at once; the destructor does so only when not silent.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    // Silent: no device at all (no mixing thread to wait for at exit); clips
    // are measured, not decoded (AudioClip).
    if (m_MixerOpen) Mixer::Get()->AllocateChannels(int(m_Voices.size()));
    g_DecoderOpen = m_MixerOpen;
}

AudioSystem::~AudioSystem() {
    // Voices go first: this halts their channels and drops their clip references while the mixer
    // can still free chunks.
    for (std::size_t i = 0; i < m_Voices.size(); ++i) Free(int(i));
    if (m_MixerOpen) {
        Mixer::Get()->CloseAudio();
        Mixer::Get()->Quit();
    }
    if (!m_Silent) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_DecoderOpen = false;
}

double AudioSystem::Now() const { return Time::UnscaledNow(); }

int AudioSystem::Find(std::uint64_t id) const {
    if (id == 0) return -1;
    for (std::size_t i = 0; i < m_Voices.size(); ++i)
        if (m_Voices[i].busy && m_Voices[i].id == id) return int(i);
    return -1;
}

void AudioSystem::Free(int v) {
    Voice& voice = m_Voices[std::size_t(v)];
    // Halted before the reset below, which may drop the last reference to the clip whose samples
    // the channel is playing.
    if (voice.busy && !m_Silent) Mixer::Get()->HaltChannel(v);
    voice = Voice();
}

void AudioSystem::EndFrame() {
    double now = Now();
    for (std::size_t i = 0; i < m_Voices.size(); ++i)
        if (m_Voices[i].busy && !m_Voices[i].loop && m_Voices[i].endTime <= now) Free(int(i));
}

int AudioSystem::BusyVoices() const {
    double now = Now();
    int n = 0;
    for (const Voice& v : m_Voices) n += v.busy && (v.loop || v.endTime > now);
    return n;
}

void AudioSystem::SetMasterVolume(float v) {
    m_Master = Clamp01(v);
    if (!m_Silent) Mixer::Get()->MasterVolume(int(m_Master * MIX_MAX_VOLUME));
}

std::uint64_t AudioSystem::Start(const std::shared_ptr<AudioClip>& clip, bool loop, int priority, float volume) {
    if (!clip) return 0;
    double now = Now();
    int slot = -1;
    for (std::size_t i = 0; i < m_Voices.size() && slot < 0; ++i) {
        const Voice& v = m_Voices[i];
        // A voice past its end counts as free even if EndFrame has not cleared it yet.
        if (!v.busy || (!v.loop && v.endTime <= now)) slot = int(i);
    }
    if (slot < 0) {
        // Take the lowest-priority voice if it ranks below the new sound.
        int worst = -1;
        for (std::size_t i = 0; i < m_Voices.size(); ++i)
            if (worst < 0 || m_Voices[i].priority > m_Voices[std::size_t(worst)].priority) worst = int(i);
        // A larger number ranks lower, and a tie keeps the old sound: against a worst voice of
        // 128, a new 128 is dropped and a new 100 takes the slot.
        if (m_Voices[std::size_t(worst)].priority <= priority) return 0;
        slot = worst;
    }
    Free(slot);
    Voice& v = m_Voices[std::size_t(slot)];
    v.clip = clip;
    v.loop = loop;
    v.priority = priority;
    v.busy = true;
    v.id = m_NextId++;
    // Stored for loops too, but the checks on endTime test loop first.
    v.endTime = now + clip->Length();
    // A clip without samples still holds its voice until its length has passed.
    if (!m_Silent && clip->NativeChunk()) {
        Mixer::Get()->Volume(slot, int(Clamp01(volume) * MIX_MAX_VOLUME));
        // The first -1 repeats without end, the last sets no time limit.
        Mixer::Get()->PlayChannelTimed(slot, static_cast<Mix_Chunk*>(clip->NativeChunk()), loop ? -1 : 0, -1);
    }
    return v.id;
}

void AudioSystem::Stop(std::uint64_t playback) {
    int v = Find(playback);
    if (v >= 0) Free(v);
}

bool AudioSystem::IsPlaying(std::uint64_t playback) const {
    int v = Find(playback);
    if (v < 0) return false;
    const Voice& voice = m_Voices[std::size_t(v)];
    // Compared with the clock here, so a finished sound reads as stopped before EndFrame frees it.
    return voice.loop || voice.endTime > Now();
}

void AudioSystem::SetVolume(std::uint64_t playback, float volume) {
    int v = Find(playback);
    if (v >= 0 && !m_Silent) Mixer::Get()->Volume(v, int(Clamp01(volume) * MIX_MAX_VOLUME));
}

} // namespace eng
