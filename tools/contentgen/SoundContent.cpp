#include "tools/contentgen/SoundContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace contentgen {
namespace {

// Effects at 32 kHz keep their brightness (partials up to 16 kHz); the music
// loops, the largest clips, at 22.05 kHz.
constexpr int EffectRate = 32000;
constexpr int MusicRate = 22050;
constexpr double Pi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square, Saw };

// A mono mix buffer in floats, normalised to a peak level when written out:
// no sample ever reaches full scale, so clips neither clip nor saturate, and
// several of them summed with the music keep headroom.
class Mix {
public:
    Mix(double seconds, int rate, double peak) : m_Rate(rate), m_Peak(peak), m_Samples(std::size_t(seconds * rate), 0.0f) {}

    // A tone gliding from f0 to f1 Hz (exponentially, as the ear hears
    // pitch), with a short attack and an exponential decay (decay: seconds to
    // fall to about a third); vibrato in semitones at 6 Hz.
    void Tone(double at, double length, double f0, double f1, Wave wave, double volume, double decay = 1e9,
              double vibrato = 0) {
        double phase = 0;
        const std::size_t start = Index(at), n = Index(length);
        for (std::size_t i = 0; i < n && start + i < m_Samples.size(); ++i) {
            const double t = double(i) / m_Rate;
            double f = f0 * std::pow(f1 / f0, t / length);
            if (vibrato > 0) f *= std::pow(2.0, vibrato * std::sin(2 * Pi * 6 * t) / 12);
            phase += f / m_Rate;
            const double p = phase - std::floor(phase);
            const double v = wave == Wave::Sine       ? std::sin(2 * Pi * p)
                             : wave == Wave::Triangle ? 4 * std::abs(p - 0.5) - 1
                             : wave == Wave::Square   ? (p < 0.5 ? 1.0 : -1.0)
                                                      : 2 * p - 1;
            m_Samples[start + i] += float(v * volume * Envelope(t, length, decay));
        }
    }

    // A bell: a few inharmonic sine partials that die away faster the higher they are.
    void Bell(double at, double length, double f, double volume) {
        const double ratios[4] = {1.0, 2.76, 5.40, 8.93};
        const double gains[4] = {1.0, 0.5, 0.25, 0.12};
        for (int k = 0; k < 4; ++k)
            if (f * ratios[k] < m_Rate * 0.45)
                Tone(at, length, f * ratios[k], f * ratios[k], Wave::Sine, volume * gains[k], length / (2.0 + 2 * k));
    }

    // Noise through a one-pole low-pass whose cutoff (0..1 of the band) glides
    // from c0 to c1, or the high-passed remainder when highPass is set.
    void Noise(double at, double length, double c0, double c1, double volume, double decay, bool highPass = false) {
        const std::size_t start = Index(at), n = Index(length);
        double low = 0;
        for (std::size_t i = 0; i < n && start + i < m_Samples.size(); ++i) {
            m_Seed = m_Seed * 1664525u + 1013904223u;   // our own stream: the same clip every run
            const double white = double(m_Seed >> 8) / double(1u << 24) * 2 - 1;
            const double t = double(i) / m_Rate;
            low += (c0 + (c1 - c0) * t / length) * (white - low);
            const double v = highPass ? white - low : low;
            m_Samples[start + i] += float(v * volume * Envelope(t, length, decay));
        }
    }

    int Rate() const { return m_Rate; }

    std::vector<std::int16_t> Pcm() const {
        float top = 0;
        for (float v : m_Samples) top = std::max(top, std::abs(v));
        const double gain = top > 0 ? m_Peak / top : 0;
        std::vector<std::int16_t> out(m_Samples.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::int16_t(std::lround(m_Samples[i] * gain * 32767.0));
        return out;
    }

private:
    std::size_t Index(double seconds) const { return std::size_t(seconds * m_Rate); }

    static double Envelope(double t, double length, double decay) {
        const double attack = std::min(0.004, length * 0.2), release = std::min(0.012, length * 0.3);
        double e = std::exp(-t / decay);
        if (t < attack) e *= t / attack;
        if (t > length - release) e *= std::max(0.0, (length - t) / release);
        return e;
    }

    int m_Rate;
    double m_Peak;
    std::vector<float> m_Samples;
    std::uint32_t m_Seed = 0x2545F491u;
};

// Twelve semitones double the frequency, so Note(3) is about 523 Hz and Note(-21) about 131 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Peak levels: the music sits under the effects; frequent small effects are
// quieter than the rare big ones, so a burst of them stays clear of full scale.
constexpr double MusicPeak = 0.26, SmallPeak = 0.36, BigPeak = 0.46;

Mix Effect(double seconds, double peak = SmallPeak) { return Mix(seconds, EffectRate, peak); }

// The run: four bars of C, Am, F, G at 128 beats a minute, bass on the beats,
// an arpeggio in eighths, a hat on the off-beats and a bell melody; every note
// ends inside the loop.
Mix RunTheme() {
    const double beat = 60.0 / 128.0;
    Mix m(16 * beat, MusicRate, MusicPeak);
    const int roots[4] = {-21, -24, -28, -26};            // C3, A2, F2, G2
    const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};   // C E G, A C E, F A C, G B D (near A4)
    const int melody[16] = {15, 19, 22, 19, 12, 15, 19, 15, 8, 12, 15, 20, 10, 14, 17, 22};   // one note a beat
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) {
            const double t = (bar * 4 + b) * beat;
            m.Tone(t, beat * 0.9, Note(roots[bar]), Note(roots[bar]), Wave::Triangle, 0.45, 0.35);
            m.Noise(t + beat * 0.5, 0.05, 0.9, 0.9, 0.08, 0.02, true);
            m.Bell(t, beat * 0.95, Note(melody[bar * 4 + b]), 0.12);
        }
        for (int e = 0; e < 8; ++e) {
            const double t = (bar * 4) * beat + e * beat * 0.5;
            const int n = chords[bar][e % 3] + (e >= 6 ? 12 : 0);
            m.Tone(t, beat * 0.45, Note(n), Note(n), Wave::Square, 0.06, 0.15);
        }
    }
    return m;
}

// The title: the same key, slower (104 beats a minute) and lighter: a walking
// bass in halves, soft triangle chords and a bell call-and-answer.
Mix TitleTheme() {
    const double beat = 60.0 / 104.0;
    Mix m(16 * beat, MusicRate, MusicPeak);
    const int roots[4] = {-21, -28, -26, -21};            // C3, F2, G2, C3
    const int chords[4][3] = {{3, 7, 10}, {-4, 0, 3}, {-2, 2, 5}, {3, 7, 10}};
    const int calls[4][4] = {{15, 19, 22, 27}, {20, 24, 27, 24}, {22, 26, 29, 26}, {27, 22, 19, 15}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int h = 0; h < 2; ++h) {
            const double t = (bar * 4 + h * 2) * beat;
            m.Tone(t, beat * 1.8, Note(roots[bar] + (h ? 7 : 0)), Note(roots[bar] + (h ? 7 : 0)), Wave::Triangle, 0.4, 0.6);
            for (int k = 0; k < 3; ++k)
                m.Tone(t + beat, beat * 0.8, Note(chords[bar][k]), Note(chords[bar][k]), Wave::Triangle, 0.07, 0.3);
        }
        for (int b = 0; b < 4; ++b) m.Bell((bar * 4 + b) * beat, beat * 0.95, Note(calls[bar][b]), b == 0 ? 0.16 : 0.11);
    }
    return m;
}

// A thump for landings, with a rising arpeggio that grows with the grade.
Mix Landing(int notes, bool sparkle) {
    Mix m(0.25 + 0.09 * notes + (sparkle ? 0.2 : 0), EffectRate, BigPeak);
    m.Tone(0, 0.2, 130, 55, Wave::Sine, 1.0, 0.08);
    m.Noise(0, 0.1, 0.1, 0.02, 0.6, 0.03);
    const int arp[4] = {15, 19, 22, 27};   // C6 E6 G6 C7
    for (int i = 0; i < notes; ++i) m.Bell(0.06 + i * 0.08, 0.3, Note(arp[i]), 0.35);
    if (sparkle) m.Noise(0.3, 0.35, 0.6, 0.6, 0.25, 0.12, true);
    return m;
}

const std::map<std::string, std::function<Mix()>>& Recipes() {
    static const std::map<std::string, std::function<Mix()>> recipes = {
        {"BGM_Title", TitleTheme},
        {"BGM_Main", RunTheme},
        {"SE_Button",
         [] {
             Mix m = Effect(0.07);
             m.Tone(0, 0.06, 1400, 2000, Wave::Triangle, 0.8, 0.02);
             m.Noise(0, 0.01, 0.7, 0.7, 0.3, 0.004, true);
             return m;
         }},
        {"SE_Eat",
         [] {
             // A bubbly rising "bloop": two quick gliding notes, the second higher.
             Mix m = Effect(0.16);
             m.Tone(0, 0.07, Note(19), Note(24), Wave::Triangle, 0.6, 0.05);
             m.Tone(0.06, 0.09, Note(26), Note(31), Wave::Triangle, 0.6, 0.05);
             m.Tone(0.06, 0.09, Note(38), Note(43), Wave::Sine, 0.15, 0.04);
             return m;
         }},
        {"SE_Wall",
         [] {
             // A short wooden knock: a bright click over a low body.
             Mix m = Effect(0.14);
             m.Tone(0, 0.12, 240, 150, Wave::Sine, 0.8, 0.04);
             m.Tone(0, 0.05, 1100, 900, Wave::Square, 0.2, 0.012);
             m.Noise(0, 0.03, 0.4, 0.2, 0.3, 0.01);
             return m;
         }},
        {"SE_Glass",
         [] {
             Mix m = Effect(0.55, BigPeak);
             m.Noise(0, 0.5, 0.5, 0.2, 0.6, 0.09, true);
             for (double f : {2600.0, 3900.0, 5300.0, 7100.0, 9400.0}) m.Bell(0.005, 0.5, f, 0.08);
             return m;
         }},
        {"SE_Push",
         [] {
             // The duel starts: a heavy "whomp" with a short brassy stab.
             Mix m = Effect(0.25, BigPeak);
             m.Tone(0, 0.22, 170, 60, Wave::Sine, 0.9, 0.08);
             m.Tone(0, 0.12, Note(-12), Note(-12), Wave::Saw, 0.25, 0.05);
             m.Noise(0, 0.06, 0.2, 0.05, 0.5, 0.02);
             return m;
         }},
        {"SE_BoutWin",
         [] {
             Mix m = Effect(0.2);
             m.Tone(0, 0.08, Note(10), Note(10), Wave::Square, 0.25, 0.06);   // G5
             m.Tone(0.07, 0.12, Note(17), Note(17), Wave::Square, 0.25, 0.07);   // D6
             m.Tone(0.07, 0.12, Note(29), Note(29), Wave::Sine, 0.15, 0.05);
             return m;
         }},
        {"SE_BoutLose",
         [] {
             Mix m = Effect(0.24);
             m.Tone(0, 0.1, Note(5), Note(5), Wave::Saw, 0.25, 0.08);          // D5
             m.Tone(0.09, 0.15, Note(0), Note(-1), Wave::Saw, 0.25, 0.09);     // A4, sagging
             m.Tone(0, 0.22, 110, 80, Wave::Sine, 0.5, 0.08);
             return m;
         }},
        {"SE_Throw",
         [] {
             // A mob flies off: a rising whoosh and a cartoon whistle.
             Mix m = Effect(0.42, BigPeak);
             m.Noise(0, 0.4, 0.05, 0.5, 0.7, 0.25);
             m.Tone(0.02, 0.36, 500, 2200, Wave::Sine, 0.35, 0.3, 0.3);
             m.Tone(0, 0.08, 160, 90, Wave::Sine, 0.7, 0.03);
             return m;
         }},
        {"SE_Fall",
         [] {
             // Down the hole: a falling slide whistle.
             Mix m = Effect(0.6);
             m.Tone(0, 0.58, 1500, 300, Wave::Sine, 0.6, 0.6, 0.4);
             m.Tone(0, 0.58, 3000, 600, Wave::Sine, 0.12, 0.3, 0.4);
             return m;
         }},
        {"SE_Land", [] { return Landing(1, false); }},
        {"SE_LandGreat", [] { return Landing(3, false); }},
        {"SE_LandPerfect", [] { return Landing(4, true); }},
        {"SE_Pin",
         [] {
             // Pins struck: a hollow wooden clatter.
             Mix m = Effect(0.2, BigPeak);
             m.Noise(0, 0.04, 0.6, 0.3, 0.6, 0.012);
             m.Tone(0, 0.16, 760, 730, Wave::Sine, 0.5, 0.04);
             m.Tone(0, 0.12, 1190, 1150, Wave::Sine, 0.3, 0.03);
             m.Tone(0.03, 0.15, 980, 950, Wave::Sine, 0.35, 0.04);
             return m;
         }},
        {"SE_Count",
         [] {
             Mix m = Effect(0.035);
             m.Tone(0, 0.03, 2400, 2600, Wave::Triangle, 0.6, 0.012);
             return m;
         }},
        {"SE_Clear",
         [] {
             Mix m = Effect(1.1, BigPeak);
             const int notes[4] = {3, 7, 10, 15};   // C5 E5 G5 C6
             for (int i = 0; i < 4; ++i) {
                 const double len = i == 3 ? 0.7 : 0.13;
                 m.Tone(i * 0.11, len, Note(notes[i]), Note(notes[i]), Wave::Square, 0.16, i == 3 ? 0.35 : 0.1);
                 m.Bell(i * 0.11, len, Note(notes[i] + 12), 0.18);
             }
             for (int n : {3, 7, 10}) m.Tone(0.33, 0.7, Note(n), Note(n), Wave::Triangle, 0.18, 0.35);
             m.Noise(0.33, 0.6, 0.7, 0.7, 0.12, 0.2, true);
             return m;
         }},
        {"SE_Failed",
         [] {
             Mix m = Effect(1.0, BigPeak);
             const int notes[3] = {-2, -5, -9};   // G4 E4 C4
             for (int i = 0; i < 3; ++i)
                 m.Tone(i * 0.22, i == 2 ? 0.55 : 0.22, Note(notes[i]), Note(notes[i]) * (i == 2 ? 0.94 : 1.0),
                        Wave::Square, 0.18, 0.25, i == 2 ? 0.3 : 0);
             m.Tone(0.44, 0.5, 98, 70, Wave::Sine, 0.4, 0.25);
             return m;
         }},
    };
    return recipes;
}

// WAV numbers are little-endian, so the low byte goes first whatever the host's order: 22050 is
// written as 22 56 00 00 in hex.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, std::uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}

} // namespace

std::string WavBytes(const std::vector<std::int16_t>& samples, int rate) {
    std::string s = "RIFF";
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    // The RIFF size counts everything after its own field: 36 header bytes plus the samples. For
    // 11025 samples that is 22086.
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);   // PCM
    Put16(s, 1);   // mono
    Put32(s, std::uint32_t(rate));
    // Bytes per second, then bytes per sample frame and bits per sample. These and the channel
    // count must change together if the format does.
    Put32(s, std::uint32_t(rate * 2));
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    for (std::int16_t v : samples) Put16(s, std::uint16_t(v));
    return s;
}

std::string SynthesiseClip(const std::string& id) {
    auto it = Recipes().find(id);
    if (it == Recipes().end()) return {};
    const Mix mix = it->second();
    return WavBytes(mix.Pcm(), mix.Rate());
}

} // namespace contentgen
