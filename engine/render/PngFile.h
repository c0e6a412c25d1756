#pragma once
// PNG reading and writing over libpng for textures and screenshots. Pixels
// are RGBA8, bottom row first (GL's order); files are stored top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class PngFile {
public:
    // False with a message in error for missing or broken files.
    static bool Read(const std::string& file, std::vector<std::uint8_t>& rgba, int& width, int& height,
                     std::string& error);
    // The same from the bytes of a PNG file.
    static bool Decode(const std::string& bytes, std::vector<std::uint8_t>& rgba, int& width, int& height,
                       std::string& error);
    // Writes RGBA8 pixels (alpha kept if keepAlpha, else written opaque as RGB).
    static bool Write(const std::string& file, const std::uint8_t* rgba, int width, int height, bool keepAlpha,
                      std::string& error);
};

} // namespace eng
