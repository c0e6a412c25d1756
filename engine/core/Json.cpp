/*
 * Holds a JSON value in one 8-byte word and converts between such values and JSON text. The word's
 * low bits are a tag: small integers and doubles of ordinary size sit in the word itself, while
 * strings, lists and the remaining numbers sit in a block it points to. A list is a small header
 * followed by its items. Parsing scans the text twice, first to count each list's children and
 * then to build the lists at their final size inside shared chunks. A chunk lives until the last
 * list in it is freed, and a list that grows later moves to a block of its own.
 */
#include "engine/core/Json.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/core/NumberChars.h"

namespace eng {

const char* Json::TypeName(Type t) {
    switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    }
    return "?";
}

// For numbers the word cannot hold. m_IsInt says which of the two values counts, so a large
// integer is kept exactly and not rounded to a double.
struct Json::NumberBlock {
    bool m_IsInt = false;
    std::int64_t m_Int = 0;
    double m_Number = 0;
};

// Names of up to InPlace bytes are stored inside the key, longer ones in a heap array. The byte at
// LengthAt holds the length in the first case and OnHeapMark in the second, so it tells the two
// apart.
JsonKey::JsonKey(std::string_view s) {
    if (s.size() <= InPlace) {
        std::copy(s.begin(), s.end(), m_Bytes);
        m_Bytes[LengthAt] = char(s.size());
        return;
    }
    // The length of a heap name is kept in 32 bits, so a longer one is refused before anything is
    // allocated.
    if (s.size() > UINT32_MAX) throw std::length_error("JSON member name too long");
    char* p = new char[s.size()];
    std::copy(s.begin(), s.end(), p);
    const std::uint32_t size = std::uint32_t(s.size());
    // The pointer and then the length go in as raw bytes, since m_Bytes is a plain char array.
    // Code that reads them must use the same order and offsets.
    std::memcpy(m_Bytes, &p, sizeof p);
    std::memcpy(m_Bytes + sizeof p, &size, sizeof size);
    m_Bytes[LengthAt] = OnHeapMark;
}

// Heads a list's memory, with the items following directly. The alignment to 8 makes the first
// item start aligned.
struct alignas(8) Json::ListBlock {
    // The number of items constructed so far. It goes up only after an item is built, so Free
    // never destroys a slot that was not filled.
    std::uint32_t m_Size;
    // The capacity; for a block in a parsed document's chunk, PooledBit, the
    // capacity in the low CapacityBits and above them the block's distance
    // from its chunk's start, in words.
    std::uint32_t m_Room;
};

struct Json::Lists {
    static constexpr std::uint32_t PooledBit = 1u << 31, CapacityBits = 10, CapacityMask = (1u << CapacityBits) - 1;
    // Keeps PooledBit clear in the capacity of a block that stands on its own, as that bit alone
    // tells the two kinds apart.
    static constexpr std::size_t MaxCapacity = PooledBit - 1;
    static constexpr std::size_t PooledBytes = 4096;        // the largest block a chunk takes
    static constexpr std::size_t ChunkBytes = 64 * 1024;    // a chunk's size, unless the document needs less
    static_assert(sizeof(ListBlock) == 8 && sizeof(Json) == 8 && sizeof(Member) % 8 == 0);
    // Checks that both fields of m_Room fit: 4096 / 8 = 512 items is within the 10-bit maximum of
    // 1023, and 65536 / 8 = 8192 words is within the 21 bits left for the distance.
    static_assert(PooledBytes / sizeof(Json) <= CapacityMask && ChunkBytes / 8 < (1u << (31 - CapacityBits)));

    // Blocks side by side after this header; freed when the last of them
    // is (and the parser has moved on).
    struct alignas(8) Chunk {
        explicit Chunk(std::uint32_t live) : m_Live(live) {}
        // One for each block in the chunk not yet freed, plus one while a Pool is still filling
        // it.
        std::atomic<std::uint32_t> m_Live;
    };

    template <class T> static T* ItemsOf(const ListBlock* b) {
        return std::launder(reinterpret_cast<T*>(const_cast<ListBlock*>(b) + 1));
    }
    // j must hold a list whose items are T. The span points into the block, so it goes stale once
    // Append moves the list.
    template <class T> static std::span<T> View(const Json& j) {
        const ListBlock* b = j.Block<ListBlock>();
        return {ItemsOf<T>(b), b->m_Size};
    }
    static bool Pooled(const ListBlock* b) { return b->m_Room & PooledBit; }
    static std::size_t Capacity(const ListBlock* b) { return Pooled(b) ? b->m_Room & CapacityMask : b->m_Room; }
    template <class T> static std::size_t BytesFor(std::size_t capacity) { return sizeof(ListBlock) + capacity * sizeof(T); }

    // The items are raw memory at this point. The caller constructs them in order and raises
    // m_Size as it goes.
    template <class T> static ListBlock* New(std::size_t capacity) {
        if (capacity > MaxCapacity) throw std::length_error("JSON list too long");
        return new (::operator new(BytesFor<T>(capacity))) ListBlock{0, std::uint32_t(capacity)};
    }
    // The copy has room for exactly the present items and never lies in a chunk, so it does not
    // keep a parsed document's memory alive.
    template <class T> static ListBlock* Copy(const ListBlock* from) {
        ListBlock* b = New<T>(from->m_Size);
        try {
            for (; b->m_Size < from->m_Size; ++b->m_Size) new (ItemsOf<T>(b) + b->m_Size) T(ItemsOf<T>(from)[b->m_Size]);
        } catch (...) {
            // m_Size counts just the items already copied, so this undoes exactly those and then
            // frees the block.
            Free<T>(b);
            throw;
        }
        return b;
    }
    // Destroying the items frees whatever they hold in turn. A block in a chunk is not deleted
    // itself: its distance leads back to the chunk's start, where one hold is given up.
    template <class T> static void Free(ListBlock* b) {
        T* items = ItemsOf<T>(b);
        for (std::uint32_t i = 0; i < b->m_Size; ++i) items[i].~T();
        if (!Pooled(b)) { ::operator delete(b); return; }
        const std::size_t words = (b->m_Room & ~PooledBit) >> CapacityBits;
        Unhold(reinterpret_cast<Chunk*>(reinterpret_cast<char*>(b) - words * 8));
    }
    // fetch_sub returns the count before the subtraction, so 1 means this was the last hold. The
    // acquire and release order makes what other threads did to their blocks finish before the
    // memory goes.
    static void Unhold(Chunk* c) {
        if (c->m_Live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        c->~Chunk();
        ::operator delete(c);
    }
    // Adds an item to the list `owner` holds, moving the items to a block of
    // twice the room when it is full.
    template <class T> static T& Append(Json& owner, T&& item) {
        ListBlock* b = owner.Block<ListBlock>();
        // A list with no room grows to 4 and then 8, and one parsed with 5 items grows to 10. The
        // new block is always outside the chunks, and references into the old one stop being
        // valid.
        if (b->m_Size == Capacity(b)) {
            ListBlock* grown = New<T>(std::max<std::size_t>(4, std::size_t(b->m_Size) * 2));
            T* from = ItemsOf<T>(b);
            for (; grown->m_Size < b->m_Size; ++grown->m_Size) new (ItemsOf<T>(grown) + grown->m_Size) T(std::move(from[grown->m_Size]));
            // The old items have been moved from but still need their destructors, and a chunk
            // still needs its hold given back.
            Free<T>(b);
            // The owner keeps its tag, so an array stays an array and an object an object.
            owner.SetBlock(grown, unsigned(owner.m_Bits & TagMask));
            b = grown;
        }
        T* slot = new (ItemsOf<T>(b) + b->m_Size) T(std::move(item));
        ++b->m_Size;
        return *slot;
    }

    // Where a parse puts its lists: blocks of up to PooledBytes in chunks
    // sized to what the document still needs (at most ChunkBytes), larger
    // ones on their own.
    class Pool {
    public:
        explicit Pool(std::size_t pooledBytes) : m_Left(pooledBytes) {}
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;
        ~Pool() { if (m_Chunk) Unhold(m_Chunk); }

        template <class T> ListBlock* New(std::size_t capacity) {
            const std::size_t bytes = BytesFor<T>(capacity);
            // For an array the limit falls at 511 items, which take 8 + 511 * 8 = 4096 bytes. One
            // of 512 gets a block of its own.
            if (bytes > PooledBytes) return Lists::New<T>(capacity);
            if (!m_Chunk || m_Used + bytes > m_Bytes) NextChunk(bytes);
            // Packs the block's distance in words with its capacity. The chunk's header takes 8
            // bytes, so the first block has distance 1. If that is an array of 2, taking 24 bytes,
            // the next block starts at byte 32 with distance 4.
            const std::uint32_t room = PooledBit | std::uint32_t(m_Used / 8) << CapacityBits | std::uint32_t(capacity);
            ListBlock* b = new (reinterpret_cast<char*>(m_Chunk) + m_Used) ListBlock{0, room};
            m_Used += bytes;
            // The min keeps the unsigned m_Left from wrapping when a malformed text asks for more
            // than was counted.
            m_Left -= std::min(m_Left, bytes);
            // Relaxed is enough, as the pool's own hold keeps the chunk alive meanwhile.
            m_Chunk->m_Live.fetch_add(1, std::memory_order_relaxed);
            return b;
        }

    private:
        void NextChunk(std::size_t bytes) {
            // Large enough for the block at hand, and otherwise for what the document still needs,
            // up to 64 KiB with the header. With 304 bytes left and a 24-byte block wanted, the
            // chunk is 8 + 304 = 312 bytes.
            const std::size_t size = sizeof(Chunk) + std::max(bytes, std::min(m_Left, ChunkBytes - sizeof(Chunk)));
            Chunk* c = new (::operator new(size)) Chunk(1);   // the pool's own hold, while it fills the chunk
            // The old chunk is let go only after the new allocation succeeded. Its blocks keep it
            // alive from then on, and if there are none it is freed here.
            if (m_Chunk) Unhold(m_Chunk);
            m_Chunk = c;
            m_Used = sizeof(Chunk);
            m_Bytes = size;
        }
        Chunk* m_Chunk = nullptr;
        std::size_t m_Used = 0, m_Bytes = 0;
        std::size_t m_Left;   // bytes of pooled blocks the document is still expected to need
    };
};

// Goes through the float's own short text so that 0.1f is stored as 0.1 and not as
// 0.10000000149011612, which a plain widening would give. Infinities and NaN skip that and are
// widened directly.
Json::Json(float v) {
    char buf[32];
    auto r = eng::ToChars(buf, buf + sizeof buf, v);
    double d = 0;
    eng::FromChars(buf, r.ptr, d);
    SetDouble(std::isfinite(v) ? d : double(v));
}

Json::Json(std::string s) { SetBlock(new StringBlock{std::move(s)}, StringTag); }

// Overwrites the word without releasing it, so the value must not hold a block at this point. The
// same goes for SetDouble.
void Json::SetInteger(std::int64_t v) {
    if (v >= -SmallIntLimit && v < SmallIntLimit) m_Bits = SmallInt(v);
    else SetBlock(new NumberBlock{true, v, 0.0}, NumberTag);
}

void Json::SetDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The top three bits of the exponent. Values 3 and 4 cover magnitudes from 2^-255 to just
    // under 2^257, and for them bits 61 and 60 are always the opposite of bit 62. Those two can be
    // dropped to make room for the tag: 1.0 gives 3 and 2.0 gives 4, so both fit in the word,
    // while 1e100 gives 5 and needs a block.
    const unsigned top = unsigned(bits >> 60) & 7;
    if (top == 3 || top == 4) m_Bits = (bits & SignAndTop) | ((bits & Low60) << 2) | 2;
    else if (bits == 0) m_Bits = ZeroBits;
    else if (bits == 0x8000'0000'0000'0000ull) m_Bits = MinusZeroBits;
    else SetBlock(new NumberBlock{false, 0, v}, NumberTag);
}

// Reads the doubles that are not packed into the word: both zeros and the number blocks. A small
// integer or a packed double would get the fallback here, so the caller has to decode those first.
double Json::OtherDouble(double fallback) const {
    if (m_Bits == ZeroBits) return 0.0;
    if (m_Bits == MinusZeroBits) return -0.0;
    if ((m_Bits & TagMask) != NumberTag) return fallback;
    const NumberBlock* n = Block<NumberBlock>();
    return n->m_IsInt ? double(n->m_Int) : n->m_Number;
}

// Tells how the number is stored, not whether it is whole: 1.0 read from text is a double and
// gives false.
bool Json::IsInteger() const {
    const unsigned tag = unsigned(m_Bits & TagMask);
    return tag == IntTag || (tag == NumberTag && Block<NumberBlock>()->m_IsInt);
}

// Even an empty array owns a block, of capacity 0, because the list code reads its size through
// it.
Json Json::MakeArray() {
    Json j;
    j.SetBlock(Lists::New<Json>(0), ArrayTag);
    return j;
}

Json Json::MakeObject() {
    Json j;
    j.SetBlock(Lists::New<Member>(0), ObjectTag);
    return j;
}

// A value that fits in the word is done once the bits are copied. Blocks are copied deeply, as
// each item of a list comes back through its own copy constructor.
Json::Json(const Json& o) : m_Bits(o.m_Bits) {
    if (!o.IsBlock()) return;
    // Null first, so a throwing copy leaves nothing to free twice.
    m_Bits = NullBits;
    switch (unsigned(o.m_Bits & TagMask)) {
    case StringTag: SetBlock(new StringBlock{o.StringValue()}, StringTag); break;
    case ArrayTag: SetBlock(Lists::Copy<Json>(o.Block<ListBlock>()), ArrayTag); break;
    case ObjectTag: SetBlock(Lists::Copy<Member>(o.Block<ListBlock>()), ObjectTag); break;
    case NumberTag: SetBlock(new NumberBlock(*o.Block<NumberBlock>()), NumberTag); break;
    default: break;
    }
}

Json& Json::operator=(const Json& o) {
    // The copy is finished before this value is touched. If it throws, nothing has changed, and o
    // may be a part of this value.
    if (this != &o) *this = Json(o);
    return *this;
}

Json& Json::operator=(Json&& o) noexcept {
    if (this == &o) return *this;
    // o may live inside this value (j = std::move(j["a"])): take it out first.
    const std::uint64_t taken = o.m_Bits;
    o.m_Bits = NullBits;
    if (IsBlock()) Release();
    m_Bits = taken;
    return *this;
}

// Frees the whole tree below this value and leaves it null, so a second call finds nothing to
// free.
void Json::Release() {
    switch (unsigned(m_Bits & TagMask)) {
    case StringTag: delete Block<StringBlock>(); break;
    case ArrayTag: Lists::Free<Json>(Block<ListBlock>()); break;
    case ObjectTag: Lists::Free<Member>(Block<ListBlock>()); break;
    case NumberTag: delete Block<NumberBlock>(); break;
    default: break;
    }
    m_Bits = NullBits;
}

std::int64_t Json::AsInt64(std::int64_t fallback) const {
    const unsigned tag = unsigned(m_Bits & TagMask);
    // The shift drops the three tag bits and, being arithmetic, keeps the sign.
    if (tag == IntTag) return std::int64_t(m_Bits) >> 3;
    if (tag == NumberTag && Block<NumberBlock>()->m_IsInt) return Block<NumberBlock>()->m_Int;
    if (!IsNumber()) return fallback;
    const double d = AsDouble();
    // Converting a double outside the range of int64 is undefined, so the bound sits just below
    // 2^63, about 9.223e18. Within it the fraction is cut towards zero: 2.9 gives 2 and -2.9 gives
    // -2.
    if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return fallback;
    return std::int64_t(d);
}

const std::string& Json::AsString() const {
    // Static, so that the returned reference stays valid when this is not a string.
    static const std::string empty;
    return IsString() ? StringValue() : empty;
}

std::size_t Json::Size() const {
    return IsArray() || IsObject() ? Block<ListBlock>()->m_Size : 0;
}

const Json& Json::operator[](std::size_t i) const {
    // Shared by every miss, so a chain of lookups through absent items ends in null instead of
    // failing.
    static const Json null;
    return IsArray() && i < Block<ListBlock>()->m_Size ? Lists::ItemsOf<Json>(Block<ListBlock>())[i] : null;
}

Json& Json::Push(Json v) {
    // Any other value held here is discarded. The returned reference is good until the array next
    // has to grow.
    if (!IsArray()) *this = MakeArray();
    return Lists::Append<Json>(*this, std::move(v));
}

std::span<const Json> Json::Items() const {
    return IsArray() ? Lists::View<const Json>(*this) : std::span<const Json>();
}
std::span<Json> Json::Items() {
    // This overload writes: asking a non-const value that is no array for its items turns it into
    // an empty one, where the const overload just returns an empty span.
    if (!IsArray()) *this = MakeArray();
    return Lists::View<Json>(*this);
}

// A linear search from the front, with null also for a value that is no object.
const Json* Json::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    for (const Member& m : Lists::View<const Member>(*this))
        if (m.first == key) return &m.second;
    return nullptr;
}
Json* Json::Find(std::string_view key) {
    return const_cast<Json*>(static_cast<const Json*>(this)->Find(key));
}

const Json& Json::operator[](std::string_view key) const {
    static const Json null;
    const Json* j = Find(key);
    return j ? *j : null;
}

Json& Json::Set(std::string_view key, Json v) {
    if (!IsObject()) *this = MakeObject();
    // An existing member keeps its position and only its value changes. A new one goes to the end,
    // so members stay in the order they were first set.
    if (Json* j = Find(key)) { *j = std::move(v); return *j; }
    return Lists::Append<Member>(*this, Member(JsonKey(key), std::move(v))).second;
}

std::span<const Json::Member> Json::Members() const {
    return IsObject() ? Lists::View<const Member>(*this) : std::span<const Member>();
}
std::span<Json::Member> Json::Members() {
    // As with Items, a non-const value that is no object is replaced by an empty one.
    if (!IsObject()) *this = MakeObject();
    return Lists::View<Member>(*this);
}

template <class T> static bool SameItems(std::span<const T> a, std::span<const T> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Lists are compared in order, so two objects with the same members in a different order are
// unequal.
bool Json::operator==(const Json& o) const {
    const Type type = GetType();
    if (type != o.GetType()) return false;
    switch (type) {
    case Type::Null: return true;
    case Type::Bool: return m_Bits == o.m_Bits;
    // Two integers are compared as integers because doubles cannot tell 9007199254740992 from
    // 9007199254740993. A mixed pair is compared as doubles, so 1 equals 1.0.
    case Type::Number: return IsInteger() && o.IsInteger() ? AsInt64() == o.AsInt64() : AsDouble() == o.AsDouble();
    case Type::String: return StringValue() == o.StringValue();
    case Type::Array: return SameItems(Items(), o.Items());
    case Type::Object: return SameItems(Members(), o.Members());
    }
    return false;
}

void WriteJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    // Unsigned, so that bytes of 0x80 and up are not taken for negative values below 0x20. They
    // pass through unchanged, which keeps UTF-8 text as it is.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(char(c));
            }
        }
    }
    out.push_back('"');
}

static void WriteNumber(std::string& out, double v, bool isInt, std::int64_t iv) {
    char buf[32];
    if (isInt) {
        auto r = std::to_chars(buf, buf + sizeof buf, iv);
        out.append(buf, r.ptr);
        return;
    }
    // JSON has no text for infinity or NaN, so such a number comes back as null when the text is
    // parsed.
    if (!std::isfinite(v)) { out += "null"; return; }
    // Shortest text that reads back to the same double.
    auto r = eng::ToChars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Appends to out and calls itself for each item, one level deeper. With an indent of 0 or less the
// newline helper does nothing and the text is compact.
void Json::DumpTo(std::string& out, int indent, int depth) const {
    auto newline = [&](int d) {
        if (indent <= 0) return;
        out.push_back('\n');
        out.append(std::size_t(indent * d), ' ');
    };
    switch (GetType()) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += AsBool() ? "true" : "false"; break;
    case Type::Number: {
        const bool isInt = IsInteger();
        WriteNumber(out, isInt ? 0.0 : AsDouble(), isInt, isInt ? AsInt64() : 0);
        break;
    }
    case Type::String: WriteJsonString(out, StringValue()); break;
    case Type::Array: {
        const std::span<const Json> items = Items();
        out.push_back('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out.push_back(',');
            newline(depth + 1);
            items[i].DumpTo(out, indent, depth + 1);
        }
        // Puts the closing bracket on a line of its own at the list's depth. An empty list skips
        // this and stays "[]".
        if (!items.empty()) newline(depth);
        out.push_back(']');
        break;
    }
    case Type::Object: {
        const std::span<const Member> members = Members();
        out.push_back('{');
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i) out.push_back(',');
            newline(depth + 1);
            WriteJsonString(out, members[i].first);
            out.push_back(':');
            if (indent > 0) out.push_back(' ');
            members[i].second.DumpTo(out, indent, depth + 1);
        }
        if (!members.empty()) newline(depth);
        out.push_back('}');
        break;
    }
    }
}

std::string Json::Dump() const {
    std::string s;
    DumpTo(s, 0, 0);
    return s;
}

std::string Json::DumpPretty(int indent) const {
    std::string s;
    DumpTo(s, indent, 0);
    return s;
}

std::string JsonError::ToString() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Checks the length given by each lead byte, the form of the bytes after it and the value they
// make up. Bytes C3 A9, for example, give (3 << 6) | 0x29 = 0xE9, which is valid in two bytes.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80) { ++i; continue; }
        int len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // Tested before the following bytes are read, so a sequence cut off by the end of the text
        // is refused without reading past it.
        if (i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)s[i + std::size_t(k)];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses a character written in more bytes than it needs: C0 80 decodes to 0, which
        // belongs in one byte.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        // Surrogates are halves of UTF-16 pairs and no characters in themselves, and Unicode ends
        // at 0x10FFFF.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(len);
    }
    return true;
}

// A first pass counts every list's children, so that the second builds each
// list once at its size in the pool.
class JsonParser {
public:
    // Counting happens here, before any value is built. The parser only views the text, which must
    // outlive it.
    explicit JsonParser(std::string_view t) : m_Text(t), m_Counts(Count(t)), m_Pool(m_Counts.m_PooledBytes) {}

    bool Run(Json& out, JsonError* err) {
        SkipWs();
        bool ok = Value(out, 0);
        if (ok) {
            // Exactly one value is allowed, followed by nothing but white space.
            SkipWs();
            if (m_Pos != m_Text.size()) ok = Fail("unexpected text after the value");
        }
        if (!ok && err) *err = m_Error;
        return ok;
    }

private:
    // The number of direct children of every array and object of a JSON
    // text, in the order they open, and the bytes the pool will be asked for
    // (a lenient count: a malformed text only gets wrong sizes, which the
    // parser then refuses anyway). A count is a byte; one of 255 or more
    // reads Escape there and is kept in m_Big with its container's place.
    struct Counts {
        struct Big {
            std::size_t m_At;
            std::uint32_t m_Count;
        };
        static constexpr std::uint8_t Escape = 255;
        std::vector<std::uint8_t> m_Counts;
        std::vector<Big> m_Big;   // by place
        std::size_t m_PooledBytes = 0;
    };

    using Lists = Json::Lists;
    using Member = Json::Member;

    // A block too large for a chunk counts as 0, because Pool::New allocates it separately.
    template <class T> static std::size_t PooledBytes(std::uint32_t count) {
        const std::size_t bytes = Lists::BytesFor<T>(count);
        return bytes <= Lists::PooledBytes ? bytes : 0;
    }
    // The characters a number or a literal goes on with.
    static bool InScalar(char c) {
        // Built at compile time with an entry for each byte value, so the test is a single lookup.
        static constexpr auto table = [] {
            std::array<bool, 256> t{};
            for (const char* s : {"0123456789.+-", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
                for (; *s; ++s) t[static_cast<unsigned char>(*s)] = true;
            return t;
        }();
        return table[static_cast<unsigned char>(c)];
    }
    static Counts Count(std::string_view t) {
        Counts out;
        struct Open {
            std::size_t at;
            std::uint32_t count;
            bool object;
            bool any;   // a child has begun since the last comma
        };
        // The innermost open list, and the ones around it; at the top level a
        // stand-in that is never closed.
        Open in{0, 0, false, true};
        std::vector<Open> around;
        // Counts one child between two commas. In {"a":1,"b":[2]} the name "a" counts, its value
        // does not because any is still true, and the comma clears it for "b", which gives 2.
        auto child = [&in] {
            if (!in.any) {
                in.any = true;
                ++in.count;
            }
        };
        const std::size_t n = t.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char c = t[i];
            switch (c) {
            case ' ': case '\t': case '\n': case '\r': case ':': break;
            case '"':
                child();
                // Skips the whole string so that brackets and commas inside it do not count. The
                // character after a backslash is stepped over, so an escaped quote does not end
                // it.
                for (++i; i < n && t[i] != '"'; ++i)
                    if (t[i] == '\\') ++i;
                break;
            case '[': case '{':
                child();
                around.push_back(in);
                in = {out.m_Counts.size(), 0, c == '{', false};
                // The place is reserved on opening and filled in on closing, which puts the counts
                // in the order the parser meets the lists. A list never closed keeps 0.
                out.m_Counts.push_back(0);
                break;
            case ']': case '}':
                // A closing bracket with nothing open is ignored here and left for the parser to
                // report.
                if (around.empty()) break;
                out.m_Counts[in.at] = std::uint8_t(std::min<std::uint32_t>(in.count, Counts::Escape));
                // A list of 300 children stores 255 in its byte and 300 here.
                if (in.count >= Counts::Escape) out.m_Big.push_back({in.at, in.count});
                out.m_PooledBytes += in.object ? PooledBytes<Member>(in.count) : PooledBytes<Json>(in.count);
                in = around.back();
                around.pop_back();
                break;
            case ',': in.any = false; break;
            default:
                child();
                while (i + 1 < n && InScalar(t[i + 1])) ++i;
                break;
            }
        }
        // Entries were added as lists closed, inner before outer, but NextCount needs them in the
        // order the lists open.
        std::sort(out.m_Big.begin(), out.m_Big.end(), [](const Counts::Big& a, const Counts::Big& b) { return a.m_At < b.m_At; });
        return out;
    }

    bool Fail(const std::string& msg) {
        // Only the first failure is kept, so a later one cannot replace the message or the
        // position.
        if (!m_Failed) {
            m_Failed = true;
            int line = 1, col = 1;
            for (std::size_t i = 0; i < m_Pos && i < m_Text.size(); ++i) {
                if (m_Text[i] == '\n') { ++line; col = 1; }
                else if ((static_cast<unsigned char>(m_Text[i]) & 0xC0) != 0x80) ++col;
            }
            m_Error = {line, col, msg};
        }
        return false;
    }
    void SkipWs() {
        while (m_Pos < m_Text.size()) {
            char c = m_Text[m_Pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') ++m_Pos;
            else break;
        }
    }
    // substr stops at the end of the text, so a word cut short simply compares unequal. What
    // follows the word is for the caller to check.
    bool Literal(const char* word) {
        std::size_t len = std::strlen(word);
        if (m_Text.substr(m_Pos, len) != word) return Fail("invalid literal");
        m_Pos += len;
        return true;
    }
    bool Value(Json& out, int depth) {
        // Bounds the recursion and so the stack it uses. The top value is at depth 0, so a value
        // inside 256 lists is still read and one inside 257 is refused.
        if (depth > 256) return Fail("nesting deeper than 256");
        if (m_Pos >= m_Text.size()) return Fail("unexpected end of text");
        char c = m_Text[m_Pos];
        switch (c) {
        case 'n': out = Json(); return Literal("null");
        case 't': out = Json(true); return Literal("true");
        case 'f': out = Json(false); return Literal("false");
        case '"': {
            std::string s;
            if (!String(s)) return false;
            out = Json(std::move(s));
            return true;
        }
        case '[': return ArrayValue(out, depth);
        case '{': return ObjectValue(out, depth);
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
            return Fail(std::string("unexpected character '") + c + "'");
        }
    }
    // Arrays and objects are allocated once, at the size the counting pass
    // found, and filled in place: a document holds no growth slack, and the
    // parse never holds a second copy of a long array.
    std::uint32_t NextCount() {
        // Must run once for each list opened, in text order. A skipped or extra call would hand
        // every later list the wrong size.
        if (m_NextCount >= m_Counts.m_Counts.size()) return 0;
        const std::size_t at = m_NextCount++;
        if (m_Counts.m_Counts[at] != Counts::Escape) return m_Counts.m_Counts[at];
        // A missing entry gives 0, which is harmless as Append makes room when needed.
        return m_NextBig < m_Counts.m_Big.size() && m_Counts.m_Big[m_NextBig].m_At == at ? m_Counts.m_Big[m_NextBig++].m_Count : 0;
    }
    template <class T> Json NewList(unsigned tag) {
        Json list;
        list.SetBlock(m_Pool.New<T>(NextCount()), tag);
        return list;
    }
    bool ArrayValue(Json& out, int depth) {
        ++m_Pos;
        out = NewList<Json>(Json::ArrayTag);
        SkipWs();
        // An empty array is only recognised here. After a comma a value has to follow, so "[1,]"
        // fails in Value at the bracket.
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']') { ++m_Pos; return true; }
        for (;;) {
            SkipWs();
            Json v;
            if (!Value(v, depth + 1)) return false;
            // The list already has room for every child counted, so on well-formed text this never
            // moves it.
            Lists::Append<Json>(out, std::move(v));
            SkipWs();
            if (m_Pos >= m_Text.size()) return Fail("unterminated array");
            if (m_Text[m_Pos] == ',') { ++m_Pos; continue; }
            if (m_Text[m_Pos] == ']') { ++m_Pos; break; }
            return Fail("expected ',' or ']'");
        }
        return true;
    }
    bool ObjectValue(Json& out, int depth) {
        ++m_Pos;
        out = NewList<Member>(Json::ObjectTag);
        SkipWs();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}') { ++m_Pos; return true; }
        KeyIndex index;
        for (;;) {
            SkipWs();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"') return Fail("expected a member name");
            m_Key.clear();
            if (!String(m_Key)) return false;
            JsonKey key(m_Key);   // before the value, whose members reuse m_Key
            SkipWs();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ':') return Fail("expected ':'");
            ++m_Pos;
            SkipWs();
            Json v;
            if (!Value(v, depth + 1)) return false;
            // A repeated key keeps the last value, at the first position.
            if (Json* seen = index.Find(Lists::View<Member>(out), key)) {
                *seen = std::move(v);
            } else {
                // The index learns only of members really added, which keeps its positions in step
                // with the list. The view is taken anew each time because Append may have moved
                // the items.
                Lists::Append<Member>(out, Member(std::move(key), std::move(v)));
                index.Added(Lists::View<Member>(out));
            }
            SkipWs();
            if (m_Pos >= m_Text.size()) return Fail("unterminated object");
            if (m_Text[m_Pos] == ',') { ++m_Pos; continue; }
            if (m_Text[m_Pos] == '}') { ++m_Pos; break; }
            return Fail("expected ',' or '}'");
        }
        return true;
    }

    // The keys of the object being parsed: a linear look at the first few,
    // then an open-addressing table of member positions, so duplicate checks
    // cost constant time per member.
    class KeyIndex {
    public:
        Json* Find(std::span<Member> members, std::string_view key) const {
            // No table exists until the object has more than LinearLimit members.
            if (m_Slots.empty()) {
                for (Member& m : members)
                    if (m.first == key) return &m.second;
                return nullptr;
            }
            const std::size_t mask = m_Slots.size() - 1;
            // Starts at the key's hash and steps on past other keys, wrapping at the end. The loop
            // ends because Added keeps the table at most half full, so an Empty slot is always
            // reached.
            for (std::size_t s = Hash(key) & mask;; s = (s + 1) & mask) {
                const std::uint32_t at = m_Slots[s];
                if (at == Empty) return nullptr;
                if (members[at].first == key) return &members[at].second;
            }
        }
        // Must follow each append, with the new member last. The 17th member creates a table of 64
        // slots holding all 17, and the 33rd, as 66 > 64, rebuilds it with 128. Sizes stay powers
        // of two, which the mask relies on.
        void Added(std::span<const Member> members) {
            const std::size_t count = members.size();
            if (count <= LinearLimit) return;
            if (m_Slots.empty() || count * 2 > m_Slots.size()) {
                m_Slots.assign(std::max<std::size_t>(64, m_Slots.size() * 2), Empty);
                for (std::size_t i = 0; i < count; ++i) Insert(members[i].first, std::uint32_t(i));
            } else {
                Insert(members.back().first, std::uint32_t(count - 1));
            }
        }

    private:
        static constexpr std::size_t LinearLimit = 16;
        static constexpr std::uint32_t Empty = 0xFFFFFFFFu;
        static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
        // Expects a key not yet in the table and at least one free slot, both of which the callers
        // ensure.
        void Insert(std::string_view key, std::uint32_t at) {
            const std::size_t mask = m_Slots.size() - 1;
            std::size_t s = Hash(key) & mask;
            while (m_Slots[s] != Empty) s = (s + 1) & mask;
            m_Slots[s] = at;
        }
        std::vector<std::uint32_t> m_Slots;
    };

    // Uses one to four bytes by the size of cp. U+20AC takes three: E2 82 AC.
    static void AppendUtf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) s.push_back(char(cp));
        else if (cp < 0x800) { s.push_back(char(0xC0 | (cp >> 6))); s.push_back(char(0x80 | (cp & 0x3F))); }
        else if (cp < 0x10000) {
            s.push_back(char(0xE0 | (cp >> 12)));
            s.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(char(0xF0 | (cp >> 18)));
            s.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            s.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    // Expects m_Pos just after the "u" and leaves it after the fourth digit, so "00e9" gives 0xE9.
    bool Hex4(std::uint32_t& v) {
        if (m_Pos + 4 > m_Text.size()) return Fail("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_Text[m_Pos++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= std::uint32_t(c - 'A' + 10);
            else return Fail("bad hex digit in \\u escape");
        }
        return true;
    }
    // Appends to s, so the caller passes it empty. Stretches without escapes are copied in one go
    // from runStart instead of byte by byte.
    bool String(std::string& s) {
        ++m_Pos; // opening quote
        std::size_t runStart = m_Pos;
        for (;;) {
            if (m_Pos >= m_Text.size()) return Fail("unterminated string");
            unsigned char c = (unsigned char)m_Text[m_Pos];
            if (c == '"') {
                s.append(m_Text.substr(runStart, m_Pos - runStart));
                ++m_Pos;
                break;
            }
            if (c < 0x20) return Fail("control character in string");
            if (c != '\\') { ++m_Pos; continue; }
            // Copies the plain text before the backslash, so that it lands ahead of the escaped
            // character.
            s.append(m_Text.substr(runStart, m_Pos - runStart));
            ++m_Pos;
            if (m_Pos >= m_Text.size()) return Fail("unterminated escape");
            char e = m_Text[m_Pos++];
            switch (e) {
            case '"': s.push_back('"'); break;
            case '\\': s.push_back('\\'); break;
            case '/': s.push_back('/'); break;
            case 'b': s.push_back('\b'); break;
            case 'f': s.push_back('\f'); break;
            case 'n': s.push_back('\n'); break;
            case 'r': s.push_back('\r'); break;
            case 't': s.push_back('\t'); break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t lo = 0;
                    if (m_Text.substr(m_Pos, 2) != "\\u") return Fail("lone high surrogate");
                    m_Pos += 2;
                    if (!Hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return Fail("bad low surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Fail("lone low surrogate");
                }
                AppendUtf8(s, cp);
                break;
            }
            default: return Fail("unknown escape");
            }
            runStart = m_Pos;
        }
        // The loop lets bytes of 0x80 and up through unchecked, so the finished string is
        // validated once here.
        if (!IsValidUtf8(s)) return Fail("string is not valid UTF-8");
        return true;
    }
    bool Number(Json& out) {
        std::size_t start = m_Pos;
        bool isInt = true;
        if (m_Text[m_Pos] == '-') ++m_Pos;
        if (m_Pos >= m_Text.size()) return Fail("bad number");
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
        // fails on the 1.
        if (m_Text[m_Pos] == '0') ++m_Pos;
        else if (m_Text[m_Pos] >= '1' && m_Text[m_Pos] <= '9') {
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9') ++m_Pos;
        } else return Fail("bad number");
        // A fraction or an exponent makes the number a double even when its value is whole, as in
        // 1.0 or 1e3.
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '.') {
            isInt = false;
            ++m_Pos;
            if (m_Pos >= m_Text.size() || !(m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')) return Fail("bad fraction");
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9') ++m_Pos;
        }
        if (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'e' || m_Text[m_Pos] == 'E')) {
            isInt = false;
            ++m_Pos;
            if (m_Pos < m_Text.size() && (m_Text[m_Pos] == '+' || m_Text[m_Pos] == '-')) ++m_Pos;
            if (m_Pos >= m_Text.size() || !(m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')) return Fail("bad exponent");
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9') ++m_Pos;
        }
        const char* b = m_Text.data() + start;
        const char* e = m_Text.data() + m_Pos;
        // An integer too large for int64, such as 9223372036854775808, falls through and is read
        // as a double instead.
        if (isInt) {
            std::int64_t v = 0;
            auto r = std::from_chars(b, e, v);
            if (r.ec == std::errc() && r.ptr == e) { out = Json(v); return true; }
        }
        double d = 0;
        auto r = eng::FromChars(b, e, d);
        if (r.ec != std::errc() || r.ptr != e) return Fail("number out of range");
        out = Json(d);
        return true;
    }

    std::string_view m_Text;
    // Has to be declared before m_Pool, which is constructed from its byte total.
    Counts m_Counts;
    std::size_t m_NextCount = 0, m_NextBig = 0;
    Lists::Pool m_Pool;
    std::string m_Key;   // the text of the member name being read
    std::size_t m_Pos = 0;
    bool m_Failed = false;
    JsonError m_Error;
};

bool ParseJson(std::string_view text, Json& out, JsonError* err) {
    JsonParser p(text);
    // Parsing fills a local value, so out keeps its old content when the text is refused.
    Json v;
    if (!p.Run(v, err)) return false;
    out = std::move(v);
    return true;
}

} // namespace eng
