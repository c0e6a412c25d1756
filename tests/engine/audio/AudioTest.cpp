// Audio with the silent device (as in headless runs and CI) and with a real
// mixer on SDL's dummy driver: in both, sources start, stop, loop and end by
// their clips' lengths in unscaled time; channels go to the higher priority;
// bad files warn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <SDL2/SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Writes a mono 16-bit WAV of `seconds` at 22050 Hz.
std::string WriteWav(const std::string& name, double seconds) {
    // For 0.5 s this writes 11025 samples of two bytes, so the data chunk claims 22050 bytes. The
    // stream closes on return, so a caller can load or shorten the file at once.
    std::string path = ::testing::TempDir() + "/" + name;
    int rate = 22050, n = int(seconds * rate);
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the number as it lies in memory, which matches the little-endian fields
    // of a WAV only on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + n * 2);
    f.write("WAVEfmt ", 8);
    // In order: size of the format chunk, PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f.write("data", 4);
    u32(n * 2);
    for (int i = 0; i < n; ++i) u16(std::uint16_t(std::int16_t(8000 * std::sin(i * 0.125))));
    return path;
}

// The parameter chooses the device: true for the silent system, false for the mixer. Each test
// runs with both and must see the same behaviour.
class AudioTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Has to be set before the AudioSystem is constructed, so that a mixer opened there finds
        // the dummy driver.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);   // "real" device: mixed, but never heard
        // Four voices, few enough for a test to occupy them all. The World owns the system;
        // m_Audio merely points to it.
        m_Audio = &m_World.AddSystem(std::make_unique<AudioSystem>(GetParam(), 4));
    }
    // Builds a source but does not start it. A lower priority number wins over a higher one.
    AudioSource& Source(std::shared_ptr<AudioClip> clip, bool loop = false, int priority = 128) {
        GameObject& g = GameObject::Create("Speaker");
        auto& s = g.AddComponent<AudioSource>();
        s.m_Clip = std::move(clip);
        s.m_Loop = loop;
        s.m_Priority = priority;
        return s;
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.4 s is 24 frames even if the product
        // falls slightly below 24.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) m_World.Frame(1.0 / 60);
    }
    World m_World;
    AudioSystem* m_Audio = nullptr;
};

TEST_P(AudioTest, WavClipHasItsLengthAndPlaysForIt) {
    auto clip = AudioClip::Load(WriteWav("tone.wav", 0.5));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.5, 0.01);
    EXPECT_EQ(m_Audio->IsSilent(), GetParam());
    AudioSource& s = Source(clip);
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Run(0.4);
    EXPECT_TRUE(s.IsPlaying());
    // Now 36 frames, or 0.6 s, have passed, which is beyond the clip's 0.5 s.
    Run(0.2);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_P(AudioTest, LoopPlaysUntilStopped) {
    AudioSource& s = Source(AudioClip::Silence(0.2), true);
    s.Play();
    // Five times the length of the clip, so a source that ignored m_Loop would have ended.
    Run(1.0);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(m_Audio->BusyVoices(), 0);
}

TEST_P(AudioTest, PlayAgainRestartsAndDisablingStops) {
    AudioSource& s = Source(AudioClip::Silence(0.5));
    s.Play();
    Run(0.4);
    s.Play();
    // In all 0.8 s have passed, more than the clip's 0.5 s, but only 0.4 s since the second Play.
    Run(0.4);
    EXPECT_TRUE(s.IsPlaying()) << "restarted at the second Play";
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_P(AudioTest, BusyChannelsGoToTheHigherPriority) {
    // Four voices, all taken by priority-128 loops.
    std::vector<AudioSource*> loops;
    for (int i = 0; i < 4; ++i) {
        loops.push_back(&Source(AudioClip::Silence(1), true, 128));
        loops.back()->Play();
    }
    struct Row {
        const char* name;
        int priority;
        bool plays;
    };
    const Row rows[] = {
        {"lower priority (higher number) is dropped", 200, false},
        {"equal priority is dropped", 128, false},
        {"higher priority takes a channel", 10, true},
    };
    for (const Row& r : rows) {
        AudioSource& s = Source(AudioClip::Silence(1), false, r.priority);
        s.Play();
        EXPECT_EQ(s.IsPlaying(), r.plays) << r.name;
    }
    // Counts the survivors without fixing which of the four equal loops had to give way.
    int still = 0;
    for (AudioSource* l : loops) still += l->IsPlaying();
    EXPECT_EQ(still, 3) << "one loop lost its channel";
}

TEST_P(AudioTest, BadFilesWarnAndGiveNoClip) {
    LogCapture log;
    std::string junk = ::testing::TempDir() + "/junk.ogg";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(junk) << "not audio";
    EXPECT_EQ(AudioClip::Load(junk), nullptr);
    EXPECT_EQ(AudioClip::Load(::testing::TempDir() + "/missing.wav"), nullptr);
    // Checked before the source without a clip is played, as that logs a warning of its own.
    EXPECT_EQ(log.Warnings(), 2);
    EXPECT_TRUE(log.Contains("junk.ogg")) << log.Text();
    AudioSource& s = Source(nullptr);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(log.Contains("no clip")) << log.Text();
}

TEST_P(AudioTest, AWavCutShortOfItsHeaderPlaysWhatItHoldsAndSaysSo) {
    const std::string path = WriteWav("cut.wav", 0.5);
    // Cuts samples off the end and leaves the header as it was: it still claims 22050 bytes where
    // 18050 remain, which is 9025 samples or about 0.41 s.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4000);
    LogCapture log;
    auto clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr) << log.Text();
    EXPECT_NEAR(clip->Length(), 0.5 - 4000.0 / (2 * 22050), 0.01);
    EXPECT_EQ(log.Warnings(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("cut.wav: its header claims 22050 bytes of sound, the file holds 18050; only those play"))
        << log.Text();
    // The same sound uncut must load without a warning, so the message above is tied to the
    // missing bytes.
    LogCapture whole;
    EXPECT_NE(AudioClip::Load(WriteWav("whole.wav", 0.5)), nullptr);
    EXPECT_EQ(whole.Warnings(), 0) << whole.Text();
}

TEST_P(AudioTest, PlayOnAwakeStartsAtStart) {
    GameObject& g = GameObject::Create("Music");
    auto& s = g.AddComponent<AudioSource>();
    s.m_Clip = AudioClip::Silence(2);
    // Set after AddComponent, so playback has to begin in the first frame, not when the component
    // is created.
    s.m_PlayOnAwake = true;
    m_World.Frame(1.0 / 60);
    EXPECT_TRUE(s.IsPlaying());
}

namespace {

// The parts of an Ogg Vorbis stream that give its length: a first page whose
// packet is the identification header (with the rate), and a last page with
// the final granule position (samples per channel). Not decodable.
std::string OggSkeleton(std::uint32_t rate, std::uint64_t granule) {
    std::string b;
    auto page = [&](std::uint8_t type, std::uint64_t g, const std::string& packet) {
        b += "OggS";
        b += char(0);
        b += char(type);
        for (int i = 0; i < 8; ++i) b += char((g >> (8 * i)) & 0xff);
        b += std::string(12, '\0');   // serial, sequence, checksum
        b += char(packet.empty() ? 0 : 1);
        // One length byte is enough for a packet shorter than 255 bytes; the header packet built
        // below has 30.
        if (!packet.empty()) b += char(packet.size());
        b += packet;
    };
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');   // version
    id += char(1);                // channels
    for (int i = 0; i < 4; ++i) id += char((rate >> (8 * i)) & 0xff);
    // Sixteen bytes are filled by now; zeros bring the packet to the 30 bytes of an identification
    // header.
    id += std::string(30 - id.size(), '\0');
    page(2, 0, id);
    page(4, granule, "");
    return b;
}

struct MeasuredCase {
    const char* name;
    std::string bytes;
    double seconds;   // negative: no clip, and a warning
};

} // namespace

// A silent system opens no decoder: clips are measured from their files.
TEST(SilentAudioTest, ClipsAreMeasuredWithoutADevice) {
    World world;
    AudioSystem& audio = world.AddSystem(std::make_unique<AudioSystem>(true));
    EXPECT_TRUE(audio.IsSilent());
    // Asked of the class, not of this system, so a decoder still open from an earlier test would
    // show here too.
    EXPECT_FALSE(AudioSystem::DecoderOpen());
    std::ifstream wav(WriteWav("measured.wav", 0.25), std::ios::binary);
    const std::string wavBytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    const std::string ogg = OggSkeleton(22050, 11025);
    // The Ogg length is granule over rate, 11025 / 22050 = 0.5 s. The cut at 35 bytes leaves the
    // 28 bytes before the packet and the 7 of its marker, so the rate is gone. A zero rate gives
    // nothing to divide by and must be refused as well.
    const MeasuredCase cases[] = {
        {"WAV", wavBytes, 0.25},
        {"Ogg Vorbis: last granule over the rate", ogg, 0.5},
        {"Ogg cut inside its identification header", ogg.substr(0, 35), -1},
        {"Ogg with a zero rate", OggSkeleton(0, 11025), -1},
        {"neither", "RIFX and nothing else", -1},
    };
    for (const MeasuredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of one warning belongs to that case alone.
        LogCapture log;
        auto clip = AudioClip::FromBytes(c.bytes, "clip");
        if (c.seconds < 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_EQ(log.Warnings(), 1);
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-3);
        // The clip has a length but no decoded sound behind it.
        EXPECT_EQ(clip->NativeChunk(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Silent" : "Mixer"; });

} // namespace
