/*
 * Ties a component to at most one tracked voice of the current AudioSystem, through the id in
 * m_Playback. Play ends the previous voice and stores the new id; IsPlaying, SetVolume and Stop
 * look that id up again, so a finished or stolen voice needs no notice here. With no current
 * system, nothing is played.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Setting("m_Clip", &AudioSource::m_Clip)
        .Setting("m_Loop", &AudioSource::m_Loop)
        .Setting("m_Priority", &AudioSource::m_Priority)
        .Setting("m_Volume", &AudioSource::m_Volume)
        .Setting("m_PlayOnAwake", &AudioSource::m_PlayOnAwake)
        .Setting("m_Mute", &AudioSource::m_Mute);
}

// Stop clears the id, so repeating it after OnDisable or OnDestroy does nothing.
AudioSource::~AudioSource() { Stop(); }

void AudioSource::Play() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) return;
    sys->Stop(m_Playback);
    m_Playback = 0;
    if (!m_Clip) {
        Log::Warn("AudioSource on \"", GetGameObject().GetPath(), "\": Play with no clip");
        return;
    }
    m_Playback = sys->Start(m_Clip, m_Loop, m_Priority, m_Mute ? 0.0f : m_Volume);
}

void AudioSource::Stop() {
    if (AudioSystem* sys = AudioSystem::Current()) sys->Stop(m_Playback);
    m_Playback = 0;
}

bool AudioSource::IsPlaying() const {
    AudioSystem* sys = AudioSystem::Current();
    return sys && sys->IsPlaying(m_Playback);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys || !clip) return;
    // The id is dropped, so Stop, SetVolume and IsPlaying do not reach a one-shot.
    sys->Start(clip, false, m_Priority, m_Mute ? 0.0f : m_Volume * volumeScale);
}

void AudioSource::SetVolume(float v) {
    // A value of 1.5 is stored as 1; while muted the level is still stored, but 0 is sent.
    m_Volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (AudioSystem* sys = AudioSystem::Current()) sys->SetVolume(m_Playback, m_Mute ? 0.0f : m_Volume);
}

void AudioSource::Start() {
    if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

} // namespace eng
