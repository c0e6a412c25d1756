// Feeds arbitrary bytes to the save loader as the save file. The loader must
// never crash, and whatever record it settles on (the file's or a fresh one)
// must come back unchanged through a save and a second load.
//
//     fuzz_save_load -dict=game/save/fuzz/save.dict CORPUS_DIR game/save/fuzz/seeds
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/SaveData.h"

using namespace game;

namespace {

std::string& SaveFile() {
    static std::string path;
    return path;
}

void SetUpOnce() {
    if (!SaveFile().empty()) return;
    // Lots of small file writes: prefer memory-backed storage.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string dir = base + "/fitrun-fuzz-save-" + std::to_string(::getpid());
    eng::DataPath::SetPersistent(dir);
    eng::Log::SetQuiet(true);
    SaveData::ResetForTesting();
    SaveFile() = SaveData::FilePath();
    std::filesystem::create_directories(SaveData::FolderPath());
    static std::string folder = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    if (std::FILE* f = std::fopen(SaveFile().c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }

    SaveData::ResetForTesting();
    const SaveData loaded = SaveData::Instance();
    if (!SaveData::Save()) std::abort();
    SaveData::ResetForTesting();
    if (!(SaveData::Instance() == loaded)) {
        std::fprintf(stderr, "record changed through save and load:\n%s\n%s\n", eng::ToJson(loaded).c_str(),
                     eng::ToJson(SaveData::Instance()).c_str());
        std::abort();
    }
    return 0;
}
