#pragma once
// Short sound clips synthesised in code (16-bit mono PCM WAV), one per entry
// of the audio workbook.
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// The WAV file bytes of the clip for an audio id; empty for an unknown id.
std::string SynthesiseClip(const std::string& id);

// A PCM16 mono WAV file of the samples at the rate.
std::string WavBytes(const std::vector<std::int16_t>& samples, int rate);

} // namespace contentgen
