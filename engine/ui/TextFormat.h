#pragma once
// Composite formatting for UI texts: "{0, 3} / 100" puts argument 0 right-
// aligned in three characters (padded with spaces), "{1,-4}" left-aligned
// in four, "{2}" as is; "{{" and "}}" are literal braces. A malformed pattern
// or a missing argument is logged (naming the pattern) and left in the
// output as written, so the text shows the fault instead of crashing.
// Width counts code points, so Japanese arguments pad as one each.
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

std::string FormatComposite(std::string_view pattern, std::initializer_list<std::string_view> args);
// A number right-aligned in a field of width characters.
std::string PadLeft(long long value, int width);

} // namespace eng
