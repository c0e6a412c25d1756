#pragma once
// Whole-file reads for loaders and tools. Any thread.
#include <string>

namespace eng {

// Reads the regular file at path into out; false (out untouched) when it is
// missing, not a regular file or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

} // namespace eng
