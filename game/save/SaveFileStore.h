#pragma once
// The file behind one record type: "<persistent data>/Database/<Name>.json".
// Reads and writes whole files in the length-prefixed format, writes safely
// (old file or new file, never a cut one) and logs every outcome with the
// path. Only the game that owns the data folder (DataFolderLock) writes.
// Owned by ZeltSaveLoad<T>; main thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class SaveFileStore {
public:
    // Takes the paths from eng::DataPath::Persistent() now.
    explicit SaveFileStore(std::string_view recordName);

    const std::string& FolderPath() const { return m_FolderPath; }   // ends with '/'
    const std::string& FilePath() const { return m_FilePath; }
    // Where a rejected file is copied before the game starts afresh.
    std::string RejectedPath() const { return m_FilePath + ".bad"; }

    // A regular file (or a link to one) exists at FilePath.
    bool IsExist() const;

    enum class ReadOutcome { Missing, Bad, Ok };
    // Reads the text of the file. Missing and Bad are logged here; text is
    // set only for Ok, and is valid UTF-8 then.
    ReadOutcome ReadText(std::string& text) const;
    // Logs that the file cannot be used, with the reason, and keeps a copy of
    // it at RejectedPath so that nothing is lost when it is later replaced
    // (only the game that owns the data folder makes the copy).
    void ReportBad(std::string_view reason) const;

    // Creates the folder if needed and replaces the file with text. On
    // failure logs the reason and what became of the previous file.
    bool WriteText(std::string_view text) const;

    // Save files past this are refused unread (a record is a few hundred bytes).
    static constexpr std::uintmax_t MaxFileBytes = 4u << 20;

    // Removes the file (logged either way); the folder stays. A game that
    // does not own the data folder removes nothing and says so.
    void Delete() const;

private:
    // True when this game owns the data folder and so may change it. The
    // first time, it removes the temporaries that earlier writers of this
    // file left behind (a writer killed mid-write): while this game holds the
    // lock no other game writes here, so only its own are live.
    bool MayChange() const;
    void RemoveStaleTemporaries() const;

    std::string m_DataFolder;
    std::string m_FolderPath;
    std::string m_FilePath;
    mutable bool m_TemporariesChecked = false;
};

} // namespace game
