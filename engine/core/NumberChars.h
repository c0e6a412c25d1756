#pragma once
// Numbers to text and back, exactly as std::to_chars and std::from_chars do
// (shortest text that reads back to the same value; "C" locale), for floats,
// doubles and integers alike. Where the C++ library has no floating-point
// to_chars (the browser build's), our own conversion stands in for it; it is
// built everywhere and tested against the library's, so event logs and saved
// files read the same in both builds.
#include <charconv>
#include <cstdint>
#include <type_traits>

namespace eng {

std::to_chars_result FloatToChars(char* first, char* last, float v);
std::to_chars_result FloatToChars(char* first, char* last, double v);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& v);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& v);

// Our own conversions, which FloatToChars and FloatFromChars use where the
// library lacks them (public for the test that holds them to the library's).
std::to_chars_result OwnFloatToChars(char* first, char* last, float v);
std::to_chars_result OwnFloatToChars(char* first, char* last, double v);
std::from_chars_result OwnFloatFromChars(const char* first, const char* last, float& v);
std::from_chars_result OwnFloatFromChars(const char* first, const char* last, double& v);

template <class T> std::to_chars_result ToChars(char* first, char* last, T v) {
    if constexpr (std::is_floating_point_v<T>) return FloatToChars(first, last, v);
    else return std::to_chars(first, last, v);
}
template <class T> std::from_chars_result FromChars(const char* first, const char* last, T& v) {
    if constexpr (std::is_floating_point_v<T>) return FloatFromChars(first, last, v);
    else return std::from_chars(first, last, v);
}

} // namespace eng
