/*
 * Pins down the byte layout of a save file: a length prefix of seven-bit groups, lowest first,
 * followed by that many bytes of UTF-8 text. The prefix writer is tested against fixed bytes,
 * Encode and Decode against each other, and Decode also against damaged input. Decode reports
 * failure through a status and a Describe message, so the damaged cases check both.
 */
#include "game/save/SaveFileFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace game;

namespace {

// Takes ints so that values above 0x7F can stand in a braced list without a narrowing error. Zero
// bytes are kept, where a string built from a C literal would stop at them.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(char(c));
    return s;
}

TEST(SaveFileFormat, LengthPrefixIsLowGroupFirstVarint) {
    struct Row {
        std::uint32_t n;
        std::string prefix;
    };
    // 300 is binary 10 0101100: the low seven bits, 0x2C, go first with the continuation bit set,
    // giving 0xAC, and the remaining 2 follows as 0x02.
    const Row rows[] = {
        {0, Bytes({0x00})},
        {127, Bytes({0x7F})},                                  // largest one-byte length
        {128, Bytes({0x80, 0x01})},                            // first two-byte length
        {235, Bytes({0xEB, 0x01})},                            // the fresh record's text
        {300, Bytes({0xAC, 0x02})},
        {16383, Bytes({0xFF, 0x7F})},
        {16384, Bytes({0x80, 0x80, 0x01})},
        {0xFFFFFFFFu, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},  // five bytes at most
    };
    for (const Row& r : rows) {
        std::string out;
        SaveFileFormat::AppendLengthPrefix(out, r.n);
        EXPECT_EQ(out, r.prefix) << r.n;
    }
}

TEST(SaveFileFormat, EncodeCountsUtf8BytesNotCharacters) {
    // One accented character takes two bytes in UTF-8, so the prefix must be 2. A count of
    // characters would give 1 and cut the text.
    EXPECT_EQ(SaveFileFormat::Encode("\xC3\xA9"), Bytes({0x02, 0xC3, 0xA9}));
}

TEST(SaveFileFormat, DecodeGivesBackWhatEncodeWrote) {
    // 127 and 128 sit either side of the step to a two-byte prefix, and 16384 is the first length
    // that needs three.
    for (std::size_t n : {0u, 1u, 127u, 128u, 235u, 16384u}) {
        std::string text(n, 'x');
        if (n) text[n - 1] = 'y';   // the last byte must be included
        const std::string file = SaveFileFormat::Encode(text);
        SaveFileFormat::Decoded d = SaveFileFormat::Decode(file);
        ASSERT_EQ(d.status, SaveFileFormat::Status::Ok) << n;
        EXPECT_EQ(d.text, text) << n;
        EXPECT_EQ(d.trailingBytes, 0u) << n;
    }
}

TEST(SaveFileFormat, DecodeRejectsFilesThatDoNotHoldTheirText) {
    using S = SaveFileFormat::Status;
    struct Row {
        const char* fault;
        std::string bytes;
        S status;
        const char* describe;
    };
    // Five groups of seven bits can say up to 2^35 - 1 = 34359738367, which does not fit in 32
    // bits, so the decoded length must be held in a wider type to be reported correctly.
    const Row rows[] = {
        {"empty file", "", S::Empty, "the file is empty"},
        {"cut inside the prefix", Bytes({0xEB}), S::CutInPrefix, "ends inside its length prefix after 1 bytes"},
        {"cut after four prefix bytes", Bytes({0x80, 0x80, 0x80, 0x80}), S::CutInPrefix, "after 4 bytes"},
        {"sixth prefix byte", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), S::PrefixTooLong, "runs past 5 bytes"},
        {"five continuation bytes and nothing else", Bytes({0x80, 0x80, 0x80, 0x80, 0x80}), S::PrefixTooLong,
         "runs past 5 bytes"},
        {"text cut short", Bytes({0xEB, 0x01}) + "{\"m_VersionId\"", S::LengthBeyondFile,
         "says 235 bytes but only 14 follow"},
        {"largest five-byte length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + "abc", S::LengthBeyondFile,
         "says 34359738367 bytes but only 3 follow"},
        {"length one past the end", Bytes({0x04}) + "abc", S::LengthBeyondFile, "says 4 bytes but only 3 follow"},
    };
    for (const Row& r : rows) {
        SaveFileFormat::Decoded d = SaveFileFormat::Decode(r.bytes);
        EXPECT_EQ(d.status, r.status) << r.fault;
        EXPECT_NE(d.Describe().find(r.describe), std::string::npos) << r.fault << ": " << d.Describe();
    }
}

TEST(SaveFileFormat, DecodeAcceptsLongerPrefixesAndCountsStrayBytes) {
    // A non-minimal prefix still says 3; the two bytes after the text are not part of it.
    SaveFileFormat::Decoded d = SaveFileFormat::Decode(Bytes({0x83, 0x80, 0x00}) + "abcde");
    ASSERT_EQ(d.status, SaveFileFormat::Status::Ok);
    // 0x83 gives 3 and continues, 0x80 adds nothing and continues, 0x00 adds nothing and ends the
    // prefix.
    EXPECT_EQ(d.prefixBytes, 3u);
    EXPECT_EQ(d.text, "abc");
    EXPECT_EQ(d.trailingBytes, 2u);
}

} // namespace
