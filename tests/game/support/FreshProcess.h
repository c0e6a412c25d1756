#pragma once
// What a test case starts from: the game's process-wide state put back to a
// first start over a data folder of the case's own (the scenes made in code,
// the save record and the settings with the paths of their store, the working copy, the scene history and debug flags,
// the debug menu's start point, the notification channel). Every test world calls it, so a program that
// runs all its cases in one process gives each case what a process of its
// own would.
#include <filesystem>

#include "engine/assets/SceneManager.h"
#include "engine/platform/DataPath.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"
#include "game/debug/DbgStartPoint.h"
#include "game/device/ZeltLocalNotification.h"
#include "game/save/GameSettings.h"
#include "game/save/SaveData.h"

namespace test {

inline void FreshProcess(const std::filesystem::path& dataDir) {
    eng::DataPath::SetPersistent(dataDir.string());
    eng::SceneManager::ClearBuilders();
    game::SaveData::ResetForTesting();
    game::GameSettings::ResetForTesting();
    game::AppCommon::ResetStatics();
    game::ZeltSys::ClearSceneList();
    game::ZeltSys::SetIsDebugMode(false);
    game::ZeltSys::SetIsFromDbgMainMenu(false);
    game::ZeltSys::SetIsDebugMainGame(false);
    game::DbgStartPoint::Take();
    game::ZeltLocalNotification::ResetForTesting();
}

} // namespace test
