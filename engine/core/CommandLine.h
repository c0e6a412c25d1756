#pragma once
// A command line read against one table of options: each row names an
// option, the name of its value (none for a switch), its help and what it
// does with the value. The parser and the usage text both come from the
// table, so they cannot drift apart. A value is never empty: "" is refused
// like any bad value. Start-up code; any thread.
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/NumberChars.h"

namespace eng {

class CommandLine {
public:
    // What an option does with its value ("" for a switch): "" when it is
    // taken, else what is wrong with it (the whole message).
    using Apply = std::function<std::string(const std::string& value)>;
    struct Option {
        std::string name;    // "--fps"
        std::string value;   // the value's name in the usage text ("F"); empty: a switch
        std::string help;    // the usage text after the name, '\n' between lines; empty: not listed
        Apply apply;
    };
    using Table = std::vector<Option>;

    // Applies args in order: the first problem, or "" when every argument
    // was an option of the table and every value was taken.
    static std::string Parse(const Table& table, const std::vector<std::string>& args);
    // One entry per listed option: "  NAME VALUE", padded to the help's
    // column (or on a line of its own when longer), then the help lines.
    static std::string Usage(const Table& table, std::size_t column = 24);

    // The whole text as a number of T.
    template <class T> static bool ParseNumber(std::string_view text, T& out) {
        const char* end = text.data() + text.size();
        auto r = FromChars(text.data(), end, out);
        return !text.empty() && r.ec == std::errc() && r.ptr == end;
    }
    // "WxH" (or "WXH") in pixels, each from 16 to 16384.
    static bool ParseSize(std::string_view text, int& width, int& height);
};

} // namespace eng
