#include "engine/core/NumberChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng {
namespace {

// Shortest digits that read back to v (v finite and not zero): the digits
// without a point, and the decimal exponent of the first one.
template <class T> void ShortestDigits(T v, std::string& digits, int& exponent) {
    constexpr int MaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char buf[40];
    for (int precision = 0; precision < MaxDigits; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, double(v));
        T back = std::is_same_v<T, float> ? T(std::strtof(buf, nullptr)) : T(std::strtod(buf, nullptr));
        if (back == v || precision == MaxDigits - 1) break;
    }
    // buf is "-d.ddde+XX".
    const char* p = buf;
    if (*p == '-') ++p;
    digits.clear();
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <class T> std::to_chars_result ToCharsImpl(char* first, char* last, T v) {
    std::string out;
    if (std::isnan(v)) out = std::signbit(v) ? "-nan" : "nan";
    else if (std::isinf(v)) out = v < 0 ? "-inf" : "inf";
    else if (v == 0) out = std::signbit(v) ? "-0" : "0";
    else {
        std::string digits;
        int exponent = 0;
        ShortestDigits(v, digits, exponent);
        const int n = int(digits.size());
        // Scientific: d.ddde+XX (at least two exponent digits).
        std::string sci = digits.substr(0, 1);
        if (n > 1) sci += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        sci += e;
        // Fixed: the same digits with the point moved, zeros filled in.
        std::string fixed;
        if (exponent < 0) fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
        else if (exponent + 1 >= n) {
            // An integer: its own digits (as close as the zeros, and the closer).
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(v)));
            fixed = whole;
        }
        else fixed = digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
        out = fixed.size() <= sci.size() ? fixed : sci;   // a tie goes to the fixed form
        if (v < 0) out.insert(out.begin(), '-');
    }
    if (out.size() > std::size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

// The general format of from_chars: an optional minus, digits with an optional
// point and exponent, or inf, infinity, nan; no plus, spaces or hexadecimal.
template <class T> std::from_chars_result FromCharsImpl(const char* first, const char* last, T& v) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    auto word = [&](const char* w) {
        std::size_t n = std::strlen(w);
        if (std::size_t(last - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (lower(p[i]) != w[i]) return false;
        return true;
    };
    const char* end = p;
    if (word("infinity")) end = p + 8;
    else if (word("inf") || word("nan")) end = p + 3;
    else {
        const char* q = p;
        bool any = false;
        while (q < last && *q >= '0' && *q <= '9') { ++q; any = true; }
        if (q < last && *q == '.') {
            ++q;
            while (q < last && *q >= '0' && *q <= '9') { ++q; any = true; }
        }
        if (!any) return {first, std::errc::invalid_argument};
        end = q;
        if (q < last && (*q == 'e' || *q == 'E')) {
            const char* x = q + 1;
            if (x < last && (*x == '+' || *x == '-')) ++x;
            if (x < last && *x >= '0' && *x <= '9') {
                while (x < last && *x >= '0' && *x <= '9') ++x;
                end = x;
            }
        }
    }
    if (end == p) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? T(std::strtof(text.c_str(), nullptr)) : T(std::strtod(text.c_str(), nullptr));
    // strtod also flags a subnormal result, which is a number all the same:
    // only one that overflowed or rounded to zero is out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {end, std::errc::result_out_of_range};
    v = parsed;
    return {end, std::errc()};
}

} // namespace

std::to_chars_result OwnFloatToChars(char* first, char* last, float v) { return ToCharsImpl(first, last, v); }
std::to_chars_result OwnFloatToChars(char* first, char* last, double v) { return ToCharsImpl(first, last, v); }
std::from_chars_result OwnFloatFromChars(const char* first, const char* last, float& v) {
    return FromCharsImpl(first, last, v);
}
std::from_chars_result OwnFloatFromChars(const char* first, const char* last, double& v) {
    return FromCharsImpl(first, last, v);
}

// The library's conversions where it has them (__cpp_lib_to_chars names the
// floating-point ones).
#if defined(__cpp_lib_to_chars)
std::to_chars_result FloatToChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
std::to_chars_result FloatToChars(char* first, char* last, double v) { return std::to_chars(first, last, v); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& v) {
    return std::from_chars(first, last, v);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& v) {
    return std::from_chars(first, last, v);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, float v) { return OwnFloatToChars(first, last, v); }
std::to_chars_result FloatToChars(char* first, char* last, double v) { return OwnFloatToChars(first, last, v); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& v) {
    return OwnFloatFromChars(first, last, v);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& v) {
    return OwnFloatFromChars(first, last, v);
}
#endif

} // namespace eng
