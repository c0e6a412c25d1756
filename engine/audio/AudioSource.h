#pragma once
// Plays an audio clip on its object: loop, priority (0 highest .. 256
// lowest; when every channel is busy a new sound takes the channel of the
// lowest-priority one, or is dropped if none is lower), volume, play, stop,
// is-playing. Whether it is playing follows the clip's length in unscaled
// time, the same with a real or a silent device. Main thread only.
#include <memory>

#include "engine/core/Component.h"

namespace eng {

class AudioClip;

class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
public:
    static void Describe(TypeBuilder<AudioSource>& t);
    ~AudioSource() override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays a clip once on a free channel without changing this source's clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void SetVolume(float v);
    float GetVolume() const { return m_Volume; }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    std::shared_ptr<AudioClip> m_Clip;
    bool m_Loop = false;
    int m_Priority = 128;
    float m_Volume = 1.0f;
    bool m_PlayOnAwake = false;
    bool m_Mute = false;

private:
    std::uint64_t m_Playback = 0;   // the audio system's playback id, 0: none
};

} // namespace eng
