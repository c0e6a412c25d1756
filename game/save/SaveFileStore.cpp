/*
 * Stands between a record's text and its file: reading turns bytes into checked UTF-8, writing
 * adds the length prefix and replaces the file. Reading goes on without ownership of the data
 * folder, while saving, deleting and keeping a rejected copy first pass MayChange. Failures come
 * back as an outcome or false plus a log line, so the caller can carry on with the record it holds
 * in memory.
 */
#include "game/save/SaveFileStore.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/AtomicFileWriter.h"
#include "game/save/DataFolderLock.h"
#include "game/save/SaveFileFormat.h"

namespace game {

namespace fs = std::filesystem;

// Each path is built from the one before, so the members must stay declared in this order. With
// the data folder "/data" and the record "Settings", the file is "/data/Database/Settings.json".
SaveFileStore::SaveFileStore(std::string_view recordName)
    : m_DataFolder(eng::DataPath::Persistent()),
      m_FolderPath(m_DataFolder + "/Database/"),
      m_FilePath(m_FolderPath + std::string(recordName) + ".json") {}

bool SaveFileStore::IsExist() const {
    // With an error code the check does not throw; a path that cannot be examined counts as not
    // existing.
    std::error_code ec;
    return fs::is_regular_file(m_FilePath, ec);
}

SaveFileStore::ReadOutcome SaveFileStore::ReadText(std::string& text) const {
    // The first use of the folder decides whether this game may save in it.
    MayChange();
    if (!IsExist()) {
        eng::Log::Info("セーブデータファイルが存在しません");
        // IsExist is also false for something that is not a regular file, such as a directory, and
        // that case deserves a warning.
        const std::string what = eng::DescribeFileAt(m_FilePath);
        if (what != "missing")
            eng::Log::Warn(m_FilePath, " is ", what, ", not a save file; starting from a fresh record (it is left as it is)");
        return ReadOutcome::Missing;
    }
    eng::Log::Info("セーブデータファイルは存在します：", m_FilePath);

    std::string bytes, why;
    if (!eng::ReadWholeFile(m_FilePath, bytes, eng::FileSizeLimit{MaxFileBytes, "a save file"}, &why)) {
        // Cuts the path's length plus one character off the front, since ReportBad logs the path
        // itself. The min keeps substr from throwing on a short message: a path of 20 and a
        // message of 10 give an empty reason.
        ReportBad(why.substr(std::min(why.size(), m_FilePath.size() + 1)));
        return ReadOutcome::Bad;
    }

    SaveFileFormat::Decoded d = SaveFileFormat::Decode(bytes);
    if (d.status != SaveFileFormat::Status::Ok) {
        ReportBad(d.Describe());
        return ReadOutcome::Bad;
    }
    if (!eng::IsValidUtf8(d.text)) {
        ReportBad("its text is not valid UTF-8");
        return ReadOutcome::Bad;
    }
    // Stray bytes after a complete text are not ours, but the record before
    // them is still good: keep it rather than throw progress away.
    if (d.trailingBytes)
        eng::Log::Warn(m_FilePath, ": ", d.trailingBytes, " stray bytes after the text are ignored");
    text.assign(d.text);
    return ReadOutcome::Ok;
}

bool SaveFileStore::MayChange() const {
    if (!DataFolderLock::Own(m_DataFolder)) return false;
    // Set only once ownership is granted, so the sweep runs at most once per store and never in a
    // folder another game owns.
    if (!m_TemporariesChecked) {
        m_TemporariesChecked = true;
        RemoveStaleTemporaries();
    }
    return true;
}

void SaveFileStore::RemoveStaleTemporaries() const { AtomicFileWriter::RemoveStaleTemporaries(m_FilePath); }

void SaveFileStore::ReportBad(std::string_view reason) const {
    eng::Log::Warn("セーブデータファイルが不正です：", m_FilePath);
    if (!MayChange()) {
        eng::Log::Warn(m_FilePath, ": ", reason, "; starting from a fresh record (no copy kept: another running game owns ",
                       m_DataFolder, ")");
        return;
    }
    std::error_code ec;
    // A copy, so the original stays in place until a save replaces it. Overwriting means only the
    // latest rejected file is kept.
    fs::copy_file(m_FilePath, RejectedPath(), fs::copy_options::overwrite_existing, ec);
    if (ec)
        eng::Log::Warn(m_FilePath, ": ", reason, "; starting from a fresh record (no copy kept: ", ec.message(), ")");
    else
        eng::Log::Warn(m_FilePath, ": ", reason, "; starting from a fresh record, the file is kept as ",
                       RejectedPath());
}

namespace {

// Enough of a file's identity to tell whether a failed save left it alone.
struct FileState {
    bool exists = false;
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    bool operator==(const FileState&) const = default;
};

// A missing file gives the default state, so two missing files compare equal.
FileState StateOf(const std::string& path) {
    FileState st;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return st;
    st.exists = true;
    st.size = fs::file_size(path, ec);
    st.modified = fs::last_write_time(path, ec);
    return st;
}

} // namespace

bool SaveFileStore::WriteText(std::string_view text) const {
    if (!MayChange()) {
        eng::Log::Info("not saved: another running game owns ", m_DataFolder, "; the record is kept in memory");
        return false;
    }
    std::error_code ec;
    if (!AtomicFileWriter::CreateFolders(m_FolderPath, ec)) {
        eng::Log::Error("save failed: could not create the folder ", m_FolderPath, ": ", ec.message(),
                        "; the record is kept in memory");
        return false;
    }
    // Taken before the write, so that a failure can be told by comparison: 300 bytes with the same
    // time before and after means unchanged, 300 then 312 means another writer replaced it.
    const FileState before = StateOf(m_FilePath);
    AtomicFileWriter::Result r = AtomicFileWriter::Write(m_FilePath, SaveFileFormat::Encode(text));
    if (!r.Ok()) {
        const FileState after = StateOf(m_FilePath);
        const char* previous = !before.exists && !after.exists ? "there is no previous save file"
                               : before == after               ? "the previous file is unchanged"
                                                               : "the file was replaced by another writer meanwhile";
        eng::Log::Error("save failed: ", r.error, "; ", previous, " and the record is kept in memory");
        return false;
    }
    eng::Log::Info("セーブデータファイルを保存しました：", m_FilePath);
    return true;
}

void SaveFileStore::Delete() const {
    if (!IsExist()) {
        eng::Log::Info("セーブデータファイルが存在しません");
        return;
    }
    if (!MayChange()) {
        eng::Log::Info("not deleted: another running game owns ", m_DataFolder, "; ", m_FilePath, " is left as it is");
        return;
    }
    eng::Log::Info("セーブデータファイルを削除します");
    std::error_code ec;
    fs::remove(m_FilePath, ec);
    // Success is judged by looking again, since remove can report no error while a file is there;
    // hence the fallback text below.
    if (!IsExist())
        eng::Log::Info(m_FilePath, "を消去しました");
    else
        eng::Log::Error("could not delete ", m_FilePath, ": ", ec ? ec.message() : "it is still there");
}

} // namespace game
