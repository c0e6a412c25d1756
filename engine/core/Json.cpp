#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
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

struct Json::NumberBlock {
    bool m_IsInt = false;
    std::int64_t m_Int = 0;
    double m_Number = 0;
};

Json::Json(float v) {
    char buf[32];
    auto r = eng::ToChars(buf, buf + sizeof buf, v);
    double d = 0;
    eng::FromChars(buf, r.ptr, d);
    SetDouble(std::isfinite(v) ? d : double(v));
}

Json::Json(std::string s) { SetBlock(new StringBlock{std::move(s)}, StringTag); }

void Json::SetInteger(std::int64_t v) {
    if (v >= -SmallIntLimit && v < SmallIntLimit) m_Bits = SmallInt(v);
    else SetBlock(new NumberBlock{true, v, 0.0}, NumberTag);
}

void Json::SetDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const unsigned top = unsigned(bits >> 60) & 7;
    if (top == 3 || top == 4) m_Bits = (bits & SignAndTop) | ((bits & Low60) << 2) | 2;
    else if (bits == 0) m_Bits = ZeroBits;
    else if (bits == 0x8000'0000'0000'0000ull) m_Bits = MinusZeroBits;
    else SetBlock(new NumberBlock{false, 0, v}, NumberTag);
}

double Json::OtherDouble(double fallback) const {
    if (m_Bits == ZeroBits) return 0.0;
    if (m_Bits == MinusZeroBits) return -0.0;
    if ((m_Bits & TagMask) != NumberTag) return fallback;
    const NumberBlock* n = Block<NumberBlock>();
    return n->m_IsInt ? double(n->m_Int) : n->m_Number;
}

bool Json::IsInteger() const {
    const unsigned tag = unsigned(m_Bits & TagMask);
    return tag == IntTag || (tag == NumberTag && Block<NumberBlock>()->m_IsInt);
}

Json Json::MakeArray() {
    Json j;
    j.SetBlock(new ArrayBlock(), ArrayTag);
    return j;
}

Json Json::MakeObject() {
    Json j;
    j.SetBlock(new ObjectBlock(), ObjectTag);
    return j;
}

Json::Json(const Json& o) : m_Bits(o.m_Bits) {
    if (!o.IsBlock()) return;
    // Null first, so a throwing copy leaves nothing to free twice.
    m_Bits = NullBits;
    switch (unsigned(o.m_Bits & TagMask)) {
    case StringTag: SetBlock(new StringBlock{o.StringValue()}, StringTag); break;
    case ArrayTag: SetBlock(new ArrayBlock{o.ArrayValue()}, ArrayTag); break;
    case ObjectTag: SetBlock(new ObjectBlock{o.ObjectValue()}, ObjectTag); break;
    case NumberTag: SetBlock(new NumberBlock(*o.Block<NumberBlock>()), NumberTag); break;
    default: break;
    }
}

Json& Json::operator=(const Json& o) {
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

void Json::Release() {
    switch (unsigned(m_Bits & TagMask)) {
    case StringTag: delete Block<StringBlock>(); break;
    case ArrayTag: delete Block<ArrayBlock>(); break;
    case ObjectTag: delete Block<ObjectBlock>(); break;
    case NumberTag: delete Block<NumberBlock>(); break;
    default: break;
    }
    m_Bits = NullBits;
}

std::int64_t Json::AsInt64(std::int64_t fallback) const {
    const unsigned tag = unsigned(m_Bits & TagMask);
    if (tag == IntTag) return std::int64_t(m_Bits) >> 3;
    if (tag == NumberTag && Block<NumberBlock>()->m_IsInt) return Block<NumberBlock>()->m_Int;
    if (!IsNumber()) return fallback;
    const double d = AsDouble();
    if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return fallback;
    return std::int64_t(d);
}

const std::string& Json::AsString() const {
    static const std::string empty;
    return IsString() ? StringValue() : empty;
}

std::size_t Json::Size() const {
    if (IsArray()) return ArrayValue().size();
    if (IsObject()) return ObjectValue().size();
    return 0;
}

const Json& Json::operator[](std::size_t i) const {
    static const Json null;
    return IsArray() && i < ArrayValue().size() ? ArrayValue()[i] : null;
}

Json& Json::Push(Json v) {
    if (!IsArray()) { *this = MakeArray(); }
    Array& a = ArrayValue();
    a.push_back(std::move(v));
    return a.back();
}

const Json::Array& Json::Items() const {
    static const Array empty;
    return IsArray() ? ArrayValue() : empty;
}
Json::Array& Json::Items() {
    if (!IsArray()) *this = MakeArray();
    return ArrayValue();
}

const Json* Json::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    for (const Member& m : ObjectValue())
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
    if (Json* j = Find(key)) { *j = std::move(v); return *j; }
    Object& members = ObjectValue();
    members.emplace_back(std::string(key), std::move(v));
    return members.back().second;
}

const Json::Object& Json::Members() const {
    static const Object empty;
    return IsObject() ? ObjectValue() : empty;
}
Json::Object& Json::Members() {
    if (!IsObject()) *this = MakeObject();
    return ObjectValue();
}

bool Json::operator==(const Json& o) const {
    const Type type = GetType();
    if (type != o.GetType()) return false;
    switch (type) {
    case Type::Null: return true;
    case Type::Bool: return m_Bits == o.m_Bits;
    case Type::Number: return IsInteger() && o.IsInteger() ? AsInt64() == o.AsInt64() : AsDouble() == o.AsDouble();
    case Type::String: return StringValue() == o.StringValue();
    case Type::Array: return ArrayValue() == o.ArrayValue();
    case Type::Object: return ObjectValue() == o.ObjectValue();
    }
    return false;
}

void WriteJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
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
    if (!std::isfinite(v)) { out += "null"; return; }
    // Shortest text that reads back to the same double.
    auto r = eng::ToChars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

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
        const Array& items = ArrayValue();
        out.push_back('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out.push_back(',');
            newline(depth + 1);
            items[i].DumpTo(out, indent, depth + 1);
        }
        if (!items.empty()) newline(depth);
        out.push_back(']');
        break;
    }
    case Type::Object: {
        const Object& members = ObjectValue();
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
        if (i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)s[i + std::size_t(k)];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(len);
    }
    return true;
}

namespace {

// The number of direct children of every array and object of a JSON text,
// in the order they open (a lenient count: a malformed text only gets wrong
// sizes, which the parser then refuses anyway).
std::vector<std::uint32_t> CountChildren(std::string_view t) {
    std::vector<std::uint32_t> counts;
    struct Open {
        std::size_t at;
        bool any;   // a child has begun since the last comma
    };
    std::vector<Open> open;
    auto child = [&] {
        if (!open.empty() && !open.back().any) {
            open.back().any = true;
            ++counts[open.back().at];
        }
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        switch (c) {
        case ' ': case '\t': case '\n': case '\r': case ':': break;
        case '"':
            child();
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
            break;
        case '[': case '{':
            child();
            open.push_back({counts.size(), false});
            counts.push_back(0);
            break;
        case ']': case '}':
            if (!open.empty()) open.pop_back();
            break;
        case ',':
            if (!open.empty()) open.back().any = false;
            break;
        default: child(); break;
        }
    }
    return counts;
}

class Parser {
public:
    explicit Parser(std::string_view t) : m_Text(t), m_Counts(CountChildren(t)) {}

    bool Run(Json& out, JsonError* err) {
        SkipWs();
        bool ok = Value(out, 0);
        if (ok) {
            SkipWs();
            if (m_Pos != m_Text.size()) ok = Fail("unexpected text after the value");
        }
        if (!ok && err) *err = m_Error;
        return ok;
    }

private:
    bool Fail(const std::string& msg) {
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
    bool Literal(const char* word) {
        std::size_t len = std::strlen(word);
        if (m_Text.substr(m_Pos, len) != word) return Fail("invalid literal");
        m_Pos += len;
        return true;
    }
    bool Value(Json& out, int depth) {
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
    std::size_t NextCount() {
        return m_NextCount < m_Counts.size() ? m_Counts[m_NextCount++] : 0;
    }
    bool ArrayValue(Json& out, int depth) {
        ++m_Pos;
        out = Json::MakeArray();
        Json::Array& items = out.Items();
        items.reserve(NextCount());
        SkipWs();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']') { ++m_Pos; return true; }
        for (;;) {
            SkipWs();
            items.emplace_back();
            if (!Value(items.back(), depth + 1)) return false;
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
        out = Json::MakeObject();
        Json::Object& members = out.Members();
        members.reserve(NextCount());
        SkipWs();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}') { ++m_Pos; return true; }
        KeyIndex index;
        for (;;) {
            SkipWs();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"') return Fail("expected a member name");
            std::string key;
            if (!String(key)) return false;
            SkipWs();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ':') return Fail("expected ':'");
            ++m_Pos;
            SkipWs();
            Json v;
            if (!Value(v, depth + 1)) return false;
            // A repeated key keeps the last value, at the first position.
            if (Json* seen = index.Find(members, 0, key)) {
                *seen = std::move(v);
            } else {
                members.emplace_back(std::move(key), std::move(v));
                index.Added(members, 0);
            }
            SkipWs();
            if (m_Pos >= m_Text.size()) return Fail("unterminated object");
            if (m_Text[m_Pos] == ',') { ++m_Pos; continue; }
            if (m_Text[m_Pos] == '}') { ++m_Pos; break; }
            return Fail("expected ',' or '}'");
        }
        return true;
    }

    // The keys of the object being parsed (members [first, end) of its list): a linear look at the first few, then an open-addressing table of
    // member positions, so duplicate checks cost constant time per member.
    class KeyIndex {
    public:
        Json* Find(std::vector<Json::Member>& members, std::size_t first, std::string_view key) const {
            if (m_Slots.empty()) {
                for (std::size_t i = first; i < members.size(); ++i)
                    if (members[i].first == key) return &members[i].second;
                return nullptr;
            }
            const std::size_t mask = m_Slots.size() - 1;
            for (std::size_t s = Hash(key) & mask;; s = (s + 1) & mask) {
                const std::uint32_t at = m_Slots[s];
                if (at == Empty) return nullptr;
                if (members[first + at].first == key) return &members[first + at].second;
            }
        }
        void Added(const std::vector<Json::Member>& members, std::size_t first) {
            const std::size_t count = members.size() - first;
            if (count <= LinearLimit) return;
            if (m_Slots.empty() || count * 2 > m_Slots.size()) {
                m_Slots.assign(std::max<std::size_t>(64, m_Slots.size() * 2), Empty);
                for (std::size_t i = 0; i < count; ++i) Insert(members[first + i].first, std::uint32_t(i));
            } else {
                Insert(members.back().first, std::uint32_t(count - 1));
            }
        }

    private:
        static constexpr std::size_t LinearLimit = 16;
        static constexpr std::uint32_t Empty = 0xFFFFFFFFu;
        static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
        void Insert(std::string_view key, std::uint32_t at) {
            const std::size_t mask = m_Slots.size() - 1;
            std::size_t s = Hash(key) & mask;
            while (m_Slots[s] != Empty) s = (s + 1) & mask;
            m_Slots[s] = at;
        }
        std::vector<std::uint32_t> m_Slots;
    };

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
                std::uint32_t cp;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t lo;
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
        if (!IsValidUtf8(s)) return Fail("string is not valid UTF-8");
        return true;
    }
    bool Number(Json& out) {
        std::size_t start = m_Pos;
        bool isInt = true;
        if (m_Text[m_Pos] == '-') ++m_Pos;
        if (m_Pos >= m_Text.size()) return Fail("bad number");
        if (m_Text[m_Pos] == '0') ++m_Pos;
        else if (m_Text[m_Pos] >= '1' && m_Text[m_Pos] <= '9') {
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9') ++m_Pos;
        } else return Fail("bad number");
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
    std::vector<std::uint32_t> m_Counts;   // children of each container, in opening order
    std::size_t m_NextCount = 0;
    std::size_t m_Pos = 0;
    bool m_Failed = false;
    JsonError m_Error;
};

} // namespace

bool ParseJson(std::string_view text, Json& out, JsonError* err) {
    Parser p(text);
    Json v;
    if (!p.Run(v, err)) return false;
    out = std::move(v);
    return true;
}

} // namespace eng
