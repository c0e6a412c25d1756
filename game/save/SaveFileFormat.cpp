/*
 * Converts between save text and the length-prefixed bytes on disk. AppendLengthPrefix emits the
 * length in 7-bit groups and Decode gathers them again. Decode reports damage through the status
 * and counts in Decoded instead of throwing, and Describe words those counts for the log.
 */
#include "game/save/SaveFileFormat.h"

#include "engine/core/Log.h"

namespace game {

std::string SaveFileFormat::Encode(std::string_view text) {
    ENG_ASSERT(text.size() <= 0x7FFFFFFFu, "save text larger than 2 GiB");
    std::string out;
    out.reserve(text.size() + MaxPrefixBytes);
    AppendLengthPrefix(out, std::uint32_t(text.size()));
    out.append(text);
    return out;
}

// 300 gives 0xAC (low group 0x2C plus the high bit) and then 0x02; lengths up to 127, zero
// included, skip the loop and take one byte.
void SaveFileFormat::AppendLengthPrefix(std::string& out, std::uint32_t n) {
    while (n >= 0x80) {
        out.push_back(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.push_back(char(n));
}

SaveFileFormat::Decoded SaveFileFormat::Decode(std::string_view bytes) {
    Decoded d;
    if (bytes.empty()) return d;
    std::uint64_t n = 0;
    std::size_t i = 0;
    for (;;) {
        // Tested before the end of the input, so five bytes that all ask for more give
        // PrefixTooLong even when the file stops there.
        if (i == MaxPrefixBytes) {
            d.status = Status::PrefixTooLong;
            d.prefixBytes = i;
            return d;
        }
        if (i == bytes.size()) {
            d.status = Status::CutInPrefix;
            d.prefixBytes = i;
            return d;
        }
        auto b = static_cast<unsigned char>(bytes[i]);
        // Widened before the shift: the fifth group moves up by 28 and can reach bit 34, past a
        // 32-bit value.
        n |= std::uint64_t(b & 0x7F) << (7 * i);
        ++i;
        if ((b & 0x80) == 0) break;
    }
    d.prefixBytes = i;
    d.declaredLength = n;
    std::size_t rest = bytes.size() - i;
    d.availableBytes = rest;
    // Without this check substr would quietly return a shortened text as if it were whole.
    if (n > rest) {
        d.status = Status::LengthBeyondFile;
        return d;
    }
    d.status = Status::Ok;
    d.text = bytes.substr(i, std::size_t(n));
    d.trailingBytes = rest - std::size_t(n);
    return d;
}

std::string SaveFileFormat::Decoded::Describe() const {
    switch (status) {
    case Status::Ok:
        return "the text of " + std::to_string(declaredLength) + " bytes is complete" +
               (trailingBytes ? " and " + std::to_string(trailingBytes) + " stray bytes follow it" : "");
    case Status::Empty: return "the file is empty";
    case Status::CutInPrefix:
        return "the file ends inside its length prefix after " + std::to_string(prefixBytes) + " bytes";
    case Status::PrefixTooLong:
        return "the length prefix runs past " + std::to_string(MaxPrefixBytes) + " bytes";
    case Status::LengthBeyondFile:
        return "the length prefix says " + std::to_string(declaredLength) + " bytes but only " +
               std::to_string(availableBytes) + " follow";
    }
    return "?";
}

} // namespace game
