// Feeds arbitrary bytes to the game's table loaders as every game-data asset:
// the file is read through Resources and the registered sheet-asset loader
// (size limit, JSON, table check, record read), then converted by the table
// (code decoders, row layout). Each must refuse what does not fit, never crash.
//
//     fuzz_game_data CORPUS_DIR game/data/fuzz/seeds
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/data/GD_Audio.h"
#include "game/data/GD_EnemySetList.h"
#include "game/data/GD_Exp.h"
#include "game/data/GD_FoodSetList.h"
#include "game/data/GD_GoalSetList.h"
#include "game/data/GD_Stage.h"
#include "game/data/GD_Text.h"
#include "game/data/SheetAssetLoaders.h"

using namespace game;

namespace {

std::string& Root() {
    static std::string root;
    return root;
}

void SetUpOnce() {
    if (!Root().empty()) return;
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    Root() = base + "/fitrun-fuzz-data-" + std::to_string(::getpid());
    std::filesystem::create_directories(Root() + "/_GameData");
    eng::Log::SetQuiet(true);
    eng::Resources::SetRoots({Root()});
    RegisterSheetAssetLoaders();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Root(), ec);
    });
}

template <class Table> void LoadAs(const std::uint8_t* data, std::size_t size) {
    const std::string file = Root() + "/" + Table::DataPath + ".json";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    eng::Resources::ClearCache();
    Table::ResetForTest();
    if (auto asset = eng::Resources::Load<typename Table::Asset>(Table::DataPath)) {
        Table::Setup();
        Table::AddMasterDatas(*asset);
    }
    Table::ResetForTest();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    LoadAs<GD_Audio>(data, size);
    LoadAs<GD_EnemySetList>(data, size);
    LoadAs<GD_Exp>(data, size);
    LoadAs<GD_FoodSetList>(data, size);
    LoadAs<GD_GoalSetList>(data, size);
    LoadAs<GD_Stage>(data, size);
    LoadAs<GD_Text>(data, size);
    return 0;
}
