/*
 * Computes sine, cosine, tangent and their inverses for float, working in double. The forward
 * functions answer tiny and non-finite arguments first; then Reduce brings the angle to a small
 * remainder r and a count q of quarter turns, and q decides how the polynomials in r make the
 * result. The inverse functions go through Atan2Double, which settles zeros, infinities and NaN,
 * folds the rest to a ratio in 0..1 for AtanUnit, and puts quadrant and sign back. No state is
 * kept between calls.
 */
#include "engine/core/Trig.h"

#include <cmath>
#include <cstdint>

// Compiled with -ffp-contract=off like all of the project's code (see the top
// CMakeLists.txt): a fused multiply-add here would change the bits between
// targets that have one and targets that do not.
namespace eng {
namespace {

// pi/2 as four parts; the first three have 27 significant bits, so k * part
// is exact in double for |k| < 2^26.
constexpr double PiO2Part1 = 0x1.921fb54000000p+0;
constexpr double PiO2Part2 = 0x1.10b4610000000p-30;
constexpr double PiO2Part3 = 0x1.a626330000000p-58;
constexpr double PiO2Part4 = 0x1.45c06e0e68948p-86;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double PiO4 = 0x1.921fb54442d18p-1;
constexpr double PiO2 = 0x1.921fb54442d18p+0;
constexpr double PiD = 0x1.921fb54442d18p+1;
constexpr double ThreePiO4 = 0x1.2d97c7f3321d2p+1;

// 2^e mod 2pi for e = 0..104, as a part of 29 significant bits (so that a
// 24-bit integer times it is exact) and the rest: a float of 2^24 and above
// is m * 2^e with m a 24-bit integer, and x = m * (2^e mod 2pi) modulo 2pi.
struct Residue { double hi, lo; };
// For example 8 - 2pi = 1.7168 is the row for 2^3. Reduce picks the row by frexp's exponent minus
// 24; the largest float exponent, 128, lands on the last row, 104.
constexpr Residue PowerResidues[] = {
    {0x1.0000000000000p+0, 0x0.0p+0}, // 2^0
    {0x1.0000000000000p+1, 0x0.0p+0}, // 2^1
    {0x1.0000000000000p+2, 0x0.0p+0}, // 2^2
    {0x1.b7812af000000p+0, -0x1.0b4611a626331p-32}, // 2^3
    {0x1.b7812af000000p+1, -0x1.0b4611a626331p-31}, // 2^4
    {0x1.2b0bad5000000p-1, 0x1.63d0d3e0a0805p-31}, // 2^5
    {0x1.2b0bad5000000p+0, 0x1.63d0d3e0a0805p-30}, // 2^6
    {0x1.2b0bad5000000p+1, 0x1.63d0d3e0a0805p-29}, // 2^7
    {0x1.2b0bad5000000p+2, 0x1.63d0d3e0a0805p-28}, // 2^8
    {0x1.87ef4ad000000p+1, -0x1.244ae564858a6p-30}, // 2^9
    {0x1.87ef4ad000000p+2, -0x1.244ae564858a6p-29}, // 2^10
    {0x1.7dbee05000000p+2, 0x1.cb00b98118127p-28}, // 2^11
    {0x1.695e0b7000000p+2, -0x1.7ab2ee18323e5p-28}, // 2^12
    {0x1.409c619000000p+2, -0x1.868f52b1b7f28p-34}, // 2^13
    {0x1.de321bb000000p+1, 0x1.c62e48a01fba7p-29}, // 2^14
    {0x1.304999d000000p+0, -0x1.2a1861e90aa2fp-30}, // 2^15
    {0x1.304999d000000p+1, -0x1.2a1861e90aa2fp-29}, // 2^16
    {0x1.304999d000000p+2, -0x1.2a1861e90aa2fp-28}, // 2^17
    {0x1.9ce6fca000000p+1, 0x1.3635b62710adep-29}, // 2^18
    {0x1.58e8ec1000000p-3, 0x1.6055432b92ab6p-34}, // 2^19
    {0x1.58e8ec1000000p-2, 0x1.6055432b92ab6p-33}, // 2^20
    {0x1.58e8ec1000000p-1, 0x1.6055432b92ab6p-32}, // 2^21
    {0x1.58e8ec1000000p+0, 0x1.6055432b92ab6p-31}, // 2^22
    {0x1.58e8ec1000000p+1, 0x1.6055432b92ab6p-30}, // 2^23
    {0x1.58e8ec1000000p+2, 0x1.6055432b92ab6p-29}, // 2^24
    {0x1.1fb222e000000p+2, 0x1.3e838844c120cp-30}, // 2^25
    {0x1.5a89210000000p+1, -0x1.c5ca73e0074b5p-30}, // 2^26
    {0x1.5a89210000000p+2, -0x1.c5ca73e0074b5p-29}, // 2^27
    {0x1.22f28cb000000p+2, 0x1.29812b0596518p-28}, // 2^28
    {0x1.678ac85000000p+1, -0x1.7b64161e6b807p-29}, // 2^29
    {0x1.678ac85000000p+2, -0x1.7b64161e6b807p-28}, // 2^30
    {0x1.3cf5db5000000p+2, -0x1.df2355ce59043p-34}, // 2^31
    {0x1.cf9802b000000p+1, 0x1.c0a5086e55a96p-29}, // 2^32
    {0x1.ebc26b9000000p-1, 0x1.7f853a9f9a315p-31}, // 2^33
    {0x1.ebc26b9000000p+0, 0x1.7f853a9f9a315p-30}, // 2^34
    {0x1.ebc26b9000000p+1, 0x1.7f853a9f9a315p-29}, // 2^35
    {0x1.668ad94000000p+0, 0x1.bb436614df386p-30}, // 2^36
    {0x1.668ad94000000p+1, 0x1.bb436614df386p-29}, // 2^37
    {0x1.668ad94000000p+2, 0x1.bb436614df386p-28}, // 2^38
    {0x1.3af5fd5000000p+2, -0x1.9a2d94f0a3f27p-28}, // 2^39
    {0x1.c7988aa000000p+1, -0x1.143e2beea9204p-30}, // 2^40
    {0x1.abc6aad000000p-1, -0x1.ad37711b6f34fp-32}, // 2^41
    {0x1.abc6aad000000p+0, -0x1.ad37711b6f34fp-31}, // 2^42
    {0x1.abc6aad000000p+1, -0x1.ad37711b6f34fp-30}, // 2^43
    {0x1.9a6f588000000p-2, 0x1.8afe657e60255p-32}, // 2^44
    {0x1.9a6f588000000p-1, 0x1.8afe657e60255p-31}, // 2^45
    {0x1.9a6f588000000p+0, 0x1.8afe657e60255p-30}, // 2^46
    {0x1.9a6f588000000p+1, 0x1.8afe657e60255p-29}, // 2^47
    {0x1.09f4684000000p-3, -0x1.6d7ee7008f78ap-34}, // 2^48
    {0x1.09f4684000000p-2, -0x1.6d7ee7008f78ap-33}, // 2^49
    {0x1.09f4684000000p-1, -0x1.6d7ee7008f78ap-32}, // 2^50
    {0x1.09f4684000000p+0, -0x1.6d7ee7008f78ap-31}, // 2^51
    {0x1.09f4684000000p+1, -0x1.6d7ee7008f78ap-30}, // 2^52
    {0x1.09f4684000000p+2, -0x1.6d7ee7008f78ap-29}, // 2^53
    {0x1.0392367000000p+1, -0x1.f8cd206bc76f2p-30}, // 2^54
    {0x1.0392367000000p+2, -0x1.f8cd206bc76f2p-29}, // 2^55
    {0x1.d412de5000000p+0, -0x1.303030c53a4afp-33}, // 2^56
    {0x1.d412de5000000p+1, -0x1.303030c53a4afp-32}, // 2^57
    {0x1.07cca43000000p+0, -0x1.b5d339984d648p-31}, // 2^58
    {0x1.07cca43000000p+1, -0x1.b5d339984d648p-30}, // 2^59
    {0x1.07cca43000000p+2, -0x1.b5d339984d648p-29}, // 2^60
    {0x1.f5e64c5000000p+0, 0x1.cbc32a6a81c2ap-31}, // 2^61
    {0x1.f5e64c5000000p+1, 0x1.cbc32a6a81c2ap-30}, // 2^62
    {0x1.8f1a5c4000000p+0, -0x1.56965f290c0efp-31}, // 2^63
    {0x1.8f1a5c4000000p+1, -0x1.56965f290c0efp-30}, // 2^64
    {0x1.8f1a5c4000000p+2, -0x1.56965f290c0efp-29}, // 2^65
    {0x1.8c15033000000p+2, 0x1.98b53fbc918dep-28}, // 2^66
    {0x1.860a513000000p+2, -0x1.df49e1a13f478p-28}, // 2^67
    {0x1.79f4ed1000000p+2, -0x1.9e9048b9c1e44p-29}, // 2^68
    {0x1.61ca24d000000p+2, 0x1.50bb562bdbb89p-28}, // 2^69
    {0x1.3174946000000p+2, 0x1.90c24b3d550dep-28}, // 2^70
    {0x1.a192e71000000p+1, 0x1.0d0356047b88ep-32}, // 2^71
    {0x1.ee66399000000p-3, -0x1.e27ecb3a5e429p-33}, // 2^72
    {0x1.ee66399000000p-2, -0x1.e27ecb3a5e429p-32}, // 2^73
    {0x1.ee66399000000p-1, -0x1.e27ecb3a5e429p-31}, // 2^74
    {0x1.ee66399000000p+0, -0x1.e27ecb3a5e429p-30}, // 2^75
    {0x1.ee66399000000p+1, -0x1.e27ecb3a5e429p-29}, // 2^76
    {0x1.711a111000000p+0, 0x1.999a7567eb471p-33}, // 2^77
    {0x1.711a111000000p+1, 0x1.999a7567eb471p-32}, // 2^78
    {0x1.711a111000000p+2, 0x1.999a7567eb471p-31}, // 2^79
    {0x1.50146ce000000p+2, -0x1.549b8780cf22dp-29}, // 2^80
    {0x1.0e09247000000p+2, 0x1.9ab01764ce79fp-28}, // 2^81
    {0x1.13e5275000000p+1, 0x1.255e6d79d485fp-31}, // 2^82
    {0x1.13e5275000000p+2, 0x1.255e6d79d485fp-30}, // 2^83
    {0x1.2b5532c000000p+1, -0x1.f814a975e080fp-30}, // 2^84
    {0x1.2b5532c000000p+2, -0x1.f814a975e080fp-29}, // 2^85
    {0x1.8915606000000p+1, 0x1.ee6deadf7a37dp-29}, // 2^86
    {0x1.8915606000000p+2, 0x1.ee6deadf7a37dp-28}, // 2^87
    {0x1.800b0b9000000p+2, -0x1.33d88b5b6df3ap-28}, // 2^88
    {0x1.6df661d000000p+2, 0x1.0f35105d836b3p-29}, // 2^89
    {0x1.49cd0e6000000p+2, -0x1.7f50bcdef8092p-36}, // 2^90
    {0x1.017a678000000p+2, -0x1.13b3029420534p-28}, // 2^91
    {0x1.c35466d000000p+0, -0x1.c0d33215184dcp-31}, // 2^92
    {0x1.c35466d000000p+1, -0x1.c0d33215184dcp-30}, // 2^93
    {0x1.89a58c4000000p-1, 0x1.dc40bb622ebdap-33}, // 2^94
    {0x1.89a58c4000000p+0, 0x1.dc40bb622ebdap-32}, // 2^95
    {0x1.89a58c4000000p+1, 0x1.dc40bb622ebdap-31}, // 2^96
    {0x1.89a58c4000000p+2, 0x1.dc40bb622ebdap-30}, // 2^97
    {0x1.812b634000000p+2, -0x1.14a01b4a5822fp-31}, // 2^98
    {0x1.7037114000000p+2, -0x1.55dc67ecf86bfp-28}, // 2^99
    {0x1.4e4e6d3000000p+2, 0x1.0e4b3c2eb313cp-30}, // 2^100
    {0x1.0a7d252000000p+2, -0x1.131d860611b2ap-29}, // 2^101
    {0x1.05b529f000000p+1, -0x1.1e8f3903a0ae8p-31}, // 2^102
    {0x1.05b529f000000p+2, -0x1.1e8f3903a0ae8p-30}, // 2^103
    {0x1.e52a7a6000000p+0, 0x1.8010098f35163p-30}, // 2^104
};

// The nearest integer to x (|x| below 2^51), ties to even: adding and taking
// away 1.5 * 2^52 rounds in the addition, without a library call.
double Nearest(double x) {
    // For |x| below 2^51 the sum lies between 2^52 and 2^53, where neighbouring doubles are 1
    // apart, so the addition itself rounds to an integer. A compiler allowed to reassociate would
    // fold this to plain x, so fast-math options must stay off.
    constexpr double Shift = 0x1.8p52;
    return (x + Shift) - Shift;
}

// x = k * pi/2 + r with |r| about pi/4 at most; returns k modulo 4.
// |x| below 2^26 * pi/2.
int ReduceSmall(double x, double& r) {
    // For x = 3, x * 2/pi is 1.91, so k is 2 and r is 3 - pi = -0.1416; Sin then returns
    // -SinPoly(-0.1416) = 0.1411.
    const double k = Nearest(x * TwoOverPi);
    r = ((x - k * PiO2Part1) - k * PiO2Part2) - k * PiO2Part3 - k * PiO2Part4;
    // The mask also keeps negative counts right: k = -1 gives 3, where the % operator would give
    // -1.
    return int(int64_t(k) & 3);
}

// The contract of ReduceSmall for a finite float of any size. Infinity and NaN must be turned away
// by the caller: frexp leaves their exponent unspecified, and here it becomes a table index.
int Reduce(float x, double& r) {
    const float ax = std::fabs(x);
    if (ax < 0x1p24f) return ReduceSmall(double(x), r);
    int exponent = 0;
    const double m = std::ldexp(double(std::frexp(ax, &exponent)), 24);   // exact: a 24-bit integer
    const Residue& c = PowerResidues[exponent - 24];
    // m is below 2^24 and hi below 2pi, so the product stays under 2^26 * pi/2, the limit of
    // ReduceSmall.
    int q = ReduceSmall(m * c.hi, r);   // the product is exact
    r += m * c.lo;
    // Adding m * lo can shift r by up to about 0.12 and so push it past pi/4. One quarter turn
    // brings it back, and q moves with it so that q * pi/2 + r still names the same angle.
    if (r > PiO4) { r = ((r - PiO2Part1) - PiO2Part2) - PiO2Part3; ++q; }
    else if (r < -PiO4) { r = ((r + PiO2Part1) + PiO2Part2) + PiO2Part3; --q; }
    // This path reduced |x|; negating both r and q mirrors the angle, and the mask below wraps a
    // negative q.
    if (x < 0) { r = -r; q = -q; }
    return q & 3;
}

// Taylor series on |r| <= pi/4 + a little, to well below a float's rounding.
double SinPoly(double r) {
    const double z = r * r;
    // The series runs to r^17. The leading r is added last, so rounding in the smaller terms
    // barely touches the sum.
    return r + r * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800
        + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0))))))));
}
double CosPoly(double r) {
    const double z = r * r;
    return 1.0 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800
        + z * (1.0 / 479001600 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 + z * (-1.0 / 6402373705728000.0)))))))));
}

// atan(k / 8) for k = 0..8.
constexpr double AtanEighths[] = {
    0.0, 0x1.fd5ba9aac2f6ep-4, 0x1.f5b75f92c80ddp-3, 0x1.6f61941e4def1p-2, 0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1, 0x1.4978fa3269ee1p-1, 0x1.700a7c5784634p-1, 0x1.921fb54442d18p-1,
};

// atan(t) for t in 0..1: atan(t) = atan(c) + atan((t - c) / (1 + t c)) with c
// the nearest eighth, which leaves |u| <= 1/16 for the series.
double AtanUnit(double t) {
    // t = 0.6 gives k = 5 and c = 0.625, so u = -0.025 / 1.375 = -0.0182 and the result is 0.5586
    // - 0.0182 = 0.5404. t must be in 0..1, because k indexes the nine table entries.
    const double k = Nearest(t * 8.0);
    const double c = k * 0.125;
    const double u = (t - c) / (1.0 + t * c);
    const double z = u * u;
    return AtanEighths[int(k)] + (u + u * z * (-1.0 / 3 + z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9 + z * (-1.0 / 11 + z * (1.0 / 13)))))));
}

double Atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::fabs(x), ay = std::fabs(y);
    // The sign bit rather than x < 0, so that -0 counts as left.
    const bool left = std::signbit(x);
    double a;
    // Zeros and infinities are settled before any division, since 0 / 0 and inf / inf would give
    // NaN.
    if (ay == 0) a = left ? PiD : 0.0;
    else if (ax == 0) a = PiO2;
    else if (std::isinf(ax)) a = std::isinf(ay) ? (left ? ThreePiO4 : PiO4) : (left ? PiD : 0.0);
    else if (std::isinf(ay)) a = PiO2;
    else {
        // Dividing the smaller magnitude by the larger keeps the ratio in AtanUnit's range. For y
        // = 2, x = -1: pi/2 - atan(0.5) = 1.1071, and as x is negative the angle becomes pi -
        // 1.1071 = 2.0344.
        a = ay > ax ? PiO2 - AtanUnit(ax / ay) : AtanUnit(ay / ax);
        if (left) a = PiD - a;
    }
    // The angle was found for |y|; copying the sign bit also gives -0 or -pi for y = -0.
    return std::copysign(a, y);
}

// Below this sin(x) and tan(x) round to x and cos(x) to 1.
constexpr float Tiny = 0x1p-12f;

} // namespace

float Sin(float x) {
    // The next term of the series, x^3 / 6, is less than half a unit in x's last place here.
    // Returning x also keeps -0.
    if (std::fabs(x) < Tiny) return x;
    if (!std::isfinite(x)) return x - x;
    double r;
    // Each quarter turn makes sine into cosine and cosine into minus sine, hence the cycle sin,
    // cos, -sin, -cos.
    switch (Reduce(x, r)) {
    case 0: return float(SinPoly(r));
    case 1: return float(CosPoly(r));
    case 2: return float(-SinPoly(r));
    default: return float(-CosPoly(r));
    }
}

float Cos(float x) {
    if (std::fabs(x) < Tiny) return 1.0f;
    if (!std::isfinite(x)) return x - x;
    double r;
    // Cosine runs one quarter turn ahead of sine. For x = 2, q = 1 and r = 0.4292, so the result
    // is -SinPoly(0.4292) = -0.4161.
    switch (Reduce(x, r)) {
    case 0: return float(CosPoly(r));
    case 1: return float(-SinPoly(r));
    case 2: return float(-CosPoly(r));
    default: return float(SinPoly(r));
    }
}

float Tan(float x) {
    if (std::fabs(x) < Tiny) return x;
    if (!std::isfinite(x)) return x - x;
    double r;
    const int q = Reduce(x, r);
    const double s = SinPoly(r), c = CosPoly(r);
    // Half turns leave the tangent unchanged; an odd quarter turn makes it -1 / tan(r). For x = 2,
    // r = 0.4292 gives -0.9093 / 0.4161 = -2.185.
    return float((q & 1) ? -c / s : s / c);
}

// The angle whose sine is d belongs to the point (sqrt(1 - d^2), d). Outside -1..1 the product is
// negative, sqrt gives NaN and Atan2Double passes it on.
float Asin(float x) {
    const double d = x;
    return float(Atan2Double(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

// The same point with its coordinates swapped. The root is not negative, so the result lies in
// 0..pi: 1 gives 0, 0 gives pi/2, -1 gives pi.
float Acos(float x) {
    const double d = x;
    return float(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

float Atan(float x) { return float(Atan2Double(double(x), 1.0)); }

float Atan2(float y, float x) { return float(Atan2Double(double(y), double(x))); }

} // namespace eng
