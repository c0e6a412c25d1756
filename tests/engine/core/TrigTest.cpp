// The engine's own trigonometry: accuracy against long double references over
// every range of floats, the C library's special values, and the exact bits
// (a checksum that any compiler, CPU or C library must reproduce).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/Trig.h"

using namespace eng;

namespace {

float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Error of got in units of the last place of the exact result.
double UlpError(float got, long double exact) {
    if (std::isnan(exact)) return std::isnan(got) ? 0.0 : 1e9;
    int e = 0;
    std::frexp(std::fabs(exact) == 0 ? 1e-45L : std::fabs(exact), &e);
    const long double ulp = std::ldexp(1.0L, std::max(e - 24, -149));
    return double(std::fabs((long double)got - exact) / ulp);
}

struct Function {
    const char* name;
    float (*ours)(float);
    long double (*exact)(long double);
};
const Function Functions[] = {
    {"Sin", Sin, sinl}, {"Cos", Cos, cosl}, {"Tan", Tan, tanl},
    {"Asin", Asin, asinl}, {"Acos", Acos, acosl}, {"Atan", Atan, atanl},
};

// Every 4099th bit pattern of both signs: tiny, subnormal, huge arguments
// (where the reduction by pi/2 is hard) and everything between.
TEST(Trig, EachFunctionIsWithinOneUlpOverAllFloats) {
    for (const Function& f : Functions) {
        double worst = 0;
        float worstAt = 0;
        for (uint32_t b = 0; b < 0x7f800000u; b += 4099) {
            for (uint32_t sign : {0u, 0x80000000u}) {
                const float x = FromBits(b | sign);
                const double err = UlpError(f.ours(x), f.exact((long double)x));
                if (err > worst) { worst = err; worstAt = x; }
            }
        }
        EXPECT_LE(worst, 1.0) << f.name << " at " << worstAt;
    }
}

// Near multiples of pi/2, where the reduced argument cancels most bits.
TEST(Trig, SinCosAndTanStayAccurateNearMultiplesOfHalfPi) {
    for (int k = -2000; k <= 2000; ++k) {
        const float centre = float(k * 1.57079632679489661923L);
        uint32_t b = Bits(centre);
        for (int d = -50; d <= 50; ++d) {
            const float x = FromBits(b + uint32_t(d));
            if (!std::isfinite(x)) continue;
            ASSERT_LE(UlpError(Sin(x), sinl(x)), 1.0) << "Sin at " << x;
            ASSERT_LE(UlpError(Cos(x), cosl(x)), 1.0) << "Cos at " << x;
            ASSERT_LE(UlpError(Tan(x), tanl(x)), 1.0) << "Tan at " << x;
        }
    }
}

TEST(Trig, Atan2IsWithinOneUlpInEveryQuadrantAndScale) {
    const float values[] = {1e-40f, 1e-20f, 3e-8f, 0.01f, 0.3f, 0.99f, 1.0f, 1.01f, 2.0f, 7.5f, 1e4f, 3e18f, 1e38f};
    for (float y : values) {
        for (float x : values) {
            for (float sy : {1.0f, -1.0f}) {
                for (float sx : {1.0f, -1.0f}) {
                    EXPECT_LE(UlpError(Atan2(sy * y, sx * x), atan2l(sy * y, sx * x)), 1.0) << sy * y << ", " << sx * x;
                }
            }
        }
    }
}

// The C library's results for signed zeros, infinities, NaN and out-of-range
// arguments: each row would catch a branch that loses a sign or returns a
// number where NaN belongs.
TEST(Trig, SpecialValuesMatchTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Row { const char* what; float got, want; };
    const Row rows[] = {
        {"Sin(-0) keeps the sign", Sin(-0.0f), -0.0f},
        {"Tan(-0) keeps the sign", Tan(-0.0f), -0.0f},
        {"Cos(-0)", Cos(-0.0f), 1.0f},
        {"Sin(inf)", Sin(inf), nan},
        {"Cos(-inf)", Cos(-inf), nan},
        {"Tan(nan)", Tan(nan), nan},
        {"Asin(1)", Asin(1.0f), std::asin(1.0f)},
        {"Asin(-0) keeps the sign", Asin(-0.0f), -0.0f},
        {"Asin above 1", Asin(1.0000001f), nan},
        {"Acos(1)", Acos(1.0f), 0.0f},
        {"Acos(-1)", Acos(-1.0f), std::acos(-1.0f)},
        {"Acos below -1", Acos(-2.0f), nan},
        {"Atan(inf)", Atan(inf), std::atan(inf)},
        {"Atan(-inf)", Atan(-inf), std::atan(-inf)},
        {"Atan(-0)", Atan(-0.0f), -0.0f},
        {"Atan2(+0, +0)", Atan2(0.0f, 0.0f), 0.0f},
        {"Atan2(-0, +0)", Atan2(-0.0f, 0.0f), -0.0f},
        {"Atan2(+0, -0)", Atan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
        {"Atan2(-0, -0)", Atan2(-0.0f, -0.0f), std::atan2(-0.0f, -0.0f)},
        {"Atan2(-0, -1)", Atan2(-0.0f, -1.0f), std::atan2(-0.0f, -1.0f)},
        {"Atan2(1, 0)", Atan2(1.0f, 0.0f), std::atan2(1.0f, 0.0f)},
        {"Atan2(-1, -0)", Atan2(-1.0f, -0.0f), std::atan2(-1.0f, -0.0f)},
        {"Atan2(inf, inf)", Atan2(inf, inf), std::atan2(inf, inf)},
        {"Atan2(inf, -inf)", Atan2(inf, -inf), std::atan2(inf, -inf)},
        {"Atan2(-inf, -inf)", Atan2(-inf, -inf), std::atan2(-inf, -inf)},
        {"Atan2(1, -inf)", Atan2(1.0f, -inf), std::atan2(1.0f, -inf)},
        {"Atan2(-1, inf)", Atan2(-1.0f, inf), -0.0f},
        {"Atan2(-inf, 5)", Atan2(-inf, 5.0f), std::atan2(-inf, 5.0f)},
        {"Atan2(nan, 1)", Atan2(nan, 1.0f), nan},
        {"Atan2(1, nan)", Atan2(1.0f, nan), nan},
    };
    for (const Row& r : rows) {
        if (std::isnan(r.want)) EXPECT_TRUE(std::isnan(r.got)) << r.what << ": " << r.got;
        else EXPECT_EQ(Bits(r.got), Bits(r.want)) << r.what << ": " << r.got << " against " << r.want;
    }
}

// The bits themselves: an FNV-1a hash of every function over a fixed set of
// arguments. A compiler that contracts a multiply-add, a reordering, or a
// different C library underneath changes it (the same sweep gives this
// number built with gcc, with clang with and without fused multiply-add, and
// with emscripten as WebAssembly).
TEST(Trig, GivesTheSameBitsEverywhere) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float v) {
        const uint32_t b = Bits(v);
        for (int i = 0; i < 4; ++i) { hash ^= (b >> (8 * i)) & 0xff; hash *= 1099511628211ull; }
    };
    for (uint32_t b = 0; b < 0x7f800000u; b += 65521) {
        for (uint32_t sign : {0u, 0x80000000u}) {
            const float x = FromBits(b | sign);
            for (const Function& f : Functions) mix(f.ours(x));
            mix(Atan2(x, 0.75f));
            mix(Atan2(-1.25f, x));
        }
    }
    EXPECT_EQ(hash, 0x93b8d74c98c951d8ull) << std::hex << hash;
}

} // namespace
