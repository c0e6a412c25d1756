#pragma once
// The game's one seedable random stream (xoshiro256**), with our own range
// mappings so that results are the same on every standard library:
// integer ranges exclude the upper bound, float ranges include both ends.
// Main thread only.
#include <cstdint>

namespace eng {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 1) { Seed(seed); }
    // One of many independent streams of a seed, told apart by key (a stream
    // per stage of a run, say): unrelated to Seed(seed) and to every other key.
    RandomStream(std::uint64_t seed, std::uint64_t key) { Seed(seed, key); }
    void Seed(std::uint64_t seed);
    void Seed(std::uint64_t seed, std::uint64_t key);
    std::uint64_t Next();
    // a <= r < b; a >= b gives a.
    int Range(int a, int b);
    // a <= r <= b, both ends reachable (also when a > b: the order is kept).
    float Range(float a, float b);
    // 0 <= r <= 1.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::uint64_t m_S[4] = {};
};

// The process-wide stream the game draws from (Random::Range(0, 5)).
class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t GetSeed();
    static int Range(int a, int b) { return Stream().Range(a, b); }
    static float Range(float a, float b) { return Stream().Range(a, b); }
    static float Value() { return Stream().Value(); }
    static RandomStream& Stream();
};

} // namespace eng
