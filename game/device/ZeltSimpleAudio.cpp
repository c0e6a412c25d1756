/*
 * Plays music and sound effects by separating each request from its start. A music request is
 * stored as wanted and owed, and StartWantedBgm starts it once the clip is there and the sound
 * setting allows it, at once or from a later Update. An effect request claims a channel and marks
 * it waiting; StartWaitingEffects, resumed at the end of each frame, starts what was claimed.
 * Update runs the two fades, writes the volumes to playing sources and frees channels whose clip
 * has ended. FollowSoundSetting runs ahead of these steps, so a changed setting takes effect
 * first.
 */
#include "game/device/ZeltSimpleAudio.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/app/AppCommon.h"
#include "game/app/EventLog.h"
#include "game/app/ZeltSys.h"
#include "game/data/GD_Audio.h"

namespace game {

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
const char* IdeographicSpace = "\xE3\x80\x80";   // U+3000

std::string ClipName(const std::shared_ptr<eng::AudioClip>& clip) {
    return clip ? clip->GetPath() : std::string();
}

void WriteSoundEvent(const std::string& id) { EventLog::Write("sound", {{"name", id}}); }
} // namespace

eng::AudioSource* ZeltSimpleAudio::AudioInfo::Source() const { return m_AudioSource.Get(); }

// A channel counts as taken while its source holds a clip, even before playback starts. A missing
// source also answers true, which is why SetSeAudioAndPlay tests Source() as well.
bool ZeltSimpleAudio::AudioInfo::IsFree() const {
    eng::AudioSource* s = Source();
    return !s || !s->m_Clip;
}

// Callers stop the source first where it may be playing. Clearing m_isFirst also cancels an effect
// that was waiting for the end of the frame.
void ZeltSimpleAudio::AudioInfo::Init() {
    if (eng::AudioSource* s = Source()) {
        s->m_Clip = nullptr;
        s->m_Loop = false;
        s->m_Priority = LowestPriority;
    }
    m_isFirst = false;
    m_Id.clear();
}

void ZeltSimpleAudio::Describe(eng::TypeBuilder<ZeltSimpleAudio>& t) {
    t.Message("SetInit", &ZeltSimpleAudio::SetInit)
        .Message("StopBgm", &ZeltSimpleAudio::StopBgm);
}

ZeltSimpleAudio* ZeltSimpleAudio::Find() {
    eng::GameObject* root = ZeltSys::GetGoZeltSys();
    return root ? root->GetComponent<ZeltSimpleAudio>() : nullptr;
}

void ZeltSimpleAudio::Awake() { CreateChannels(); }

void ZeltSimpleAudio::CreateChannels() {
    if (m_ChannelsMade) return;
    m_ChannelsMade = true;
    eng::GameObject& go = GetGameObject();
    // The music takes the source already on the object, if any; effects always get new ones.
    eng::AudioSource* music = go.GetComponent<eng::AudioSource>();
    if (!music) music = &go.AddComponent<eng::AudioSource>();
    m_BgmInfo.m_AudioSource = eng::Handle<eng::AudioSource>(music);
    m_BgmInfo.Init();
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

// m_Timer is the finished share of the fade, 0 to 1, not seconds. The next Update computes the
// volume from 0 upward, whatever it was before.
void ZeltSimpleAudio::SetFadeIn(float _time) {
    m_TargetVolume = 1;
    m_Timer = 0;
    m_TargetTimer = _time;
    m_State = FadeIn;
}

void ZeltSimpleAudio::SetFadeOut(float _time) {
    m_TargetVolume = 0;
    m_Timer = 0;
    m_TargetTimer = _time;
    m_State = FadeOut;
}

void ZeltSimpleAudio::SetInit() {
    StopBgm();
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
    // A null record returns here and leaves the current music playing, since nothing has been
    // stopped yet.
    if (!m_BgmInfo.Source() || !data) return;
    FollowSoundSetting();
    // The same music asked for again (each return to the title) plays on.
    if (data == m_BgmWanted && _isLoop == m_BgmWantedLoop && m_BgmFadeTime <= 0) return;
    // StopBgm clears the wanted record and resets the music fade, so it has to come before the new
    // request is stored. Music that was fading out and is asked for again therefore restarts at
    // full fade volume.
    StopBgm();
    m_BgmWanted = data;
    m_BgmWantedLoop = _isLoop;
    m_BgmOwed = true;
    // The table's clip pass has not reached this record yet: it starts when the clip arrives.
    if (!data->m_Clip) eng::Log::Info("BGM waits for its clip   ", key);
    StartWantedBgm();
}

// m_BgmOwed makes this a one-time start: it may be called each frame, and while the clip is
// missing or the sound is off it returns with the music still owed.
void ZeltSimpleAudio::StartWantedBgm() {
    eng::AudioSource* s = m_BgmInfo.Source();
    if (!s || !m_BgmOwed || !m_SoundOn || !m_BgmWanted || !m_BgmWanted->m_Clip) return;
    m_BgmOwed = false;
    s->Stop();
    s->m_Clip = m_BgmWanted->m_Clip;
    s->m_Priority = m_BgmWanted->m_Prio;
    s->m_Loop = m_BgmWantedLoop;
    s->SetVolume(m_MasterVolume * m_BgmFadeVolume);
    s->Play();
    m_BgmInfo.m_Id = m_BgmWanted->m_Id;
    WriteSoundEvent(m_BgmWanted->m_Id);
}

// Also forgets music that has not started yet, so turning the sound back on does not bring it
// back.
void ZeltSimpleAudio::StopBgm() {
    if (eng::AudioSource* s = m_BgmInfo.Source()) s->Stop();
    m_BgmInfo.Init();
    m_BgmWanted = nullptr;
    m_BgmOwed = false;
    m_BgmFadeVolume = 1;
    m_BgmFadeTime = 0;
}

void ZeltSimpleAudio::SetBgmFadeOut(float _time) {
    if (!m_BgmWanted) return;
    if (_time <= 0) {
        StopBgm();
        return;
    }
    // A fade already running keeps its pace; a new one starts from where the volume is.
    if (m_BgmFadeTime <= 0) m_BgmFadeTime = _time;
}

const std::string& ZeltSimpleAudio::GetBgmId() const {
    static const std::string none;
    return m_BgmWanted ? m_BgmWanted->m_Id : none;
}

void ZeltSimpleAudio::FollowSoundSetting() {
    const bool on = AppCommon::IsEnableSound();
    if (on == m_SoundOn) return;
    m_SoundOn = on;
    if (on) {
        StartWantedBgm();
        return;
    }
    // Off: everything stops now; looping music is owed again for when the sound returns.
    if (eng::AudioSource* s = m_BgmInfo.Source(); s && s->m_Clip) {
        s->Stop();
        m_BgmInfo.Init();
        // Music still waiting for its clip has none on the source, so it skips this block and
        // stays owed, looping or not.
        m_BgmOwed = m_BgmWanted && m_BgmWantedLoop;
        if (!m_BgmOwed) m_BgmWanted = nullptr;
    }
    for (AudioInfo& se : m_SeInfo) {
        if (eng::AudioSource* s = se.Source(); s && s->IsPlaying()) s->Stop();
        se.Init();
    }
}

void ZeltSimpleAudio::PlaySeId(const std::string& _id, bool _isLoop) {
    std::shared_ptr<AudioData> data = GD_Audio::GetData(_id);
    // Unlike music, an effect whose clip is missing is dropped, not kept for later. A null record
    // passes this test and is ignored in SetSeAudioAndPlay.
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

void ZeltSimpleAudio::SetSeAudioAndPlay(const std::shared_ptr<AudioData>& data, bool _isLoop) {
    if (!data) return;
    FollowSoundSetting();
    if (!m_SoundOn) return;
    if (!data->m_Clip) {
        eng::Log::Warn("<color=yellow>SE CLIP NOT LOADED YET   ID:", data->m_Id, "</color>");
        return;
    }
    const std::shared_ptr<eng::AudioClip>& clip = data->m_Clip;
    // The same clip already waiting to start this frame with the same looping: one sound is enough.
    for (const AudioInfo& se : m_SeInfo) {
        const eng::AudioSource* s = se.Source();
        // Only waiting channels are compared, so the same clip already sounding from an earlier
        // frame does not block a new request and the two overlap.
        if (se.m_isFirst && s && s->m_Clip == clip && s->m_Loop == _isLoop) return;
    }

    AudioInfo* taken = nullptr;
    for (AudioInfo& se : m_SeInfo)
        if (se.Source() && se.IsFree()) {
            taken = &se;
            break;
        }
    // With no free channel the largest priority number gives way, the first one on a tie. If the
    // highest number among the channels is 200, a request of 100 takes that channel, while one of
    // 200 is refused because it is not more important. The channel taken may itself be waiting,
    // and then its effect never starts.
    if (!taken) {
        AudioInfo* least = nullptr;
        for (AudioInfo& se : m_SeInfo)
            if (se.Source() && (!least || se.Source()->m_Priority > least->Source()->m_Priority)) least = &se;
        if (!least || data->m_Prio >= LowestPriority || data->m_Prio >= least->Source()->m_Priority) {
            eng::Log::Warn("<color=red>SE AUDIO RESOURCE RANGE OVER  ", ClipName(clip), "   Loop ", BoolText(_isLoop),
                           "</color>");
            return;
        }
        least->Source()->Stop();
        least->Init();
        taken = least;
    }
    eng::AudioSource* s = taken->Source();
    s->m_Clip = clip;
    s->m_Loop = _isLoop;
    s->m_Priority = data->m_Prio;
    // Keeps Update from freeing the channel before the end of the frame, as its source is not
    // playing yet.
    taken->m_isFirst = true;
    taken->m_Id = data->m_Id;
}

void ZeltSimpleAudio::StopSeId(const std::string& _id, bool _isLoop) {
    StopSeClip(GD_Audio::GetAudioClip(_id), _isLoop, "ID:" + _id);
}

void ZeltSimpleAudio::StopSe(const std::string& _name, bool _isLoop) {
    StopSeClip(GD_Audio::GetAudioClipName(_name), _isLoop, "NAME:" + _name);
}

// Frees the first channel that matches both clip and looping, whether it plays or waits.
// Overlapping copies need one call each.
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
    FollowSoundSetting();
    if (m_State != Idle) {
        // Fades run on unscaled time so that a paused game (time scale 0) can still fade out.
        m_Timer = m_TargetTimer <= 0 ? 1.0f : std::min(m_Timer + eng::Time::UnscaledDeltaTime() / m_TargetTimer, 1.0f);
        // SetFadeOut(2) after half a second has m_Timer 0.25, so the volume is 1 + (0 - 1) * 0.25
        // = 0.75.
        if (m_State == FadeIn) m_MasterVolume = 0 + (m_TargetVolume - 0) * m_Timer;
        else m_MasterVolume = 1 + (m_TargetVolume - 1) * m_Timer;
        // The exact comparison holds because m_Timer is capped at 1, where the two formulas give
        // exactly 1 and 0.
        if (m_MasterVolume == m_TargetVolume) m_State = Idle;
    }
    if (m_BgmFadeTime > 0) {
        // Runs even while the music is still waiting to start; it is then dropped unheard when the
        // fade reaches 0.
        m_BgmFadeVolume = std::max(0.0f, m_BgmFadeVolume - eng::Time::UnscaledDeltaTime() / m_BgmFadeTime);
        if (m_BgmFadeVolume <= 0) StopBgm();
    }
    StartWantedBgm();
    if (eng::AudioSource* s = m_BgmInfo.Source(); s && s->m_Clip) {
        if (s->IsPlaying()) {
            s->SetVolume(m_MasterVolume * m_BgmFadeVolume);
        } else {
            // A clip that does not loop has ended: nothing is owed any more.
            m_BgmInfo.Init();
            // Without this, PlayBgmData would take a new request for the same music as one already
            // playing and ignore it.
            m_BgmWanted = nullptr;
        }
    }
    for (AudioInfo& se : m_SeInfo) {
        eng::AudioSource* s = se.Source();
        if (!s || !s->m_Clip) continue;
        if (s->IsPlaying()) s->SetVolume(m_MasterVolume);
        else if (!se.m_isFirst) se.Init();
    }
}

void ZeltSimpleAudio::StartWaitingEffects() {
    // Sound switched off during the frame: what waits is dropped with the rest.
    FollowSoundSetting();
    for (AudioInfo& se : m_SeInfo) {
        if (!se.m_isFirst) continue;
        se.m_isFirst = false;
        eng::AudioSource* s = se.Source();
        if (s && s->m_Clip) {
            s->SetVolume(m_MasterVolume);
            s->Play();
            WriteSoundEvent(se.m_Id);
        }
    }
}

eng::Routine ZeltSimpleAudio::EndOfFrameLoop() {
    for (;;) {
        co_await eng::EndOfFrame();
        StartWaitingEffects();
    }
}

} // namespace game
