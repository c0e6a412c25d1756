/*
 * Expands patterns such as {0} and {1,-8} by copying literal text and putting arguments, padded to
 * a width, in place of the items. FormatComposite scans the pattern once from left to right and
 * hands the inside of a brace pair to ParseItem. A bad item is logged and copied as written, so
 * the rest of the text still comes out. PadLeft builds a small pattern of its own and uses the
 * same path.
 */
#include "engine/ui/TextFormat.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Parses "index[,width]" with optional spaces; false when malformed.
bool ParseItem(std::string_view item, int& index, int& width) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    auto toInt = [](std::string_view s, int& out, bool allowSign) {
        if (s.empty()) return false;
        std::size_t i = 0;
        bool neg = false;
        if (allowSign && (s[0] == '-' || s[0] == '+')) {
            neg = s[0] == '-';
            i = 1;
        }
        // Rejects a lone sign, and allows six digits at most so that v stays below 1,000,000 and
        // cannot overflow.
        if (i >= s.size() || s.size() - i > 6) return false;
        int v = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        out = neg ? -v : v;
        return true;
    };
    std::size_t comma = item.find(',');
    width = 0;
    // Without a comma substr takes the whole item and width stays 0. The index may carry no sign,
    // so it cannot be negative and the caller checks its upper bound alone.
    if (!toInt(trim(item.substr(0, comma)), index, false)) return false;
    if (comma != std::string_view::npos && !toInt(trim(item.substr(comma + 1)), width, true)) return false;
    return true;
}
} // namespace

std::string FormatComposite(std::string_view pattern, std::initializer_list<std::string_view> argList) {
    std::vector<std::string_view> args(argList);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '}') {
            // A doubled brace gives one, and a single stray one is kept as it is.
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') ++i;
            out += '}';
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        std::size_t close = pattern.find('}', i);
        int index = 0, width = 0;
        std::string_view item = close == std::string_view::npos ? std::string_view{} : pattern.substr(i + 1, close - i - 1);
        // The order matters: index holds a parsed number only once ParseItem has succeeded.
        if (close == std::string_view::npos || !ParseItem(item, index, width) || index >= int(args.size())) {
            Log::Warn("text format \"", pattern, "\": bad or unfilled item at character ", i);
            std::size_t end = close == std::string_view::npos ? pattern.size() : close + 1;
            out.append(pattern.substr(i, end - i));
            // One short of the end, because the loop's own increment follows. An unclosed item
            // copies the rest of the pattern and ends the scan.
            i = end - 1;
            continue;
        }
        std::string_view arg = args[std::size_t(index)];
        std::size_t len = CodePoints(arg);
        std::size_t field = std::size_t(std::abs(width));
        // The comparison keeps the unsigned subtraction from wrapping; an argument longer than its
        // field is not cut.
        std::size_t pad = field > len ? field - len : 0;
        // A positive width aligns right: 42 in width 5 gets three spaces before it, in width -5
        // three after.
        if (width > 0) out.append(pad, ' ');
        out.append(arg);
        if (width < 0) out.append(pad, ' ');
        i = close;
    }
    return out;
}

std::string PadLeft(long long value, int width) {
    std::string s = std::to_string(value);
    // PadLeft(42, 5) formats with {0,5}. The view of s stays valid because s outlives the call.
    return FormatComposite("{0," + std::to_string(width) + "}", {s});
}

} // namespace eng
