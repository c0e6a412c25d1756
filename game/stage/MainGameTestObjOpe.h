#pragma once
// Builds and resets the course of one stage and routes the touch to the
// player: the player character, the two floors, the backdrop's components,
// the goal with its pins, and food, walls, mobs and the slope placed from
// random patterns of the pattern tables. Added by the stage operator to its
// own object for every new stage; everything it creates is destroyed by
// ProcDataDestroy before the builder itself goes. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace eng {
class Camera;
class GameObject;
class Material;
class Sprite;
class Template;
} // namespace eng

namespace game {
class FoodPatternData;
class EnemyPatternData;
class MainGameTestOpe;
class GamePlayerCtrl;
class GameEnemyCtrl;
class GamePinAllCtrl;
class GameBuildingMoveCtrl;

class MainGameTestObjOpe : public eng::Component {
    ENG_COMPONENT(MainGameTestObjOpe)
public:
    // Resource paths.
    static inline const std::string PlayerPath = "Prefab/Human/Human_Woman_Pre_003";
    static inline const std::vector<std::string> FaceIconPaths = {
        "UI/Textures/FaceIcon/bad",        "UI/Textures/FaceIcon/good",    "UI/Textures/FaceIcon/nice",
        "UI/Textures/FaceIcon/great",      "UI/Textures/FaceIcon/marvelous", "UI/Textures/FaceIcon/exelent",
        "UI/Textures/FaceIcon/awesome"};
    static inline const std::vector<std::string> FoodPaths = {
        "Prefab/Food/Food_Bagel_Sandwich_02", "Prefab/Food/Food_Donut_02", "Prefab/Food/Food_Pie_Cherry",
        "Prefab/Food/Food_Soda_Can_02", "Prefab/Food/Food_Sandwich_02_Half_01"};
    static inline const std::string WallPath = "Prefab/Stage/Prefab_Wall_001";
    static inline const std::string ManPath = "Prefab/Human/Human_Man_Pre_001";
    static inline const std::string EnemyCheckPath = "Prefab/Stage/Prefab_EneCheck_001";
    static inline const std::string EnemyMatPath = "Material/Mat_M_Human_00";   // + 1..6
    static inline const std::vector<std::string> SlopePaths = {
        "Prefab/Slope/Slope_001 Copy", "Prefab/Slope/Slope_002 Copy", "Prefab/Slope/Slope_003 Copy",
        "Prefab/Slope/Slope_004 Copy", "Prefab/Slope/Slope_005 Copy"};
    static inline const std::string StageMatPath = "Prefab/Stage/Mat_Stage_001";
    static inline const std::string StageMatChangePath = "Prefab/Stage/Mat_Stage_Change_00";   // + 1..5
    static inline const std::string StageWallMatPath = "Prefab/Stage/Mat_StageWall_001";
    static inline const std::string StageWallMatChangePath = "Prefab/Stage/Mat_StageWall_Change_00";
    static inline const std::string StagePath = "Prefab/Stage/Stage_001";
    static inline const std::string GoalPath = "Prefab/Goal/Goal_002";
    static inline const std::string PinPath = "Prefab/Goal/Kegel_001";

    // Fit point range (both ends included) of a mob body type code; {30, 30} for unknown codes.
    struct FitRange { int min, max; };
    static FitRange EnemyFitRange(int bodyType);
    // Where a scale-s pin of column c, in the k-th distinct row, at grid z stands (x, z).
    static eng::Vec3 PinPlacement(int column, float gridZ, int distinctRow, float scale, float height);

    static void Describe(eng::TypeBuilder<MainGameTestObjOpe>& t);

    // --- called by the operator ---
    void SetInfo(MainGameTestOpe* ope);
    void ProcResourceLoad();
    // Starts the run as begun at game time startTime, not after now (below 0: she runs from now).
    void ProcGameStart(double startTime = -1);
    void ProcTouch();
    void ProcCheckEnd() {}
    void ResetSetting();
    void SetAllReset() { ResetSetting(); }
    void ProcDataDestroy();
    void SetGameOver();
    void SetGameClear() {}

    // --- called by the player through the operator ---
    // Activates the next floor and resets its mobs over the next frames; runs on this builder.
    void ActiveNextStage();
    void SetMoveNextStage();
    void SetSlopeFallFoodMove();
    eng::GameObject* GetNextStage(int no) const;
    int GetBreakPinNum() const;
    void SetPinLock();
    // The pins a player sees down in the goal lane (see GamePinAllCtrl::CountDownPins).
    int CountDownPins() const;
    eng::GameObject* GetGoal() const { return m_Goal.Get(); }
    const std::vector<std::shared_ptr<eng::Material>>& GetEnemyMaterial() const { return m_EnemyMatList; }
    const std::vector<std::shared_ptr<eng::Sprite>>& GetFaceIconResources() const { return m_FaceIconList; }
    void DebugResetProcInput() { m_IsInputAgree = false; }

    // --- placements (the fixed layout calls them; public for tests) ---
    void SetCreate();
    void CreateSetObjs(float posZ, float posY, bool isFoodOnly = true);
    void CreateEnemy(float posZ, int isPattern);
    void CreateSlope(float posZ, float posY);
    // One given pattern at posZ on the current floor (the placements above draw the pattern).
    void PlaceFoodPattern(const FoodPatternData& pattern, float posZ, float posY);
    void PlaceEnemyPattern(const EnemyPatternData& pattern, float posZ);
    void SetNowStageNo(int no) { m_NowStageNo = no; }
    const std::vector<eng::Handle<GameEnemyCtrl>>& GetEnemyList() const { return m_EnemyList; }

    // Every object this builder made that is still alive (tests count them).
    std::vector<eng::GameObject*> CreatedObjects() const;
    const std::vector<eng::Handle<eng::GameObject>>& GetSetObjList() const { return m_SetObjList; }
    int GetNowStageNo() const { return m_NowStageNo; }
    eng::GameObject* GetPlayer() const { return m_Player.Get(); }
    bool IsInputAgree() const { return m_IsInputAgree; }
    // The next floor's mobs are still being reset, one a frame.
    bool IsActivatingNextStage() const { return m_ActiveNextStageRoutine.IsRunning(); }

    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

private:
    eng::Routine ActiveNextStageProc();
    void WriteLayoutEvent() const;
    void StartFollowing();
    void LoadResources();
    void ChangeMaterialColours();
    void CreateFloors();
    void SetupBackdrop();
    void CreateGoal();
    void DestroySetObjects();
    eng::GameObject* CurrentFloor() const;
    eng::GameObject* BackdropParent() const;

    eng::Handle<MainGameTestOpe> m_Operation;
    eng::Handle<eng::GameObject> m_SetRoot;
    std::shared_ptr<eng::Template> m_WallPrefab;
    std::vector<std::shared_ptr<eng::Template>> m_FoodPrefabList;
    std::shared_ptr<eng::Template> m_ManPrefab;
    std::vector<std::shared_ptr<eng::Template>> m_SlopePrefabList;
    std::shared_ptr<eng::Template> m_EnemyCheckPrefab;
    eng::Vec3 m_TapPosion;
    bool m_IsStartSkipBegan = true;
    bool m_IsInputAgree = false;
    std::vector<std::shared_ptr<eng::Sprite>> m_FaceIconList;
    eng::Handle<eng::Camera> m_StageCamera;
    eng::Handle<eng::GameObject> m_Player;
    eng::Handle<GamePlayerCtrl> m_PlayerCtrl;
    std::vector<eng::Handle<GameEnemyCtrl>> m_EnemyList;
    std::vector<std::shared_ptr<eng::Material>> m_EnemyMatList;
    std::vector<eng::Handle<eng::GameObject>> m_SetObjList;
    std::vector<eng::Handle<eng::GameObject>> m_StageList;
    int m_NowStageNo = 0;
    // The leapfrog component of each backdrop building.
    std::vector<eng::Handle<eng::Component>> m_FogCtrlList;
    eng::Handle<GamePinAllCtrl> m_PinParentCtrl;
    eng::Handle<eng::GameObject> m_Goal;
    eng::RoutineHandle m_ActiveNextStageRoutine;
    int m_SlopeNo = 0;   // 1..5 of the slope placed last (0: none)
    // Every choice of the layout, seeded per (seed, stage number) when the stage is built.
    eng::RandomStream m_Random;
    std::int64_t m_TouchFrame = -1;   // the frame whose touch was routed last
};

} // namespace game
