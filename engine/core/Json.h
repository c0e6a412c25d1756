#pragma once
// A JSON value (null, bool, number, string, array, object with members kept in
// file order), a strict parser that reports line and column, and a compact
// writer. Values are plain data: copy them freely. Any thread.
//
// A value is one 64-bit word, so a parsed document costs a small multiple of
// its text (a list of one-digit numbers about four times, "1," being two
// bytes). Null, bools, integers within 2^60 and doubles of magnitude between
// about 1e-77 and 1e77 (and zeros) are held in the word; strings, arrays,
// objects and other numbers in one block of their own that the word points
// to. A number reads back exactly as it was given either way. An array's or
// object's block holds its size and room and then the items themselves; the
// parser sizes each exactly and puts the small ones of a document side by
// side in shared chunks, each freed once none of its blocks is in use.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

// A member's name: up to 15 bytes in place, longer ones in a block of their
// own, so that a member is three words. Reads as a std::string_view,
// compares with strings and appends to one ("at." + key); std::string(key)
// makes a string of it.
class JsonKey {
public:
    JsonKey() { m_Bytes[LengthAt] = 0; }
    explicit JsonKey(std::string_view s);
    JsonKey(const JsonKey& o) : JsonKey(o.View()) {}
    JsonKey(JsonKey&& o) noexcept {
        std::memcpy(m_Bytes, o.m_Bytes, sizeof m_Bytes);
        o.m_Bytes[LengthAt] = 0;
    }
    JsonKey& operator=(const JsonKey& o) {
        if (this != &o) *this = JsonKey(o);
        return *this;
    }
    JsonKey& operator=(JsonKey&& o) noexcept {
        if (this == &o) return *this;
        if (OnHeap()) delete[] HeapData();
        std::memcpy(m_Bytes, o.m_Bytes, sizeof m_Bytes);
        o.m_Bytes[LengthAt] = 0;
        return *this;
    }
    ~JsonKey() { if (OnHeap()) delete[] HeapData(); }

    std::string_view View() const {
        if (!OnHeap()) return {m_Bytes, std::size_t(m_Bytes[LengthAt])};
        std::uint32_t size;
        std::memcpy(&size, m_Bytes + sizeof(char*), sizeof size);
        return {HeapData(), size};
    }
    operator std::string_view() const { return View(); }
    std::size_t size() const { return View().size(); }
    bool empty() const { return View().empty(); }

    friend bool operator==(const JsonKey& a, const JsonKey& b) { return a.View() == b.View(); }
    friend bool operator==(const JsonKey& a, std::string_view b) { return a.View() == b; }
    friend std::string operator+(std::string_view a, const JsonKey& b) {
        std::string s;
        s.reserve(a.size() + b.size());
        return s.append(a).append(b.View());
    }

private:
    // In place: the bytes, then their count in the last byte. On the heap:
    // the pointer, the 32-bit size, and OnHeapMark in the last byte.
    static constexpr std::size_t LengthAt = 15, InPlace = 15;
    static constexpr char OnHeapMark = char(0xFF);
    bool OnHeap() const { return m_Bytes[LengthAt] == OnHeapMark; }
    char* HeapData() const {
        char* p;
        std::memcpy(&p, m_Bytes, sizeof p);
        return p;
    }

    alignas(8) char m_Bytes[16];
};

class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<JsonKey, Json>;

    Json() {}
    Json(std::nullptr_t) {}
    Json(bool b) : m_Bits(b ? TrueBits : FalseBits) {}
    Json(int v) : m_Bits(SmallInt(v)) {}
    Json(std::int64_t v) { SetInteger(v); }
    Json(std::uint32_t v) : m_Bits(SmallInt(std::int64_t(v))) {}
    Json(double v) { SetDouble(v); }
    // Kept as the double nearest the float's shortest text, so 0.1f writes "0.1".
    Json(float v);
    Json(const char* s) : Json(std::string(s)) {}
    Json(std::string s);
    Json(std::string_view s) : Json(std::string(s)) {}

    Json(const Json& o);
    Json(Json&& o) noexcept : m_Bits(o.m_Bits) { o.m_Bits = NullBits; }
    Json& operator=(const Json& o);
    Json& operator=(Json&& o) noexcept;
    ~Json() { if (IsBlock()) Release(); }

    static Json MakeArray();
    static Json MakeObject();

    Type GetType() const {
        const unsigned tag = unsigned(m_Bits & TagMask);
        if (tag == SpecialTag) return m_Bits == NullBits ? Type::Null : m_Bits <= TrueBits ? Type::Bool : Type::Number;
        return TypeOfTag[tag];
    }
    bool IsNull() const { return m_Bits == NullBits; }
    bool IsBool() const { return m_Bits == TrueBits || m_Bits == FalseBits; }
    bool IsNumber() const { return GetType() == Type::Number; }
    // A number written without fraction or exponent that fits 64 bits.
    bool IsInteger() const;
    bool IsString() const { return (m_Bits & TagMask) == StringTag; }
    bool IsArray() const { return (m_Bits & TagMask) == ArrayTag; }
    bool IsObject() const { return (m_Bits & TagMask) == ObjectTag; }
    static const char* TypeName(Type t);
    const char* TypeName() const { return TypeName(GetType()); }

    // Typed reads; the fallback is returned when the type does not match.
    bool AsBool(bool fallback = false) const { return IsBool() ? m_Bits == TrueBits : fallback; }
    double AsDouble(double fallback = 0.0) const {
        const unsigned tag = unsigned(m_Bits & TagMask);
        if (tag == IntTag) return double(std::int64_t(m_Bits) >> 3);
        if ((tag & 3) == 2) return PlacedDouble(m_Bits);
        return OtherDouble(fallback);
    }
    float AsFloat(float fallback = 0.0f) const { return IsNumber() ? float(AsDouble()) : fallback; }
    std::int64_t AsInt64(std::int64_t fallback = 0) const;
    int AsInt(int fallback = 0) const { return int(AsInt64(fallback)); }
    const std::string& AsString() const;
    std::string AsString(const std::string& fallback) const { return IsString() ? StringValue() : fallback; }

    // Arrays. Items() and Members() view the value's own items: the view
    // lasts until the value is destroyed, replaced or grows (Push, Set).
    std::size_t Size() const;
    const Json& operator[](std::size_t i) const;
    Json& Push(Json v);
    std::span<const Json> Items() const;
    std::span<Json> Items();

    // Objects: members in insertion order; Find returns null when absent.
    const Json* Find(std::string_view key) const;
    Json* Find(std::string_view key);
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // Member by key; a shared null when absent.
    const Json& operator[](std::string_view key) const;
    // Sets (replacing) a member, keeping the first position of an existing key.
    Json& Set(std::string_view key, Json v);
    std::span<const Member> Members() const;
    std::span<Member> Members();

    bool operator==(const Json& o) const;

    // Compact text: no spaces, members in order, strings escaped (UTF-8 kept).
    std::string Dump() const;
    // Indented text for files meant to be read by people.
    std::string DumpPretty(int indent = 2) const;

private:
    // The word's low three bits say what it holds. Blocks are 8-byte aligned,
    // so a block's address keeps all its other bits (tagged pointers too).
    //   000  null, false, true, +0.0 or -0.0 (the constants below)
    //   001  an integer in [-2^60, 2^60), shifted up by 3
    //   x10  a double whose exponent field starts 011 or 100: its sign and
    //        top exponent bit, then its low 60 bits shifted up by 2 (the two
    //        bits left out are the top bit's opposite)
    //   011  string block, 100 array block, 101 object block
    //   111  number block: any other integer or double
    static constexpr std::uint64_t TagMask = 7;
    static constexpr unsigned SpecialTag = 0, IntTag = 1, StringTag = 3, ArrayTag = 4, ObjectTag = 5, NumberTag = 7;
    static constexpr std::uint64_t NullBits = 0, FalseBits = 1 << 3, TrueBits = 2 << 3, ZeroBits = 3 << 3,
                                   MinusZeroBits = 4 << 3;
    static constexpr Type TypeOfTag[8] = {Type::Null,   Type::Number, Type::Number, Type::String,
                                          Type::Array,  Type::Object, Type::Number, Type::Number};
    static constexpr std::int64_t SmallIntLimit = std::int64_t(1) << 60;

    friend class JsonParser;
    struct NumberBlock;
    struct alignas(8) StringBlock { std::string m_Value; };
    struct ListBlock;   // an array's items or an object's members, after their count
    struct Lists;       // making, growing, copying and freeing list blocks

    static std::uint64_t SmallInt(std::int64_t v) { return (std::uint64_t(v) << 3) | IntTag; }
    static constexpr std::uint64_t SignAndTop = 0xC000'0000'0000'0000ull, Low60 = 0x0FFF'FFFF'FFFF'FFFFull,
                                   LeftOut = 0x3000'0000'0000'0000ull;
    static double PlacedDouble(std::uint64_t w) {
        const std::uint64_t bits = (w & SignAndTop) | ((w >> 2) & Low60) | ((w >> 62) & 1 ? 0 : LeftOut);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    double OtherDouble(double fallback) const;
    void SetInteger(std::int64_t v);
    void SetDouble(double v);
    bool IsBlock() const { return (0xB8u >> (m_Bits & TagMask)) & 1u; }   // tags 3, 4, 5, 7
    template <class T> T* Block() const { return reinterpret_cast<T*>(std::uintptr_t(m_Bits & ~TagMask)); }
    template <class T> void SetBlock(T* block, unsigned tag) { m_Bits = std::uint64_t(std::uintptr_t(block)) | tag; }
    const std::string& StringValue() const { return Block<StringBlock>()->m_Value; }

    void DumpTo(std::string& out, int indent, int depth) const;
    void Release();

    std::uint64_t m_Bits = NullBits;
};

// Where a parse failed: 1-based line and column, and the reason.
struct JsonError {
    int line = 0;
    int column = 0;
    std::string message;
    std::string ToString() const;
};

// Strict RFC 8259 parsing (no comments, no trailing commas). Nesting deeper
// than 256 is refused. Returns false and fills err on failure.
bool ParseJson(std::string_view text, Json& out, JsonError* err = nullptr);

// Appends s to out as a JSON string literal.
void WriteJsonString(std::string& out, std::string_view s);

// True when s is well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view s);

} // namespace eng
