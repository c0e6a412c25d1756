/*
 * Registers one JSON loader per sheet asset type with the resource system. Each loader parses the
 * source bytes and hands the result to ReadSheetAsset, which checks it against the table of the
 * given name; a failure in either step is logged and gives a null asset.
 */
#include "game/data/SheetAssetLoaders.h"

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/data/GDM_AudioData.h"
#include "game/data/GDM_EnemyPos.h"
#include "game/data/GDM_EnemySetListData.h"
#include "game/data/GDM_Exp.h"
#include "game/data/GDM_FoodSetListData.h"
#include "game/data/GDM_GoalSetData.h"
#include "game/data/GDM_StageData.h"
#include "game/data/GDM_Status.h"
#include "game/data/GDM_Text.h"
#include "game/data/SheetTables.h"

namespace game {

namespace {

template <class T> void Register(const char* tableName) {
    // The largest shipped table is well under 1 MiB.
    eng::Resources::SetSizeLimit<T>({16u << 20, "a game-data asset"});
    // The lambda keeps only the pointer, so tableName must outlive the registration; the string
    // literals passed below do.
    eng::Resources::RegisterLoader<T>({".json"}, [tableName](const eng::AssetSource& src) -> std::shared_ptr<eng::Asset> {
        eng::Json json;
        eng::JsonError err;
        if (!eng::ParseJson(src.bytes, json, &err)) {
            eng::Log::Error(src.file, ": ", err.ToString());
            return nullptr;
        }
        return ReadSheetAsset<T>(json, tableName, src.path);
    });
}

} // namespace

void RegisterSheetAssetLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each name must match an entry of SheetTables, because ReadSheetAsset rejects an asset whose
    // table it cannot find.
    Register<GDM_AudioData>("AudioData");
    Register<GDM_EnemySetListData>("EnemySetListData");
    Register<GDM_FoodSetListData>("FoodSetListData");
    Register<GDM_GoalSetData>("GoalSetData");
    Register<GDM_StageData>("StageData");
    Register<GDM_Exp>("ExperienceData");
    Register<GDM_Text>("TextListData");
    Register<GDM_EnemyPos>("EnemyPos");
    Register<GDM_Status>("Status");
}

} // namespace game
