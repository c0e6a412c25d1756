// The audio manager over the silent audio device: effect requests start at
// the end of their frame, duplicates of a waiting clip are dropped, a full set
// of channels yields to a more important sound, master-volume fades, music
// that ends frees its channel, clips that have not loaded are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/app/AppCommon.h"
#include "game/app/EventLog.h"
#include "game/data/GD_Audio.h"
#include "game/device/ZeltSimpleAudio.h"

using namespace game;

using game::ZeltSimpleAudio;

namespace {

// Requests an effect in its Update and looks at the channel in its LateUpdate of the same frame.
class Requester : public eng::Component {
    ENG_COMPONENT(Requester)
public:
    // Null keeps the component idle. A test sets the pointer to arm it, and LateUpdate clears it
    // again, so one arming gives exactly one request.
    ZeltSimpleAudio* m_Audio = nullptr;
    // Starts as true so that the test's check for false can pass only if LateUpdate really looked
    // at the channel.
    bool m_PlayingInLateUpdate = true;
    void Update() override {
        if (m_Audio) m_Audio->PlaySeId("se1");
    }
    void LateUpdate() override {
        // Channel 0 is the one to look at because the request is made while all channels are free,
        // and the first free one is taken.
        if (m_Audio) m_PlayingInLateUpdate = m_Audio->GetSeInfo(0).Source()->IsPlaying();
        m_Audio = nullptr;
    }
};

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The audio table is static, so it is emptied before and after each case; otherwise rows
        // would carry over from one test to the next.
        GD_Audio::ResetForTest();
        GD_Audio::Setup();
        m_World.AddSystem(std::make_unique<eng::AudioSystem>(true, 16));
        eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
            if (level >= eng::LogLevel::Warning) m_Warnings.emplace_back(text);
        });
        eng::GameObject& root = eng::GameObject::Create("ZeltSys");
        m_Audio = &root.AddComponent<ZeltSimpleAudio>();
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, and m_Warnings is destroyed before m_World.
        // Removing the sink here keeps messages logged while the world goes down from reaching a
        // dead list.
        eng::Log::SetSink({});
        GD_Audio::ResetForTest();
        // The sound setting is static as well, and one test switches it off, so it is switched on
        // again for the others.
        AppCommon::SetIsEnableSound(true);
        EventLog::Close();
    }
    // Opens the event log in a file of this case's own.
    void OpenEvents() {
        m_Events = std::filesystem::path(std::getenv("TMPDIR")) /
                   (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl");
        ASSERT_TRUE(EventLog::Open(m_Events.string()));
    }
    // The names of the sound events written so far, in order.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        // The file is read while the event log is still open, so this works only because each
        // event reaches the file as it is logged.
        std::ifstream in(m_Events);
        for (std::string line; std::getline(in, line);) {
            const std::string key = R"("event":"sound","name":")";
            const std::size_t at = line.find(key);
            // The key ends at the opening quote of the value, so the name runs from there to the
            // next quote. Lines of other events lack the key and are passed over.
            if (at != std::string::npos) out.push_back(line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size()));
        }
        return out;
    }
    // A table row; seconds < 0 leaves the clip unloaded.
    std::shared_ptr<AudioData> Row(const std::string& id, int prio, double seconds = 1.0, bool loaded = true) {
        auto r = std::make_shared<AudioData>();
        r->m_Id = id;
        // The name differs from the id, so a lookup by name and a lookup by id cannot be mistaken
        // for each other: id a has the name name_a.
        r->m_Name = "name_" + id;
        r->m_Prio = prio;
        // The loaded flag decides whether the record gets a clip. A test can give it one later to
        // play the part of a load that finishes late.
        if (loaded) {
            r->m_Clip = eng::AudioClip::Silence(seconds);
            // The path is what the range-over warning prints, as in Sound/new.
            r->m_Clip->SetPath("Sound/" + id);
        }
        // The table and the caller share one record, so a change the test makes to the returned
        // row is seen by the manager.
        GD_Audio::m_Datas->push_back(r);
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_World.Frame(1.0 / 60.0);
    }
    // Asks the manager whether each channel is taken, while PlayingChannels asks the source
    // whether it is sounding. A request that still waits for the end of its frame is not playing
    // yet.
    int BusyChannels() const {
        int n = 0;
        for (int i = 0; i < ZeltSimpleAudio::SeInfoMax; ++i) n += !m_Audio->GetSeInfo(i).IsFree();
        return n;
    }
    int PlayingChannels() const {
        int n = 0;
        for (int i = 0; i < ZeltSimpleAudio::SeInfoMax; ++i) {
            const eng::AudioSource* s = m_Audio->GetSeInfo(i).Source();
            // A channel without a source counts as not playing.
            n += s && s->IsPlaying();
        }
        return n;
    }
    // Matches any part of a warning, so tests can give just the words that matter to them.
    bool Warned(const std::string& part) const {
        for (const auto& w : m_Warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    eng::World m_World;
    // Not owned: the component belongs to the root object in m_World.
    ZeltSimpleAudio* m_Audio = nullptr;
    std::vector<std::string> m_Warnings;
    std::filesystem::path m_Events;
};

TEST_F(AudioManagerTest, ChannelsMadeOnceReusingTheRootSource) {
    eng::GameObject& go = eng::GameObject::Create("Other");
    auto& existing = go.AddComponent<eng::AudioSource>();
    auto& audio = go.AddComponent<ZeltSimpleAudio>();
    EXPECT_EQ(audio.GetBgmInfo().Source(), &existing);
    // One source for music and one for each effect channel. The existing source became the music
    // one, otherwise there would be one more.
    EXPECT_EQ(go.GetComponents<eng::AudioSource>().size(), 1u + ZeltSimpleAudio::SeInfoMax);
    EXPECT_EQ(m_Audio->GetGameObject().GetComponents<eng::AudioSource>().size(), 1u + ZeltSimpleAudio::SeInfoMax);
}

TEST_F(AudioManagerTest, EffectsStartAtTheEndOfTheirFrame) {
    Row("se1", 128);
    m_Audio->PlaySeId("se1");
    // The flag marks a request that has been given a channel but not yet started; the end of the
    // frame starts it and clears the flag.
    EXPECT_TRUE(m_Audio->GetSeInfo(0).m_isFirst);
    EXPECT_EQ(PlayingChannels(), 0);
    Frames(1);
    EXPECT_FALSE(m_Audio->GetSeInfo(0).m_isFirst);
    EXPECT_EQ(PlayingChannels(), 1);
    // A one-second clip ends by itself and its channel is freed at the next update.
    Frames(62);
    // The 62 frames last about 1.03 s, which covers the one-second clip and leaves an update to
    // notice that it has ended.
    EXPECT_EQ(BusyChannels(), 0);
}

TEST_F(AudioManagerTest, ARequestInUpdateWaitsForTheEndOfItsFrame) {
    Row("se1", 128);
    auto& req = eng::GameObject::Create("Requester").AddComponent<Requester>();
    req.m_Audio = m_Audio;
    Frames(1);
    EXPECT_FALSE(req.m_PlayingInLateUpdate) << "not started before the frame's end";
    EXPECT_EQ(PlayingChannels(), 1) << "started by the end of that frame";
}

TEST_F(AudioManagerTest, DuplicateRequestsInOneFrame) {
    struct Case {
        const char* fault;
        std::vector<std::pair<std::string, bool>> requests;   // id, looping
        int expectedPlaying;
    };
    const Case cases[] = {
        {"two looping requests of one clip must start it once", {{"a", true}, {"a", true}}, 1},
        {"looping and not looping are different sounds", {{"a", true}, {"a", false}}, 2},
        {"different clips are never duplicates", {{"a", false}, {"b", false}}, 2},
        {"by name and by id are the same clip", {{"a", false}, {"name_a", false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Frees the channels the previous case left busy; without it their sounds would add to
        // this case's count.
        m_Audio->SetInit();
        GD_Audio::m_Datas->clear();
        Row("a", 128);
        Row("b", 128);
        for (const auto& [key, loop] : c.requests) {
            // Asking rfind to look only at position 0 makes it a prefix test, which sends the
            // name_ keys through the call that looks up by name.
            if (key.rfind("name_", 0) == 0) m_Audio->PlaySe(key, loop);
            else m_Audio->PlaySeId(key, loop);
        }
        // No frame runs between the requests, so the second meets the first while it is still
        // waiting. That is the state in which duplicates are dropped.
        Frames(1);
        EXPECT_EQ(PlayingChannels(), c.expectedPlaying);
    }
}

TEST_F(AudioManagerTest, FullChannelsYieldOnlyToAMoreImportantSound) {
    struct Case {
        const char* fault;
        int prio;
        int expectedChannel;   // -1: dropped with the range-over line
    };
    // Lower numbers matter more. The new sound at 100 beats both the 128 in channel 0 and the 200
    // in the rest, so landing in channel 1 shows that the least important gives way, and the first
    // among equals.
    const Case cases[] = {
        {"a more important sound takes the first of the least important channels", 100, 1},
        {"an equally important sound must not take a channel", 200, -1},
        {"priority 256 never takes a channel", 256, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        m_Audio->SetInit();
        GD_Audio::m_Datas->clear();
        m_Warnings.clear();
        Row("first", 128, 10);
        m_Audio->PlaySeId("first", true);
        for (int i = 1; i < ZeltSimpleAudio::SeInfoMax; ++i) {
            // Each filler needs a row and clip of its own, because a second request for a waiting
            // clip would be dropped and leave channels free.
            Row("busy" + std::to_string(i), 200, 10);
            m_Audio->PlaySeId("busy" + std::to_string(i), true);
        }
        Frames(1);
        ASSERT_EQ(PlayingChannels(), ZeltSimpleAudio::SeInfoMax);
        auto req = Row("new", c.prio, 10);
        m_Audio->PlaySeId("new");
        if (c.expectedChannel < 0) {
            EXPECT_TRUE(Warned("SE AUDIO RESOURCE RANGE OVER  Sound/new   Loop False"));
            // Looks at every channel, since a dropped request must not have put its clip anywhere.
            for (int i = 0; i < ZeltSimpleAudio::SeInfoMax; ++i)
                EXPECT_NE(m_Audio->GetSeInfo(i).Source()->m_Clip, req->m_Clip);
        } else {
            const auto& info = m_Audio->GetSeInfo(c.expectedChannel);
            EXPECT_EQ(info.Source()->m_Clip, req->m_Clip);
            EXPECT_EQ(info.Source()->m_Priority, c.prio);
            EXPECT_FALSE(info.Source()->m_Loop);
            // A sound that takes over a channel also waits for the end of the frame, and no frame
            // has run since the request.
            EXPECT_TRUE(info.m_isFirst);
            EXPECT_EQ(m_Audio->GetSeInfo(2).Source()->m_Priority, 200);   // the others are untouched
        }
    }
}

TEST_F(AudioManagerTest, AnEffectWhoseClipHasNotLoadedIsRefusedAndMusicWaitsForIt) {
    // The record is in the table but has no clip, which is a different case from an unknown id:
    // this one warns for effects, the unknown id stays silent.
    auto late = Row("late", 10, 1, /*loaded=*/false);
    m_Audio->PlaySeId("late");
    m_Audio->PlaySe("name_late");
    m_Audio->PlayBgmId("late");
    Frames(1);
    EXPECT_EQ(BusyChannels(), 0);
    EXPECT_TRUE(m_Audio->GetBgmInfo().IsFree());
    EXPECT_TRUE(Warned("SE CLIP NOT LOADED YET   ID:late"));
    EXPECT_TRUE(Warned("SE CLIP NOT LOADED YET   NAME:name_late"));
    EXPECT_FALSE(Warned("BGM")) << "music asked for early is not a fault: it waits";
    // The clip pass reaches the record: the music starts at the next update.
    late->m_Clip = eng::AudioClip::Silence(5);
    // No second request is made: the manager kept the music wanted from the earlier call and
    // starts it once the clip is there.
    Frames(1);
    EXPECT_EQ(m_Audio->GetBgmInfo().Source()->m_Clip, late->m_Clip);
    EXPECT_TRUE(m_Audio->GetBgmInfo().Source()->IsPlaying());
    // A missing id is not a fault of its own: nothing happens, silently.
    m_Warnings.clear();
    m_Audio->PlaySeId("absent");
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(AudioManagerTest, StopFindsTheClipWithTheSameLooping) {
    auto row = Row("loop", 128, 10);
    m_Audio->PlaySeId("loop", true);
    Frames(1);
    // Clip and looping together identify a sound, so this finds nothing, warns and leaves the
    // channel playing.
    m_Audio->StopSeId("loop", false);   // the looping one is not this sound
    EXPECT_TRUE(Warned("SE NOT FOUND IN AUDIO RESOURCE   ID:loop"));
    EXPECT_EQ(PlayingChannels(), 1);
    // Started by id and stopped by name, as both lead to the same record. No frame runs before the
    // checks, so the stop must act at once and free the channel.
    m_Audio->StopSe("name_loop", true);
    EXPECT_EQ(PlayingChannels(), 0);
    EXPECT_EQ(BusyChannels(), 0);
    m_Audio->StopSe("nothing");
    EXPECT_TRUE(Warned("SE NOT FOUND IN AUDIO RESOURCE   NAME:nothing"));
}

TEST_F(AudioManagerTest, MasterVolumeFades) {
    // SetFadeOut(0.01) at 60 fps: silent after the first update, and no longer fading.
    m_Audio->SetFadeOut(0.01f);
    EXPECT_TRUE(m_Audio->IsFadeCtrl());
    // A frame lasts about 0.017 s, longer than the whole fade, so the volume has to stop at 0
    // instead of going below it.
    Frames(1);
    EXPECT_FLOAT_EQ(m_Audio->GetMasterVolume(), 0);
    EXPECT_FALSE(m_Audio->IsFadeCtrl());

    // A fade in climbs linearly over its length.
    m_Audio->SetFadeIn(1);
    Frames(30);
    EXPECT_NEAR(m_Audio->GetMasterVolume(), 0.5f, 0.01f);
    // With the 30 frames before, this makes 61, one more than the fade needs, so rounding in the
    // summed time cannot leave it just short.
    Frames(31);
    EXPECT_FLOAT_EQ(m_Audio->GetMasterVolume(), 1);
    EXPECT_FALSE(m_Audio->IsFadeCtrl());

    // A fade out always starts from full volume.
    m_Audio->SetFadeOut(0.01f);
    Frames(1);
    m_Audio->SetFadeIn(1);
    Frames(18);
    ASSERT_NEAR(m_Audio->GetMasterVolume(), 0.3f, 0.01f);
    m_Audio->SetFadeOut(1);
    Frames(1);
    // The fade begins at 1 although the volume stood at 0.3: one frame gives about 0.983, where
    // carrying on from 0.3 would give about 0.283.
    EXPECT_NEAR(m_Audio->GetMasterVolume(), 1 - 1 / 60.0f, 1e-4f);

    // Zero length: done in the next update.
    m_Audio->SetFadeOut(0);
    Frames(1);
    EXPECT_FLOAT_EQ(m_Audio->GetMasterVolume(), 0);
    EXPECT_FALSE(m_Audio->IsFadeCtrl());
}

TEST_F(AudioManagerTest, ResetDuringAFadeLeavesTheFadeRunning) {
    Row("s", 128, 10);
    m_Audio->PlaySeId("s", true);
    Frames(1);
    m_Audio->SetFadeOut(1);
    Frames(30);
    m_Audio->SetInit();
    EXPECT_FLOAT_EQ(m_Audio->GetMasterVolume(), 1);
    EXPECT_EQ(BusyChannels(), 0);
    EXPECT_TRUE(m_Audio->IsFadeCtrl());
    Frames(1);
    // The reset puts the volume back to 1 but does not touch the fade's elapsed time, so the next
    // update counts frame 31 of 60 and the volume falls to about 0.483.
    EXPECT_NEAR(m_Audio->GetMasterVolume(), 1 - 31 / 60.0f, 1e-3f);
}

TEST_F(AudioManagerTest, PlayingEffectsFollowTheMasterVolume) {
    Row("s", 128, 10);
    m_Audio->PlaySeId("s", true);
    Frames(1);
    m_Audio->SetFadeOut(1);
    Frames(30);
    EXPECT_NEAR(m_Audio->GetSeInfo(0).Source()->GetVolume(), m_Audio->GetMasterVolume(), 1e-6f);
    // The check above would also hold with both volumes at 1. Halfway through the fade the level
    // is about 0.5, so this shows that it really dropped.
    EXPECT_LT(m_Audio->GetSeInfo(0).Source()->GetVolume(), 0.6f);
}

TEST_F(AudioManagerTest, MusicThatEndsFreesItsChannel) {
    auto once = Row("jingle", 0, 0.5);
    auto next = Row("theme", 0, 10);
    m_Audio->PlayBgmId("jingle", false);
    // Unlike an effect, music starts within the call, so no frame is needed first.
    EXPECT_TRUE(m_Audio->GetBgmInfo().Source()->IsPlaying());
    // 40 frames are about 0.67 s, past the end of the half-second clip, which was asked for
    // without looping.
    Frames(40);
    EXPECT_TRUE(m_Audio->GetBgmInfo().IsFree());
    m_Audio->PlayBgm("name_theme");
    EXPECT_EQ(m_Audio->GetBgmInfo().Source()->m_Clip, next->m_Clip);
    // Looping is the default for music; the jingle had to turn it off to be able to end.
    EXPECT_TRUE(m_Audio->GetBgmInfo().Source()->m_Loop);
    EXPECT_TRUE(m_Audio->GetBgmInfo().Source()->IsPlaying());
    Frames(60);
    EXPECT_TRUE(m_Audio->GetBgmInfo().Source()->IsPlaying());
    m_Audio->StopBgm();
    EXPECT_TRUE(m_Audio->GetBgmInfo().IsFree());
}

TEST_F(AudioManagerTest, EverySoundThatStartsIsLoggedOnce) {
    using Names = std::vector<std::string>;
    OpenEvents();
    Row("a", 128);
    Row("b", 128);
    Row("theme", 0, 10);
    m_Audio->PlayBgmId("theme");
    EXPECT_EQ(Sounds(), Names({"theme"})) << "music starts at once";
    m_Audio->PlaySeId("a");
    m_Audio->PlaySeId("a");   // dropped: the same clip waits already
    m_Audio->PlaySe("name_b");
    EXPECT_EQ(Sounds(), Names({"theme"})) << "effects start at the end of the frame";
    Frames(1);
    // Events carry the id even when the request was made by name, so name_b is logged as b.
    EXPECT_EQ(Sounds(), Names({"theme", "a", "b"}));
    m_Audio->PlayBgmId("theme");
    Frames(1);
    EXPECT_EQ(Sounds(), Names({"theme", "a", "b"})) << "the music already playing plays on";
}

TEST_F(AudioManagerTest, TheSoundSettingMutesMusicAndEffectsAtOnce) {
    using Names = std::vector<std::string>;
    OpenEvents();
    // Five seconds long, so it would still be sounding two frames in and its silence can come only
    // from the setting.
    Row("fx", 128, 5);
    Row("theme", 0, 10);
    m_Audio->PlayBgmId("theme");
    m_Audio->PlaySeId("fx");
    Frames(1);
    ASSERT_EQ(PlayingChannels(), 1);

    AppCommon::SetIsEnableSound(false);
    Frames(1);
    EXPECT_EQ(PlayingChannels(), 0) << "effects stop within the frame";
    EXPECT_FALSE(m_Audio->GetBgmInfo().Source()->IsPlaying()) << "and so does the music";
    m_Audio->PlaySeId("fx");
    Frames(2);
    EXPECT_EQ(BusyChannels(), 0) << "nothing starts while the sound is off";
    EXPECT_EQ(Sounds(), Names({"theme", "fx"}));

    AppCommon::SetIsEnableSound(true);
    Frames(1);
    EXPECT_TRUE(m_Audio->GetBgmInfo().Source()->IsPlaying()) << "the music comes back";
    EXPECT_EQ(BusyChannels(), 0) << "effects are not replayed";
    // The music starts again when the sound returns and is logged a second time. The effect asked
    // for while muted was dropped, so it does not appear.
    EXPECT_EQ(Sounds(), Names({"theme", "fx", "theme"}));
}

TEST_F(AudioManagerTest, MusicFadesOutAloneAndThenStops) {
    Row("fx", 128, 10);
    Row("theme", 0, 10);
    m_Audio->PlayBgmId("theme");
    m_Audio->PlaySeId("fx", true);
    Frames(1);
    m_Audio->SetBgmFadeOut(0.5f);
    Frames(15);
    // 15 frames are 0.25 s, half of the 0.5 s fade.
    EXPECT_NEAR(m_Audio->GetBgmInfo().Source()->GetVolume(), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(m_Audio->GetSeInfo(0).Source()->GetVolume(), 1) << "effects keep their volume";
    // Brings the total to 31 frames, about 0.52 s, just past the end of the fade, where the music
    // must be stopped and not merely silent.
    Frames(16);
    EXPECT_TRUE(m_Audio->GetBgmInfo().IsFree());
    EXPECT_EQ(m_Audio->GetBgmId(), "");
    // The next music starts at full volume.
    m_Audio->PlayBgmId("theme");
    Frames(1);
    // The finished fade left the music at silence, so its level has to be put back or the next
    // piece would start unheard.
    EXPECT_FLOAT_EQ(m_Audio->GetBgmInfo().Source()->GetVolume(), 1);
}

} // namespace
