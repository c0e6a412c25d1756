/*
 * Builds each clip by running a recipe that layers tones and filtered noise into a float buffer,
 * then squashes the sum to 16-bit samples and wraps them in a WAV header. SynthesiseClip ties the
 * steps together: it looks the id up in Recipes, runs the recipe, and passes the result of
 * Mix::Pcm to WavBytes. Nothing is cached, and each Mix starts its noise from the same seed, so a
 * clip does not depend on which clips were made before it.
 */
#include "tools/contentgen/SoundContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace contentgen {
namespace {

// Samples per second, used both to turn seconds into sample positions and as the rate in the
// header. Tones must stay below half of it, 11025 Hz, or they fold back to a wrong pitch.
constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square };

// A mono mix buffer in floats; written out with a soft limiter.
class Mix {
public:
    // The length is fixed here: 0.5 seconds gives 11025 samples, and whatever a tone or noise
    // would add past the end is dropped.
    explicit Mix(double seconds) : m_Samples(std::size_t(seconds * Rate), 0.0f) {}

    // A tone sweeping from f0 to f1 Hz, with a short attack and an
    // exponential decay (decay: seconds to fall to about a third).
    void Tone(double at, double length, double f0, double f1, Wave wave, double volume, double decay = 1e9) {
        // The phase is summed sample by sample because the frequency changes; computing it as f *
        // t would bend the sweep to the wrong pitches. The start and length must not be negative,
        // as they become unsigned sample counts.
        double phase = 0;
        const std::size_t start = std::size_t(at * Rate), n = std::size_t(length * Rate);
        for (std::size_t i = 0; i < n && start + i < m_Samples.size(); ++i) {
            const double t = double(i) / Rate;
            const double f = f0 + (f1 - f0) * (t / length);
            phase += f / Rate;
            const double p = phase - std::floor(phase);
            // p is the position within one cycle, from 0 up to 1. The triangle runs from 1 at p =
            // 0 to -1 at p = 0.5 and back, so it starts at its peak and relies on the envelope's
            // attack to avoid a click.
            double v = wave == Wave::Sine       ? std::sin(2 * Pi * p)
                       : wave == Wave::Triangle ? 4 * std::abs(p - 0.5) - 1
                                                : (p < 0.5 ? 1.0 : -1.0);
            m_Samples[start + i] += float(v * volume * Envelope(t, length, decay));
        }
    }

    // Noise, low-passed by a one-pole filter (cutoff 0..1 of the band) or
    // high-passed when highPass is set.
    void Noise(double at, double length, double cutoff, double volume, double decay, bool highPass = false) {
        const std::size_t start = std::size_t(at * Rate), n = std::size_t(length * Rate);
        double low = 0;
        for (std::size_t i = 0; i < n && start + i < m_Samples.size(); ++i) {
            m_Seed = m_Seed * 1664525u + 1013904223u;   // our own stream: the same clip every run
            // Uses the upper 24 bits, since the low bits of such a generator repeat quickly, and
            // maps them to -1 up to just below 1.
            const double white = double(m_Seed >> 8) / double(1u << 24) * 2 - 1;
            // Moves low towards the new sample by the cutoff fraction. The high-passed rest is
            // therefore scaled by 1 - cutoff: at 0.9 only a tenth of the difference remains, which
            // makes the theme's hat quieter than its volume suggests.
            low += cutoff * (white - low);
            const double v = highPass ? white - low : low;
            const double t = double(i) / Rate;
            m_Samples[start + i] += float(v * volume * Envelope(t, length, decay));
        }
    }

    // Overlapping sounds can add up beyond 1, so tanh bends the sum into the range -1 to 1 before
    // scaling. A sum of 1.0 becomes about 22848, and no sum exceeds 30000, which fits 16 bits.
    std::vector<std::int16_t> Pcm() const {
        std::vector<std::int16_t> out(m_Samples.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = std::int16_t(std::lround(std::tanh(double(m_Samples[i])) * 30000.0));
        return out;
    }

private:
    static double Envelope(double t, double length, double decay) {
        // Caps the ramps at a share of the length so that they cannot overlap in a very short
        // sound. For 0.03 seconds the attack stays 0.005 but the release shrinks to 0.009.
        const double attack = std::min(0.005, length * 0.2), release = std::min(0.01, length * 0.3);
        // Decay must be above zero; the huge default of Tone keeps this factor practically at 1.
        double e = std::exp(-t / decay);
        if (t < attack) e *= t / attack;
        if (t > length - release) e *= std::max(0.0, (length - t) / release);
        return e;
    }

    std::vector<float> m_Samples;
    std::uint32_t m_Seed = 0x2545F491u;
};

// Twelve semitones double the frequency, so Note(3) is about 523 Hz and Note(-21) about 131 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Four bars of C, Am, F, G at 128 beats a minute: bass on the beats, an
// arpeggio in eighths and a soft hat; every note ends inside the loop.
Mix MainTheme() {
    const double beat = 60.0 / 128.0;
    // A beat is 0.46875 seconds, so the loop lasts 7.5 seconds.
    Mix m(16 * beat);
    const int roots[4] = {-21, -24, -28, -26};            // C3, A2, F2, G2
    const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};   // C E G, A C E, F A C, G B D (near A4)
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) {
            const double t = (bar * 4 + b) * beat;
            m.Tone(t, beat * 0.9, Note(roots[bar]), Note(roots[bar]), Wave::Triangle, 0.45, 0.35);
            m.Noise(t + beat * 0.5, 0.05, 0.9, 0.08, 0.02, true);
        }
        for (int e = 0; e < 8; ++e) {
            const double t = (bar * 4) * beat + e * beat * 0.5;
            // Cycles through the three chord notes and lifts the last two eighths an octave; the
            // first bar plays 3, 7, 10, 3, 7, 10, 15, 19.
            const int n = chords[bar][e % 3] + (e >= 6 ? 12 : 0);
            m.Tone(t, beat * 0.45, Note(n), Note(n), Wave::Square, 0.07, 0.15);
        }
    }
    return m;
}

// Holds functions rather than finished buffers, so a clip is computed only when asked for. The
// keys must match the audio workbook's ids exactly.
const std::map<std::string, std::function<Mix()>>& Recipes() {
    static const std::map<std::string, std::function<Mix()>> recipes = {
        {"BGM_Main", MainTheme},
        {"SE_Button", [] { Mix m(0.08); m.Tone(0, 0.07, 1200, 1100, Wave::Sine, 0.6, 0.02); return m; }},
        {"SE_Eat",
         [] {
             Mix m(0.14);
             m.Tone(0, 0.06, 600, 900, Wave::Triangle, 0.5, 0.04);
             m.Tone(0.06, 0.07, 900, 1400, Wave::Triangle, 0.5, 0.04);
             return m;
         }},
        {"SE_Push",
         [] {
             Mix m(0.2);
             m.Tone(0, 0.18, 130, 60, Wave::Sine, 0.9, 0.07);
             m.Noise(0, 0.08, 0.15, 0.5, 0.03);
             return m;
         }},
        {"SE_PushWin",
         [] {
             Mix m(0.3);
             // Each note starts 0.01 seconds before the previous one ends, so its attack covers
             // the other's release and no gap is heard.
             m.Tone(0, 0.08, Note(3), Note(3), Wave::Triangle, 0.4, 0.06);
             m.Tone(0.07, 0.08, Note(7), Note(7), Wave::Triangle, 0.4, 0.06);
             m.Tone(0.14, 0.14, Note(10), Note(10), Wave::Triangle, 0.4, 0.08);
             return m;
         }},
        {"SE_Glass",
         [] {
             Mix m(0.5);
             m.Noise(0, 0.45, 0.3, 0.6, 0.08, true);
             for (double f : {2500.0, 3700.0, 5100.0, 6300.0}) m.Tone(0, 0.45, f, f * 0.98, Wave::Sine, 0.12, 0.12);
             return m;
         }},
        {"SE_Fall", [] { Mix m(0.65); m.Tone(0, 0.6, 900, 200, Wave::Sine, 0.5, 0.5); return m; }},
        {"SE_Land",
         [] {
             Mix m(0.25);
             m.Tone(0, 0.22, 90, 45, Wave::Sine, 1.0, 0.08);
             m.Noise(0, 0.12, 0.08, 0.7, 0.04);
             return m;
         }},
        {"SE_Pin",
         [] {
             Mix m(0.15);
             m.Noise(0, 0.03, 0.5, 0.5, 0.01);
             m.Tone(0, 0.13, 720, 700, Wave::Sine, 0.5, 0.03);
             m.Tone(0, 0.1, 1130, 1100, Wave::Sine, 0.3, 0.02);
             return m;
         }},
        {"SE_Count", [] { Mix m(0.04); m.Tone(0, 0.035, 1800, 1800, Wave::Sine, 0.5, 0.01); return m; }},
        {"SE_Clear",
         [] {
             Mix m(0.9);
             const int notes[4] = {3, 7, 10, 15};   // C5 E5 G5 C6
             for (int i = 0; i < 4; ++i)
                 m.Tone(i * 0.12, i == 3 ? 0.5 : 0.13, Note(notes[i]), Note(notes[i]), Wave::Triangle, 0.45,
                        i == 3 ? 0.3 : 0.1);
             return m;
         }},
        {"SE_Failed",
         [] {
             Mix m(0.9);
             const int notes[3] = {-2, -5, -9};   // G4 E4 C4
             // The last note slides down to 94 percent of its pitch, about a semitone, and ends at
             // 0.85 seconds, inside the buffer.
             for (int i = 0; i < 3; ++i)
                 m.Tone(i * 0.2, i == 2 ? 0.45 : 0.2, Note(notes[i]), Note(notes[i]) * (i == 2 ? 0.94 : 1.0),
                        Wave::Square, 0.15, 0.25);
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
    // Even a clip without samples would have a 44-byte header, so an empty string can only mean an
    // unknown id.
    if (it == Recipes().end()) return {};
    return WavBytes(it->second().Pcm(), Rate);
}

} // namespace contentgen
