#pragma once
// The store of one record type T: the single in-memory T of the process,
// read lazily from its file on first access and written back on request.
// T derives from ZeltSaveLoad<T>, is default-constructible, lists its fields
// with `Fields` (JSON in declaration order) and names its file with
// `static constexpr const char* RecordName`. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/save/SaveFileStore.h"
#include "game/save/StrictRecordReader.h"

namespace game {

template <class T> class ZeltSaveLoad {
public:
    // The record; the first access of the process loads it. One object for
    // the life of the process: Load overwrites it in place, so a reference
    // taken earlier stays valid.
    static T& Instance() {
        if (!m_Instance) Load();
        return *m_Instance;
    }

    // Writes the record as compact JSON behind a length prefix. A failed save
    // keeps the previous file and the record; the next save tries again.
    static bool Save() { return Store().WriteText(eng::ToJson(Instance())); }

    // Replaces the record with the file's contents (unsaved changes are
    // lost); a fresh record when the file is missing or cannot be used.
    static void Load() {
        if (m_Instance) *m_Instance = Read();
        else m_Instance = std::make_unique<T>(Read());
    }

    static bool IsExist() { return Store().IsExist(); }
    // Removes the file; the record in memory stays as it is.
    static void Delete() { Store().Delete(); }

    static const std::string& FolderPath() { return Store().FolderPath(); }
    static const std::string& FilePath() { return Store().FilePath(); }

    // Tests: forgets the record and the paths, so the next use starts as a
    // new process would (paths from the current persistent data folder).
    static void ResetForTesting() {
        m_Instance.reset();
        m_Store.reset();
    }

    bool operator==(const ZeltSaveLoad&) const = default;

private:
    static SaveFileStore& Store() {
        if (!m_Store) m_Store = std::make_unique<SaveFileStore>(T::RecordName);
        return *m_Store;
    }

    static T Read() {
        SaveFileStore& store = Store();
        std::string text;
        if (store.ReadText(text) != SaveFileStore::ReadOutcome::Ok) return T();
        eng::Json json;
        eng::JsonError err;
        if (!eng::ParseJson(text, json, &err)) {
            store.ReportBad("its text is not JSON (" + err.ToString() + ")");
            return T();
        }
        T record;
        StrictRecordReader reader;
        if constexpr (IsTolerant()) {
            reader.m_MissingIsProblem = false;
            if (!json.IsObject()) {
                store.ReportBad("its text is a JSON " + std::string(json.TypeName()) + ", not an object");
                return T();
            }
            reader.Read(json, record);
            for (const std::string& p : reader.m_Problems)
                eng::Log::Warn(store.FilePath(), ": ", p, "; that member keeps its default");
            for (const std::string& m : reader.m_Missing)
                eng::Log::Info(store.FilePath(), ": no member \"", m, "\", it takes its default");
        } else if (!reader.Read(json, record)) {
            std::string why = "its JSON does not match the record:";
            for (const std::string& p : reader.m_Problems) why += " " + p + ";";
            why.pop_back();
            store.ReportBad(why);
            return T();
        }
        // A record that keeps what it can read expects members of other builds.
        if (!reader.m_Unknown.empty())
            eng::Log::Write(IsTolerant() ? eng::LogLevel::Info : eng::LogLevel::Warning,
                            eng::Log::Concat(store.FilePath(), ": ", reader.DescribeUnknown()));
        return record;
    }

    static constexpr bool IsTolerant() {
        if constexpr (requires { T::KeepsReadableMembers; }) return bool(T::KeepsReadableMembers);
        else return false;
    }

    static inline std::unique_ptr<T> m_Instance;
    static inline std::unique_ptr<SaveFileStore> m_Store;
};

} // namespace game
