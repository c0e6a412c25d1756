#include "engine/core/Random.h"

namespace eng {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
std::uint64_t g_Seed = 1;
} // namespace

void RandomStream::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // SplitMix advances x on each call and maps different inputs to different outputs, so the four
    // words cannot all be zero, a state Next could not leave.
    for (auto& s : m_S) s = SplitMix(x);
}

void RandomStream::Seed(std::uint64_t seed, std::uint64_t key) {
    // Both halves pass through the mixer, so nearby seeds or keys give
    // unrelated starting words (plain seed + key would give overlapping ones).
    std::uint64_t a = seed, b = ~key;
    const std::uint64_t mixed = SplitMix(a) ^ Rotl(SplitMix(b), 29);
    Seed(mixed);
}

std::uint64_t RandomStream::Next() {
    const std::uint64_t result = Rotl(m_S[1] * 5, 7) * 9;
    const std::uint64_t t = m_S[1] << 17;
    m_S[2] ^= m_S[0];
    m_S[3] ^= m_S[1];
    m_S[1] ^= m_S[2];
    m_S[0] ^= m_S[3];
    m_S[2] ^= t;
    m_S[3] = Rotl(m_S[3], 45);
    return result;
}

int RandomStream::Range(int a, int b) {
    if (a >= b) return a;
    // Widening first keeps the subtraction from overflowing: INT_MIN to INT_MAX gives 4294967295.
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // For span 10, UINT64_MAX % 10 is 5, so the top six values are redrawn and the rest split
    // evenly into ten remainders.
    do { r = Next(); } while (r >= limit);
    return int(std::int64_t(a) + std::int64_t(r % span));
}

float RandomStream::Range(float a, float b) {
    // 24 bits over [0, 2^24] inclusive so that both ends come up.
    const std::uint64_t r = Next() % ((1ull << 24) + 1);
    if (r == (1ull << 24)) return b;
    const float t = float(double(r) / double(1ull << 24));
    return a + (b - a) * t;
}

void Random::Seed(std::uint64_t seed) {
    g_Seed = seed;
    Stream().Seed(seed);
}
std::uint64_t Random::GetSeed() { return g_Seed; }
RandomStream& Random::Stream() {
    static RandomStream s(1);
    return s;
}

} // namespace eng
