#pragma once
// Reads a plain record (one with `template<class V> void Fields(V&)`) from a
// JSON object and accepts only an exact match: every field present, with its
// own JSON type, and integers within the field's range. Members the record
// does not know are listed but harmless. A field with a problem is never
// assigned, so it keeps the value it had (a tolerant caller keeps defaults
// that way). Any thread.
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace game {

class StrictRecordReader {
public:
    // Problems, each naming its member, e.g. "m_HaveCoin: 4294967296 is out of range".
    std::vector<std::string> m_Problems;
    std::vector<std::string> m_Unknown;
    // Fields the object lacks, by name; a problem too unless m_MissingIsProblem is cleared.
    std::vector<std::string> m_Missing;
    bool m_MissingIsProblem = true;

    // Reads into record; on any problem the record is left partly read (each
    // field with a problem as it was).
    template <class T> bool Read(const eng::Json& j, T& record) {
        if (!j.IsObject()) {
            m_Problems.push_back(std::string("the text is a JSON ") + j.TypeName() + ", not an object");
            return false;
        }
        m_In = &j;
        m_Known.clear();
        record.Fields(*this);
        for (const eng::Json::Member& m : j.Members()) {
            bool known = false;
            for (const char* k : m_Known) known = known || m.first == k;
            if (!known) m_Unknown.emplace_back(m.first);
        }
        return m_Problems.empty();
    }

    template <class F> void operator()(const char* name, F& field) {
        m_Known.push_back(name);
        const eng::Json* j = m_In->Find(name);
        if (!j) {
            m_Missing.push_back(name);
            if (m_MissingIsProblem) m_Problems.push_back(std::string(name) + ": missing");
            return;
        }
        auto wrong = [&](const char* want) {
            m_Problems.push_back(std::string(name) + ": expected " + want + ", found " + j->TypeName());
        };
        if constexpr (std::is_same_v<F, bool>) {
            if (j->IsBool()) field = j->AsBool(); else wrong("bool");
        } else if constexpr (std::is_integral_v<F>) {
            if (!j->IsInteger()) { wrong("integer"); return; }
            std::int64_t v = j->AsInt64();
            if constexpr (sizeof(F) < sizeof(std::int64_t)) {
                if (v < std::int64_t(std::numeric_limits<F>::min()) || v > std::int64_t(std::numeric_limits<F>::max())) {
                    m_Problems.push_back(std::string(name) + ": " + std::to_string(v) + " is out of range");
                    return;
                }
            } else {
                static_assert(std::is_signed_v<F>, "64-bit unsigned fields are not supported");
            }
            field = F(v);
        } else if constexpr (std::is_same_v<F, std::string>) {
            if (j->IsString()) field = j->AsString(); else wrong("string");
        } else {
            static_assert(std::is_same_v<F, bool>, "field type not supported in a save record");
        }
    }

    // One line for the unknown members however many there are: the count and
    // the first few names, e.g. `2 unknown members ignored: "a", "b"`.
    std::string DescribeUnknown() const {
        constexpr std::size_t Shown = 5;
        std::string s = std::to_string(m_Unknown.size()) + (m_Unknown.size() == 1 ? " unknown member" : " unknown members") +
                        " ignored: ";
        for (std::size_t i = 0; i < m_Unknown.size() && i < Shown; ++i)
            s += (i ? ", \"" : "\"") + m_Unknown[i] + "\"";
        if (m_Unknown.size() > Shown) s += ", ...";
        return s;
    }

private:
    const eng::Json* m_In = nullptr;
    std::vector<const char*> m_Known;
};

} // namespace game
