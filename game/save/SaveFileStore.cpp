#include "game/save/SaveFileStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/AtomicFileWriter.h"
#include "game/save/SaveFileFormat.h"

namespace fs = std::filesystem;

SaveFileStore::SaveFileStore(std::string_view recordName)
    : m_FolderPath(eng::DataPath::Persistent() + "/Database/"),
      m_FilePath(m_FolderPath + std::string(recordName) + ".json") {}

bool SaveFileStore::IsExist() const {
    std::error_code ec;
    return fs::is_regular_file(m_FilePath, ec);
}

SaveFileStore::ReadOutcome SaveFileStore::ReadText(std::string& text) const {
    if (!IsExist()) {
        eng::Log::Info("セーブデータファイルが存在しません");
        return ReadOutcome::Missing;
    }
    eng::Log::Info("セーブデータファイルは存在します：", m_FilePath);

    std::ifstream in(m_FilePath, std::ios::binary);
    if (!in) {
        ReportBad("it could not be opened for reading");
        return ReadOutcome::Bad;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ReportBad("reading it failed");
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

void SaveFileStore::ReportBad(std::string_view reason) const {
    eng::Log::Warn("セーブデータファイルが不正です：", m_FilePath);
    std::error_code ec;
    fs::copy_file(m_FilePath, RejectedPath(), fs::copy_options::overwrite_existing, ec);
    if (ec)
        eng::Log::Warn(m_FilePath, ": ", reason, "; starting from a fresh record (no copy kept: ", ec.message(), ")");
    else
        eng::Log::Warn(m_FilePath, ": ", reason, "; starting from a fresh record, the file is kept as ",
                       RejectedPath());
}

bool SaveFileStore::WriteText(std::string_view text) const {
    std::error_code ec;
    fs::create_directories(m_FolderPath, ec);
    if (ec) {
        eng::Log::Error("save failed: could not create the folder ", m_FolderPath, ": ", ec.message(),
                        "; the record is kept in memory");
        return false;
    }
    AtomicFileWriter::Result r = AtomicFileWriter::Write(m_FilePath, SaveFileFormat::Encode(text));
    if (!r.Ok()) {
        eng::Log::Error("save failed: ", r.error, "; the previous file is unchanged and the record is kept in memory");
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
    eng::Log::Info("セーブデータファイルを削除します");
    std::error_code ec;
    fs::remove(m_FilePath, ec);
    if (!IsExist())
        eng::Log::Info(m_FilePath, "を消去しました");
    else
        eng::Log::Error("could not delete ", m_FilePath, ": ", ec ? ec.message() : "it is still there");
}
