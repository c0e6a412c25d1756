#pragma once
// The sound device over SDL2_mixer and the voices that sources play on.
// With no usable device (headless runs, CI, --no-audio) it opens a silent
// one: clips still load and voices still start, stop, loop and end by the
// clips' lengths. An engine system (EndFrame frees finished voices); one at
// a time; main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace eng {

class AudioClip;

class AudioSystem : public EngineSystem {
public:
    // silent: never open a real device.
    explicit AudioSystem(bool silent = false, int voices = 16);
    ~AudioSystem() override;
    const char* Name() const override { return "Audio"; }
    void EndFrame() override;

    // The audio system of the current world, or nullptr.
    static AudioSystem* Current();
    // No real device: playback is only tracked.
    bool IsSilent() const { return m_Silent; }
    // Whether the decoder is open (clips can load).
    static bool DecoderOpen();
    int VoiceCount() const { return int(m_Voices.size()); }
    int BusyVoices() const;
    void SetMasterVolume(float v);

    // Voices, for AudioSource: starts a clip and returns the playback's id,
    // or 0 if it was dropped for higher-priority sounds. Ids are never reused;
    // a finished or stolen playback's id just reads as not playing.
    std::uint64_t Start(const std::shared_ptr<AudioClip>& clip, bool loop, int priority, float volume);
    void Stop(std::uint64_t playback);
    bool IsPlaying(std::uint64_t playback) const;
    void SetVolume(std::uint64_t playback, float volume);

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        int priority = 256;
        double endTime = 0;   // unscaled seconds; loops: never
        bool busy = false;
        std::uint64_t id = 0;
    };
    double Now() const;
    int Find(std::uint64_t playback) const;
    void Free(int voice);

    std::vector<Voice> m_Voices;
    bool m_Silent = true;
    bool m_MixerOpen = false;
    std::uint64_t m_NextId = 1;
    float m_Master = 1.0f;
};

} // namespace eng
