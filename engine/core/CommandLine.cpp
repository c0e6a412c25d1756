/*
 * Walks the arguments once, left to right, finds each in the caller's table and hands its value to
 * that row's handler. Problems come back as text, an empty string meaning success; the first one
 * ends the walk, and handlers that already ran are not undone. The usage text is laid out from the
 * same rows.
 */
#include "engine/core/CommandLine.h"

namespace eng {

std::string CommandLine::Parse(const Table& table, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = nullptr;
        // There is no break, so of two rows sharing a name the later one is used.
        for (const Option& o : table)
            if (o.name == a) option = &o;
        if (!option) return "unknown option \"" + a + "\"";
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= args.size()) return a + " needs a value";
            value = args[++i];
            if (value.empty()) return a + " needs a value, and \"\" is empty";
        }
        if (std::string problem = option->apply(value); !problem.empty()) return problem;
    }
    return "";
}

std::string CommandLine::Usage(const Table& table, std::size_t column) {
    std::string text;
    for (const Option& o : table) {
        if (o.help.empty()) continue;
        std::string head = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
        // A head exactly as wide as the column also wraps, so at least one space precedes the
        // help.
        head += head.size() < column ? std::string(column - head.size(), ' ') : "\n" + std::string(column, ' ');
        text += head;
        for (char c : o.help) text += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
        text += '\n';
    }
    return text;
}

bool CommandLine::ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    // Parsed into locals, so a refused text leaves the caller's width and height as they were.
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

} // namespace eng
