#pragma once
// The game's audio manager: one music channel and SeInfoMax effect channels,
// each an AudioSource on the persistent root "ZeltSys", a master volume with
// fades, and play/stop by the id or name of the audio table (GD_Audio).
// Effect requests of a frame start together at the end of that frame; a
// request for a clip already waiting with the same looping setting is dropped;
// with every channel busy a more important sound takes the least important
// one (priorities: 0 most important .. 256 least). Every effect or music that
// starts writes a "sound" event (its table id) to the event log, device or
// not. The player's sound setting (AppCommon::IsEnableSound) mutes music and
// effects together: while it is off nothing starts, and the music asked for
// starts when it comes back on. Owned by the root object; main thread only,
// callable from any frame phase.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include "game/data/AudioData.h"

namespace eng {
class AudioSource;
class AudioClip;
} // namespace eng

namespace game {

class ZeltSimpleAudio : public eng::Component {
    ENG_COMPONENT(ZeltSimpleAudio)
public:
    static constexpr int SeInfoMax = 10;
    static constexpr int LowestPriority = 256;

    enum State { Idle = 0, FadeIn = 1, FadeOut = 2 };

    // One channel: its source, and whether a clip set this frame waits to start.
    struct AudioInfo {
        eng::Handle<eng::AudioSource> m_AudioSource;
        bool m_isFirst = false;
        std::string m_Id;   // the table id of the clip set, for the event log
        eng::AudioSource* Source() const;
        bool IsFree() const;   // no clip (or no source)
        // Stops nothing: clears the clip, looping off, priority 256, not waiting.
        void Init();
    };

    static void Describe(eng::TypeBuilder<ZeltSimpleAudio>& t);
    // The manager on the system root "ZeltSys", or nullptr before the root exists.
    static ZeltSimpleAudio* Find();

    // Master-volume fades; a new fade replaces the running one. _time <= 0 is instant.
    void SetFadeIn(float _time = 1);
    void SetFadeOut(float _time = 1);
    bool IsFadeCtrl() const { return m_State != Idle; }
    // Stops and frees every channel, master volume 1; a running fade keeps running.
    void SetInit();

    // Music: replaces the current music and starts at once; one whose clip is
    // still loading starts when the clip arrives, and with sound off when the
    // sound comes back on. Asking for the music already playing changes nothing.
    void PlayBgmId(const std::string& _id, bool _isLoop = true);
    void PlayBgm(const std::string& _name, bool _isLoop = true);
    void StopBgm();
    // Lowers the music alone (effects keep their volume) to silence over
    // _time seconds of unscaled time, then stops it.
    void SetBgmFadeOut(float _time);
    // The table id of the music asked for (playing or waiting), or "".
    const std::string& GetBgmId() const;

    // Effects: requested now, started at the end of the frame.
    void PlaySeId(const std::string& _id, bool _isLoop = false);
    void PlaySe(const std::string& _name, bool _isLoop = false);
    void StopSeId(const std::string& _id, bool _isLoop = false);
    void StopSe(const std::string& _name, bool _isLoop = false);
    // The request procedure behind PlaySe*, for a record of the table (nullptr: nothing happens).
    void SetSeAudioAndPlay(const std::shared_ptr<AudioData>& data, bool _isLoop);

    float GetMasterVolume() const { return m_MasterVolume; }
    State GetState() const { return m_State; }
    const AudioInfo& GetBgmInfo() const { return m_BgmInfo; }
    const AudioInfo& GetSeInfo(int index) const { return m_SeInfo[static_cast<std::size_t>(index)]; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void CreateChannels();
    void PlayBgmData(const std::shared_ptr<AudioData>& data, const std::string& key, bool _isLoop);
    void StartWantedBgm();
    // Follows the player's sound setting: turning it off stops everything.
    void FollowSoundSetting();
    void StopSeClip(const std::shared_ptr<eng::AudioClip>& clip, bool _isLoop, const std::string& what);
    void StartWaitingEffects();   // end of frame
    eng::Routine EndOfFrameLoop();

    AudioInfo m_BgmInfo;
    std::array<AudioInfo, SeInfoMax> m_SeInfo;
    float m_MasterVolume = 1;
    float m_TargetVolume = 1;
    float m_Timer = 1;
    float m_TargetTimer = 1;
    State m_State = Idle;
    // The music asked for; m_BgmOwed: it has not started yet (loading, or sound off).
    std::shared_ptr<AudioData> m_BgmWanted;
    bool m_BgmWantedLoop = true;
    bool m_BgmOwed = false;
    float m_BgmFadeVolume = 1;
    float m_BgmFadeTime = 0;   // > 0 while the music fades out
    bool m_SoundOn = true;
    bool m_ChannelsMade = false;
    eng::RoutineHandle m_EndOfFrame;
};

} // namespace game
