// Our own number text (the browser build's, whose C++ library has no
// floating-point to_chars) against the library's: the same characters for
// every value and the same reading of every text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/NumberChars.h"

using namespace eng;

namespace {

template <class T> std::string Library(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
template <class T> std::string Own(T v) {
    char buf[64];
    auto r = OwnFloatToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Random bit patterns cover every exponent; the edge rows are where the
// choice between fixed and scientific, or the shortest digits, turn.
TEST(NumberChars, WritesWhatTheLibraryWritesForFloatsAndDoubles) {
    std::mt19937_64 rng(42);
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t bits = rng();
        float f;
        double d;
        const std::uint32_t fb = std::uint32_t(bits);
        std::memcpy(&f, &fb, 4);
        std::memcpy(&d, &bits, 8);
        if (std::isfinite(f)) {
            ASSERT_EQ(Own(f), Library(f)) << "float bits " << fb;
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(Own(d), Library(d)) << "double bits " << bits;
        }
        // Game-sized values: times, positions, fractions.
        const double g = double(std::int64_t(bits % 2000000) - 1000000) / 1000.0;
        ASSERT_EQ(Own(float(g)), Library(float(g)));
        ASSERT_EQ(Own(g), Library(g));
    }
    const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.0001, 0.00001, 1e-5, 123456.0, 1e15, 1e16, 1e17, 1e21, 1e22,
                            1.5e10, 100.0, 1e100, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                            1.0 / 3.0, 2.0 / 3.0, 16777216.0, 9007199254740993.0, 0.3, 1e23, 8.589973e9};
    for (double d : edges) {
        EXPECT_EQ(Own(d), Library(d)) << d;
        EXPECT_EQ(Own(float(d)), Library(float(d))) << d;
    }
    EXPECT_EQ(Own(std::numeric_limits<float>::denorm_min()), Library(std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(Own(std::numeric_limits<float>::max()), Library(std::numeric_limits<float>::max()));
    EXPECT_EQ(Own(std::numeric_limits<double>::infinity()), Library(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(Own(-std::numeric_limits<float>::infinity()), Library(-std::numeric_limits<float>::infinity()));
}

TEST(NumberChars, ReportsABufferTooSmall) {
    char buf[3];
    auto r = OwnFloatToChars(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// Each row: the text, and whether the library reads all of it, part of it or
// none. A difference in where reading stops would let "1.5x" pass as 1.5.
TEST(NumberChars, ReadsTextAsTheLibraryDoes) {
    const char* const texts[] = {
        "0", "-0", "1.5", "-2.25", ".5", "5.", "1e3", "1E-3", "1e+3", "1e", "1e+", "1.5x", "+1", " 1", "-", "",
        "inf", "-Infinity", "nan", "infx", "0x1p3", "1e400", "1e-400", "123456789012345678901234567890",
        "0.1", "3.4028235e38", "3.5e38", "1e-46", "00012", "-.", "1..2",
        // Subnormal results are numbers, not out of range; only those that round to zero are.
        "5e-324", "-5e-324", "3e-324", "2e-324", "1e-310", "2.2250738585072009e-308", "1e-40", "1.4e-45", "7e-46",
    };
    for (const char* t : texts) {
        const char* end = t + std::strlen(t);
        for (int width = 0; width < 2; ++width) {
            double a = -7, b = -7;
            float fa = -7, fb = -7;
            if (width == 0) {
                auto ra = std::from_chars(t, end, a);
                auto rb = OwnFloatFromChars(t, end, b);
                EXPECT_EQ(ra.ec, rb.ec) << "double \"" << t << "\"";
                EXPECT_EQ(ra.ptr, rb.ptr) << "double \"" << t << "\"";
                if (ra.ec == std::errc() && !std::isnan(a)) {
                    EXPECT_EQ(a, b) << "\"" << t << "\"";
                }
            } else {
                auto ra = std::from_chars(t, end, fa);
                auto rb = OwnFloatFromChars(t, end, fb);
                EXPECT_EQ(ra.ec, rb.ec) << "float \"" << t << "\"";
                EXPECT_EQ(ra.ptr, rb.ptr) << "float \"" << t << "\"";
                if (ra.ec == std::errc() && !std::isnan(fa)) {
                    EXPECT_EQ(fa, fb) << "\"" << t << "\"";
                }
            }
        }
    }
}

} // namespace
