#pragma once
// Byte layout of a save file: the length of the text that follows as an
// unsigned varint (7 bits a byte, low group first, high bit "more follows",
// at most 5 bytes), then that many bytes of UTF-8 text. Pure functions over
// bytes; any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class SaveFileFormat {
public:
    static constexpr std::size_t MaxPrefixBytes = 5;

    // The prefix for a text of n bytes followed by the text itself.
    static std::string Encode(std::string_view text);
    static void AppendLengthPrefix(std::string& out, std::uint32_t n);

    enum class Status {
        Ok,
        Empty,              // no bytes at all
        CutInPrefix,        // the file ends while the prefix still says "more follows"
        PrefixTooLong,      // a sixth prefix byte would be needed
        LengthBeyondFile,   // the prefix asks for more bytes than the file holds
    };

    struct Decoded {
        Status status = Status::Empty;
        std::string_view text;          // valid only when Ok; a view into the bytes given
        std::size_t prefixBytes = 0;
        std::uint64_t declaredLength = 0;
        std::size_t availableBytes = 0; // bytes after the prefix
        std::size_t trailingBytes = 0;  // bytes after the text (never written by Encode)
        // One sentence for the log, e.g. "the length prefix says 300 bytes but 12 follow".
        std::string Describe() const;
    };

    // Splits a whole file into its text; never reads past bytes.
    static Decoded Decode(std::string_view bytes);
};

} // namespace game
