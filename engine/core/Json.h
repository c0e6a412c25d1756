#pragma once
// A JSON value (null, bool, number, string, array, object with members kept in
// file order), a strict parser that reports line and column, and a compact
// writer. Values are plain data: copy them freely. Any thread.
//
// A value is 16 bytes: numbers and bools are held in place, strings, arrays and
// objects in one block of their own, so a parsed document costs a small
// multiple of its text.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Object = std::vector<Member>;

    Json() {}
    Json(std::nullptr_t) {}
    Json(bool b) : m_Type(Type::Bool) { m_Bool = b; }
    Json(int v) : m_Type(Type::Number), m_IsInt(true) { m_Int = v; }
    Json(std::int64_t v) : m_Type(Type::Number), m_IsInt(true) { m_Int = v; }
    Json(std::uint32_t v) : Json(std::int64_t(v)) {}
    Json(double v) : m_Type(Type::Number) { m_Number = v; }
    // Kept as the double nearest the float's shortest text, so 0.1f writes "0.1".
    Json(float v);
    Json(const char* s) : Json(std::string(s)) {}
    Json(std::string s);
    Json(std::string_view s) : Json(std::string(s)) {}

    Json(const Json& o);
    Json(Json&& o) noexcept : m_Type(o.m_Type), m_IsInt(o.m_IsInt), m_Bits(o.m_Bits) { o.m_Type = Type::Null; }
    Json& operator=(const Json& o);
    Json& operator=(Json&& o) noexcept;
    ~Json() { if (m_Type >= Type::String) Release(); }

    static Json MakeArray();
    static Json MakeObject();

    Type GetType() const { return m_Type; }
    bool IsNull() const { return m_Type == Type::Null; }
    bool IsBool() const { return m_Type == Type::Bool; }
    bool IsNumber() const { return m_Type == Type::Number; }
    // A number written without fraction or exponent that fits 64 bits.
    bool IsInteger() const { return m_Type == Type::Number && m_IsInt; }
    bool IsString() const { return m_Type == Type::String; }
    bool IsArray() const { return m_Type == Type::Array; }
    bool IsObject() const { return m_Type == Type::Object; }
    static const char* TypeName(Type t);
    const char* TypeName() const { return TypeName(m_Type); }

    // Typed reads; the fallback is returned when the type does not match.
    bool AsBool(bool fallback = false) const { return IsBool() ? m_Bool : fallback; }
    double AsDouble(double fallback = 0.0) const {
        return IsNumber() ? (m_IsInt ? double(m_Int) : m_Number) : fallback;
    }
    float AsFloat(float fallback = 0.0f) const { return IsNumber() ? float(AsDouble()) : fallback; }
    std::int64_t AsInt64(std::int64_t fallback = 0) const;
    int AsInt(int fallback = 0) const { return int(AsInt64(fallback)); }
    const std::string& AsString() const;
    std::string AsString(const std::string& fallback) const { return IsString() ? *m_String : fallback; }

    // Arrays.
    std::size_t Size() const;
    const Json& operator[](std::size_t i) const;
    Json& Push(Json v);
    const Array& Items() const;
    Array& Items();

    // Objects: members in insertion order; Find returns null when absent.
    const Json* Find(std::string_view key) const;
    Json* Find(std::string_view key);
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // Member by key; a shared null when absent.
    const Json& operator[](std::string_view key) const;
    // Sets (replacing) a member, keeping the first position of an existing key.
    Json& Set(std::string_view key, Json v);
    const Object& Members() const;
    Object& Members();

    bool operator==(const Json& o) const;

    // Compact text: no spaces, members in order, strings escaped (UTF-8 kept).
    std::string Dump() const;
    // Indented text for files meant to be read by people.
    std::string DumpPretty(int indent = 2) const;

private:
    void DumpTo(std::string& out, int indent, int depth) const;
    void Release();

    Type m_Type = Type::Null;
    bool m_IsInt = false;   // a number held in m_Int
    union {
        bool m_Bool;
        double m_Number;
        std::int64_t m_Int;
        std::string* m_String;
        Array* m_Array;
        Object* m_Object;
        std::uint64_t m_Bits = 0;
    };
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
