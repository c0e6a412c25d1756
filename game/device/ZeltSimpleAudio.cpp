/*
 * Plays one music track and a small pool of effects through AudioSource components on one object.
 * Awake builds the channels; later calls look up a table record, and music then starts at once,
 * while an effect only claims a channel and sets m_isFirst. The end-of-frame routine starts the
 * claimed effects, and Update runs the fade, hands the master volume to the playing sources and
 * frees channels whose sound has ended. A channel counts as free when its source has no clip, so
 * the paths that end a sound clear the clip through Init.
 */
#include "game/device/ZeltSimpleAudio.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/GD_Audio.h"

namespace game {

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
const char* IdeographicSpace = "\xE3\x80\x80";   // U+3000

std::string ClipName(const std::shared_ptr<eng::AudioClip>& clip) {
    return clip ? clip->GetPath() : std::string();
}
} // namespace

eng::AudioSource* ZeltSimpleAudio::AudioInfo::Source() const { return m_AudioSource.Get(); }

bool ZeltSimpleAudio::AudioInfo::IsFree() const {
    eng::AudioSource* s = Source();
    return !s || !s->m_Clip;
}

// Only marks the channel as free; callers that cut a sound short call Stop on the source first.
void ZeltSimpleAudio::AudioInfo::Init() {
    if (eng::AudioSource* s = Source()) {
        s->m_Clip = nullptr;
        s->m_Loop = false;
        s->m_Priority = LowestPriority;
    }
    m_isFirst = false;
}

void ZeltSimpleAudio::Describe(eng::TypeBuilder<ZeltSimpleAudio>& t) {
    t.Message("SetInit", &ZeltSimpleAudio::SetInit)
        .Message("StopBgm", &ZeltSimpleAudio::StopBgm);
}

void ZeltSimpleAudio::Awake() { CreateChannels(); }

void ZeltSimpleAudio::CreateChannels() {
    // A second call would add another ten effect sources to the object.
    if (m_ChannelsMade) return;
    m_ChannelsMade = true;
    eng::GameObject& go = GetGameObject();
    // The music takes the source already on the object, if any; effects always get new ones.
    eng::AudioSource* music = go.GetComponent<eng::AudioSource>();
    if (!music) music = &go.AddComponent<eng::AudioSource>();
    m_BgmInfo.m_AudioSource = eng::Handle<eng::AudioSource>(music);
    m_BgmInfo.Init();
    // The effect sources are added after the lookup for the music, so GetComponent cannot hand one
    // of them to the music channel.
    for (AudioInfo& se : m_SeInfo) {
        se.m_AudioSource = eng::Handle<eng::AudioSource>(&go.AddComponent<eng::AudioSource>());
        se.Init();
    }
}

void ZeltSimpleAudio::OnEnable() {
    // Deactivation cancels routines for good, so each activation starts the end-of-frame pass again.
    if (!m_EndOfFrame.IsRunning()) m_EndOfFrame = StartRoutine(EndOfFrameLoop());
}

void ZeltSimpleAudio::Start() {}

// m_Timer is the finished fraction of the fade, 0 to 1, not seconds. The ramp begins at 0 whatever
// the master volume is at the moment of the call.
void ZeltSimpleAudio::SetFadeIn(float _time) {
    m_TargetVolume = 1;
    m_Timer = 0;
    m_TargetTimer = _time;
    m_State = FadeIn;
}

// The mirror of SetFadeIn, with a ramp that begins at 1. Reaching 0 stops nothing: the channels
// play on silently until they end or are stopped.
void ZeltSimpleAudio::SetFadeOut(float _time) {
    m_TargetVolume = 0;
    m_Timer = 0;
    m_TargetTimer = _time;
    m_State = FadeOut;
}

void ZeltSimpleAudio::SetInit() {
    if (eng::AudioSource* s = m_BgmInfo.Source(); s && s->IsPlaying()) s->Stop();
    m_BgmInfo.Init();
    for (AudioInfo& se : m_SeInfo) {
        if (eng::AudioSource* s = se.Source(); s && s->IsPlaying()) s->Stop();
        se.Init();
    }
    m_MasterVolume = 1;
}

void ZeltSimpleAudio::PlayBgmId(const std::string& _id, bool _isLoop) {
    eng::Log::Info("PlayBGM ", _id, IdeographicSpace, "Loop ", BoolText(_isLoop));
    PlayBgmData(GD_Audio::GetData(_id), "ID:" + _id, _isLoop);
}

void ZeltSimpleAudio::PlayBgm(const std::string& _name, bool _isLoop) {
    eng::Log::Info("PlayBGM ", _name, IdeographicSpace, "Loop ", BoolText(_isLoop));
    PlayBgmData(GD_Audio::GetDataName(_name), "NAME:" + _name, _isLoop);
}

void ZeltSimpleAudio::PlayBgmData(const std::shared_ptr<AudioData>& data, const std::string& key, bool _isLoop) {
    eng::AudioSource* s = m_BgmInfo.Source();
    if (!s || !data) return;
    if (!data->m_Clip) {
        // The table's clip pass has not reached this record (or its file is missing): keep the current music.
        eng::Log::Warn("<color=yellow>BGM CLIP NOT LOADED YET   ", key, "</color>");
        return;
    }
    s->Stop();
    s->m_Clip = data->m_Clip;
    s->m_Priority = data->m_Prio;
    s->m_Loop = _isLoop;
    // Applied before Play, so music begun in the middle of a fade starts at the faded level.
    s->SetVolume(m_MasterVolume);
    s->Play();
}

void ZeltSimpleAudio::StopBgm() {
    if (eng::AudioSource* s = m_BgmInfo.Source()) s->Stop();
    m_BgmInfo.Init();
}

void ZeltSimpleAudio::PlaySeId(const std::string& _id, bool _isLoop) {
    std::shared_ptr<AudioData> data = GD_Audio::GetData(_id);
    // A null record is passed on and ignored without a log line; a record that has no clip yet is
    // reported here with the id the caller used.
    if (data && !data->m_Clip) {
        eng::Log::Warn("<color=yellow>SE CLIP NOT LOADED YET   ID:", _id, "</color>");
        return;
    }
    SetSeAudioAndPlay(data, _isLoop);
}

void ZeltSimpleAudio::PlaySe(const std::string& _name, bool _isLoop) {
    std::shared_ptr<AudioData> data = GD_Audio::GetDataName(_name);
    if (data && !data->m_Clip) {
        eng::Log::Warn("<color=yellow>SE CLIP NOT LOADED YET   NAME:", _name, "</color>");
        return;
    }
    SetSeAudioAndPlay(data, _isLoop);
}

// Claims a channel but does not start it; StartWaitingEffects calls Play later in the frame. The
// first free channel wins, and a busy one is considered only when none is free.
void ZeltSimpleAudio::SetSeAudioAndPlay(const std::shared_ptr<AudioData>& data, bool _isLoop) {
    if (!data) return;
    if (!data->m_Clip) {
        eng::Log::Warn("<color=yellow>SE CLIP NOT LOADED YET   ID:", data->m_Id, "</color>");
        return;
    }
    const std::shared_ptr<eng::AudioClip>& clip = data->m_Clip;
    // The same clip already waiting to start this frame with the same looping: one sound is enough.
    for (const AudioInfo& se : m_SeInfo) {
        const eng::AudioSource* s = se.Source();
        // m_isFirst limits the match to effects not started yet, so a copy that is already
        // sounding does not block a new one.
        if (se.m_isFirst && s && s->m_Clip == clip && s->m_Loop == _isLoop) return;
    }

    AudioInfo* taken = nullptr;
    for (AudioInfo& se : m_SeInfo)
        if (se.Source() && se.IsFree()) {
            taken = &se;
            break;
        }
    if (!taken) {
        AudioInfo* least = nullptr;
        // The strict comparison keeps the first channel among those with equal priority.
        for (AudioInfo& se : m_SeInfo)
            if (se.Source() && (!least || se.Source()->m_Priority > least->Source()->m_Priority)) least = &se;
        // A larger number is less important. If the largest among the busy channels is 128, a
        // request with 64 takes that channel, while one with 128 or 200 is refused, so an equal
        // never cuts off an equal.
        if (!least || data->m_Prio >= LowestPriority || data->m_Prio >= least->Source()->m_Priority) {
            eng::Log::Warn("<color=red>SE AUDIO RESOURCE RANGE OVER  ", ClipName(clip), "   Loop ", BoolText(_isLoop),
                           "</color>");
            return;
        }
        // The channel taken over may hold an effect that is itself still waiting; Init drops that
        // request and the new clip waits in its place.
        least->Source()->Stop();
        least->Init();
        taken = least;
    }
    eng::AudioSource* s = taken->Source();
    s->m_Clip = clip;
    s->m_Loop = _isLoop;
    s->m_Priority = data->m_Prio;
    taken->m_isFirst = true;
}

void ZeltSimpleAudio::StopSeId(const std::string& _id, bool _isLoop) {
    StopSeClip(GD_Audio::GetAudioClip(_id), _isLoop, "ID:" + _id);
}

void ZeltSimpleAudio::StopSe(const std::string& _name, bool _isLoop) {
    StopSeClip(GD_Audio::GetAudioClipName(_name), _isLoop, "NAME:" + _name);
}

// Stops the first channel that matches both clip and looping, so three copies of a sound need
// three calls. An effect still waiting to start also matches and is then never heard. The warning
// covers both a null clip and a clip that no channel holds.
void ZeltSimpleAudio::StopSeClip(const std::shared_ptr<eng::AudioClip>& clip, bool _isLoop, const std::string& what) {
    if (clip)
        for (AudioInfo& se : m_SeInfo) {
            eng::AudioSource* s = se.Source();
            if (s && s->m_Clip == clip && s->m_Loop == _isLoop) {
                s->Stop();
                se.Init();
                return;
            }
        }
    eng::Log::Warn("<color=yellow>SE NOT FOUND IN AUDIO RESOURCE   ", what, "</color>");
}

void ZeltSimpleAudio::Update() {
    if (m_State != Idle) {
        // Fades run on unscaled time so that a paused game (time scale 0) can still fade out.
        m_Timer = m_TargetTimer <= 0 ? 1.0f : std::min(m_Timer + eng::Time::UnscaledDeltaTime() / m_TargetTimer, 1.0f);
        if (m_State == FadeIn) m_MasterVolume = 0 + (m_TargetVolume - 0) * m_Timer;
        else m_MasterVolume = 1 + (m_TargetVolume - 1) * m_Timer;
        // The exact comparison works because the fraction is capped at 1, where both formulas
        // yield the target itself.
        if (m_MasterVolume == m_TargetVolume) m_State = Idle;
    }
    if (eng::AudioSource* s = m_BgmInfo.Source(); s && s->m_Clip) {
        if (s->IsPlaying()) s->SetVolume(m_MasterVolume);
        else m_BgmInfo.Init();
    }
    for (AudioInfo& se : m_SeInfo) {
        eng::AudioSource* s = se.Source();
        if (!s || !s->m_Clip) continue;
        if (s->IsPlaying()) s->SetVolume(m_MasterVolume);
        else if (!se.m_isFirst) se.Init();
    }
}

void ZeltSimpleAudio::StartWaitingEffects() {
    for (AudioInfo& se : m_SeInfo) {
        if (!se.m_isFirst) continue;
        // Cleared before the clip is tested, so a channel whose sound does not start is freed by
        // the next Update.
        se.m_isFirst = false;
        eng::AudioSource* s = se.Source();
        if (s && s->m_Clip) {
            s->SetVolume(m_MasterVolume);
            s->Play();
        }
    }
}

// Holding requests back to the end of the frame lets duplicates be dropped and priorities be
// compared before anything is heard.
eng::Routine ZeltSimpleAudio::EndOfFrameLoop() {
    for (;;) {
        co_await eng::EndOfFrame();
        StartWaitingEffects();
    }
}

} // namespace game
