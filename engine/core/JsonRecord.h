#pragma once
// JSON for plain records. A record lists its fields once, in declaration
// order, with a member template:
//
//     struct Score {
//         int m_Best = 0;
//         std::string m_Name;
//         template <class V> void Fields(V& v) { v("m_Best", m_Best); v("m_Name", m_Name); }
//     };
//
// ToJson writes an object with the fields in that order; FromJson reads one,
// ignoring unknown keys and keeping defaults for missing ones unless asked to
// be strict. Field types: bool, integers, enums, float, double, std::string,
// std::vector of any of these, and nested records.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace eng {


namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> concept HasFields = requires { &T::template Fields<int>; };
} // namespace detail

template <class T> Json ToJsonValue(const T& v);

class JsonRecordWriter {
public:
    Json m_Out = Json::MakeObject();
    template <class F> void operator()(const char* name, const F& field) { m_Out.Set(name, ToJsonValue(field)); }
};

template <class T> Json ToJsonValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return Json(v);
    else if constexpr (std::is_enum_v<T>) return Json(std::int64_t(v));
    else if constexpr (std::is_integral_v<T>) return Json(std::int64_t(v));
    else if constexpr (std::is_same_v<T, float>) return Json(v);
    else if constexpr (std::is_floating_point_v<T>) return Json(double(v));
    else if constexpr (std::is_same_v<T, std::string>) return Json(v);
    else if constexpr (detail::IsVector<T>::value) {
        Json a = Json::MakeArray();
        for (const auto& e : v) a.Push(ToJsonValue(e));
        return a;
    } else {
        static_assert(detail::HasFields<T>, "field type has no JSON mapping");
        JsonRecordWriter w;
        const_cast<T&>(v).Fields(w);
        return std::move(w.m_Out);
    }
}

// Compact JSON text of a record.
template <class T> std::string ToJson(const T& record) { return ToJsonValue(record).Dump(); }

struct JsonReadOptions {
    bool requireAll = false;   // a missing field is a problem
};

// Problems found while reading, each with the JSON path ("m_List[2].m_Name").
struct JsonReadResult {
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

template <class T> void FromJsonValue(const Json& j, T& v, const std::string& path, const JsonReadOptions& opt,
                                      JsonReadResult& res);

class JsonRecordReader {
public:
    const Json& m_In;
    std::string m_Path;
    const JsonReadOptions& m_Opt;
    JsonReadResult& m_Res;
    template <class F> void operator()(const char* name, F& field) {
        std::string p = m_Path.empty() ? std::string(name) : m_Path + "." + name;
        const Json* j = m_In.Find(name);
        if (!j) {
            if (m_Opt.requireAll) m_Res.problems.push_back(p + ": missing");
            return;
        }
        FromJsonValue(*j, field, p, m_Opt, m_Res);
    }
};

template <class T> void FromJsonValue(const Json& j, T& v, const std::string& path, const JsonReadOptions& opt,
                                      JsonReadResult& res) {
    auto wrong = [&](const char* want) {
        res.problems.push_back((path.empty() ? std::string("(root)") : path) + ": expected " + want + ", found " +
                               j.TypeName());
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (j.IsBool()) v = j.AsBool(); else wrong("bool");
    } else if constexpr (std::is_enum_v<T>) {
        if (j.IsInteger()) v = T(j.AsInt64()); else wrong("integer");
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.IsInteger()) { wrong("integer"); return; }
        const std::int64_t x = j.AsInt64();
        // Values that do not fit the field are refused rather than wrapped.
        if constexpr (std::is_unsigned_v<T>) {
            if (x < 0 || std::uint64_t(x) > std::uint64_t(std::numeric_limits<T>::max())) {
                res.problems.push_back((path.empty() ? std::string("(root)") : path) + ": integer out of range");
                return;
            }
        } else if (x < std::int64_t(std::numeric_limits<T>::min()) || x > std::int64_t(std::numeric_limits<T>::max())) {
            res.problems.push_back((path.empty() ? std::string("(root)") : path) + ": integer out of range");
            return;
        }
        v = T(x);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.IsNumber()) v = T(j.AsDouble()); else wrong("number");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.IsString()) v = j.AsString(); else wrong("string");
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.IsArray()) { wrong("array"); return; }
        T out;
        out.resize(j.Size());
        for (std::size_t i = 0; i < j.Size(); ++i)
            FromJsonValue(j[i], out[i], path + "[" + std::to_string(i) + "]", opt, res);
        v = std::move(out);
    } else {
        static_assert(detail::HasFields<T>, "field type has no JSON mapping");
        if (!j.IsObject()) { wrong("object"); return; }
        JsonRecordReader r{j, path, opt, res};
        v.Fields(r);
    }
}

// Reads a record from a parsed value. Fields that fail keep their values.
template <class T> JsonReadResult FromJson(const Json& j, T& record, JsonReadOptions opt = {}) {
    JsonReadResult res;
    FromJsonValue(j, record, "", opt, res);
    return res;
}

} // namespace eng
