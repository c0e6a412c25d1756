#include "engine/core/FileUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    out = std::move(bytes);
    return true;
}

} // namespace eng
