/*
 * Lays out one stage from randomly drawn patterns and keeps handles to what it placed, so that the
 * course can be reset, advanced to its next floor or torn down. SetInfo has to run first, because
 * it finds the scene root under which ProcResourceLoad hangs the player and looks up the floors'
 * parent. ProcResourceLoad then seeds the random stream, loads the templates and places floors,
 * goal and course in that order. The placement methods share m_NowStageNo, which selects the floor
 * they build on, and m_Random, whose order of draws decides the course. During the run ProcTouch
 * turns the touch into calls on the player.
 */
#include "game/stage/MainGameTestObjOpe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Profile.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/RunnerSkins.h"
#include "game/app/AppCommon.h"
#include "game/app/EventLog.h"
#include "game/app/RunFault.h"
#include "game/actors/GameEnemyRunCtrl.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePinCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/camera/GameCameraController.h"
#include "game/data/GD_EnemySetList.h"
#include "game/data/GD_FoodSetList.h"
#include "game/data/GD_GoalSetList.h"
#include "game/device/InputController.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "game/stage/StageActorLink.h"
#include "game/stage/StageShell.h"

namespace game {

namespace {

// Who the builder's look-ups name when an object is missing.
constexpr std::string_view Builder = "stage builder";

// A failed load is logged and handed back as null, so each caller decides whether to keep the gap
// or drop the entry.
template <class T> std::shared_ptr<T> LoadLogged(const std::string& path) {
    auto asset = eng::Resources::Load<T>(path);
    if (!asset) eng::Log::Error("stage builder: \"", path, "\" did not load");
    return asset;
}

// What the builder relies on in a template: objects at these paths below its
// root and, with body, a rigidbody and a capsule on the root.
struct Parts {
    // Paths are resolved from the template's root; a slash descends into a child.
    std::vector<std::string_view> children;
    bool body = false;
};
// The runner, the two floors (each with its far deck), the goal with its
// triggers, pins floor and pin root, and a slope with its two areas.
const Parts PlayerParts{{}, true};
// CreateFloors switches "Floor2" off on the second floor, so a template without it is refused here
// rather than failing there.
const Parts FloorParts{{"MainDeck", "Floor2/FarDeck"}};
// CreateGoal measures the pin lane from "Floor1" and parents the pins to "SetRoot".
const Parts GoalParts{{"Goal1", "GoalEnd", "Floor1", "SetRoot"}};
const Parts SlopeParts{{"SlopeArea_Top", "SlopeArea_End"}};

// The first part t lacks, as "has no ...", or "" when it has them all.
std::string MissingPart(const eng::Template& t, const Parts& parts) {
    // The checks stop at the first gap, so a template lacking several parts is reported for one of
    // them at a time.
    eng::GameObject* root = t.Root();
    if (!root) return "cannot be built";
    if (parts.body && !root->GetComponent<eng::Rigidbody>()) return "has no Rigidbody on its root";
    if (parts.body && !root->GetComponent<eng::CapsuleCollider>()) return "has no CapsuleCollider on its root";
    for (std::string_view c : parts.children)
        if (!root->GetTransform().Find(c)) return "has no object \"" + std::string(c) + "\"";
    return "";
}

// The template at path when it loaded and holds its parts; otherwise empty,
// with the fault named by file: an error for a piece the stage goes without,
// a run fault for one it cannot be played without (essential).
std::shared_ptr<eng::Template> LoadWithParts(const std::string& path, const Parts& parts, bool essential) {
    auto t = eng::Resources::Load<eng::Template>(path);
    // An empty string means usable; a failed load gets its own text here so that both faults share
    // the message built below.
    const std::string missing = t ? MissingPart(*t, parts) : "did not load";
    if (missing.empty()) return t;
    const std::string what = "stage builder: the template \"" + path + "\" (" + (t ? t->File() : path + ".json") + ") " + missing;
    // Raising the fault does not replace the return value: the caller still gets null and has to
    // cope with it.
    if (essential) RunFault::Raise(what);
    else eng::Log::Error(what, "; the stage is built without it");
    return nullptr;
}

// A uniform pick from n choices; -1 (logged) when there is nothing to pick.
int PickIndex(eng::RandomStream& random, std::size_t n, std::string_view what) {
    // Returning before the draw leaves the random stream where it was, so an empty choice shifts
    // the picks that follow it.
    if (n == 0) {
        eng::Log::Error("stage builder: no ", what, " to choose from; the placement is skipped");
        return -1;
    }
    // The upper bound of Range is exclusive, so n = 5 gives 0 to 4, each a valid index.
    return random.Range(0, int(n));
}

} // namespace

void MainGameTestObjOpe::Describe(eng::TypeBuilder<MainGameTestObjOpe>& /*t*/) {}

// The bands join without overlapping, from 5 to 99, so a fit point drawn for one body type cannot
// belong to another known type. Both ends are included, which is why PlaceEnemyPattern adds 1 to
// max before drawing.
MainGameTestObjOpe::FitRange MainGameTestObjOpe::EnemyFitRange(int bodyType) {
    switch (EnemySetId(bodyType)) {
    case EnemySetId::Set_HighHigh: return {50, 99};
    case EnemySetId::Set_High: return {40, 49};
    case EnemySetId::Set_Normal: return {30, 39};
    case EnemySetId::Set_Low: return {20, 29};
    case EnemySetId::Set_LowLow: return {10, 19};
    case EnemySetId::Set_LowLowLow: return {5, 9};
    default: return {30, 30};
    }
}

// Columns are half a unit apart and centred on column 4: column 0 gives x = -2, column 4 gives 0
// and column 8 gives 2. The height is passed through unchanged.
eng::Vec3 MainGameTestObjOpe::PinPlacement(int column, float gridZ, int distinctRow, float scale, float height) {
    float x = float(column) * 0.5f - 2.0f;
    float z = gridZ;
    if (scale <= 1.0f) {
        // Pins of scale 1 or less move 0.2 towards the middle, so column 8 goes from 2.0 to 1.8
        // and column 0 from -2.0 to -1.8; the centre column stays at 0.
        if (x > 0) x -= 0.2f;
        else if (x < 0) x += 0.2f;
        // From the 13th distinct row on, each row is pushed 0.2 further along z than the one
        // before: row 13 by 0.2, row 15 by 0.6. This narrows the gaps between those rows, because
        // CreateGoal hands over rows of falling z.
        if (distinctRow >= 13) z += float(distinctRow - 12) * 0.2f;
    }
    return {x, height, z};
}

// ---------------------------------------------------------------- set-up

void MainGameTestObjOpe::SetInfo(MainGameTestOpe* ope) {
    m_Operation = ope;
    m_SetObjList.clear();
    m_EnemyList.clear();
    m_StageList.clear();
    m_FogCtrlList.clear();
    eng::GameObject* root = ope ? ope->GetRootTransform() : nullptr;
    // m_SetRoot is also the way to the scenery: CreateFloors and BackdropParent go up to its
    // parent and look for "StageRoot" there.
    m_SetRoot = eng::GameObject::ChildAt(Builder, root, "SetRoot");
    eng::GameObject* near = eng::GameObject::ChildAt(Builder, root, "FrontRoot/StageCamera");
    eng::GameObject* far = eng::GameObject::ChildAt(Builder, root, "FrontRoot/StageCamera_Tooi");
    m_StageCamera = near ? near->GetComponent<eng::Camera>() : nullptr;
    // Both cameras are published even when the look-up found none, so the static info does not
    // keep a camera from an earlier stage.
    MainGameTestStaticInfo::SetStageCamera(m_StageCamera.Get());
    eng::Camera* farCam = far ? far->GetComponent<eng::Camera>() : nullptr;
    MainGameTestStaticInfo::SetStageTooiCamera(farCam);
    if (eng::GameObject* target = eng::GameObject::ChildAt(Builder, root, "FrontRoot/StageCameraTarget")) target->GetTransform().SetPosition({});
}

void MainGameTestObjOpe::LoadResources() {
    m_FaceIconList.clear();
    // Failed icons stay in the list as null, so an index still matches the position in
    // FaceIconPaths.
    for (const std::string& p : FaceIconPaths) m_FaceIconList.push_back(LoadLogged<eng::Sprite>(p));
    m_FoodPrefabList.clear();
    // Failed food templates are dropped instead, because PlaceFoodPattern picks from this list at
    // random and uses the pick without a null test.
    for (const std::string& p : FoodPaths)
        if (auto t = LoadLogged<eng::Template>(p)) m_FoodPrefabList.push_back(std::move(t));
    m_WallPrefab = LoadLogged<eng::Template>(WallPath);
    m_ManPrefab = LoadLogged<eng::Template>(ManPath);
    m_EnemyCheckPrefab = LoadLogged<eng::Template>(EnemyCheckPath);
    m_EnemyMatList.clear();
    // Entry i - 1 holds the material with suffix i, and a failed load keeps its slot as null.
    for (int i = 1; i <= 6; ++i) m_EnemyMatList.push_back(LoadLogged<eng::Material>(EnemyMatPath + std::to_string(i)));
    m_SlopePrefabList.clear();
    for (const std::string& p : SlopePaths)
        if (auto t = LoadWithParts(p, SlopeParts, false)) m_SlopePrefabList.push_back(std::move(t));
}

void MainGameTestObjOpe::ChangeMaterialColours() {
    // The shared floor and wall materials take one of their five colour
    // variants: every object drawn with them changes with it.
    struct Pair { const std::string& base; const std::string& change; };
    // The pairs hold references to the static path strings, which outlive the loop.
    for (Pair p : {Pair{StageMatPath, StageMatChangePath}, Pair{StageWallMatPath, StageWallMatChangePath}}) {
        // Drawn before either material is loaded, so a missing material does not alter the later
        // picks of the course.
        const int n = m_Random.Range(1, 6);
        auto base = LoadLogged<eng::Material>(p.base);
        auto variant = LoadLogged<eng::Material>(p.change + std::to_string(n));
        if (base && variant) base->SetColor(variant->GetColor());
    }
}

// Builds the whole stage once. The steps depend on each other: the goal is parented to the second
// floor, the course needs the floors and the loaded templates, and the layout event reads what has
// been placed.
void MainGameTestObjOpe::ProcResourceLoad() {
    ENG_PROFILE_SCOPE("Builder.Build");
    // A run's N-th stage of a seed is the same course however the stages
    // before it went and whatever the effects and actors drew meanwhile: the
    // builder draws from its own stream of (seed, N), and --stage-map draws
    // the same. A failed stage is followed by a fresh course, not the same one.
    m_Random.Seed(eng::Random::GetSeed(), std::uint64_t(game::stageshell::TakeStageOrdinal()));
    // A null template skips the block below, and m_Player and m_PlayerCtrl stay unset; their users
    // test the handles for that reason.
    auto playerTemplate = LoadWithParts(PlayerPath, PlayerParts, true);
    if (eng::GameObject* player = playerTemplate ? playerTemplate->Instantiate(m_SetRoot ? &m_SetRoot->GetTransform() : nullptr) : nullptr) {
        player->SetName("Player");
        player->SetTag("Player");
        const int layer = eng::Layers::NameToLayer("Player");
        // A layer name that is not defined gives a negative number, and the player then keeps the
        // layer of its template.
        if (layer >= 0) player->SetLayer(layer);
        player->GetTransform().SetPosition({});
        RunnerSkins::Wear(*player, AppCommon::GetSkinNo());
        m_Player = player;
        GamePlayerCtrl* ctrl = player->GetComponent<GamePlayerCtrl>();
        // The template may already carry the controller; adding one only when it is absent avoids
        // two of them steering the same player.
        if (!ctrl) ctrl = &player->AddComponent<GamePlayerCtrl>();
        m_PlayerCtrl = ctrl;
        if (GameCameraController* cam = MainGameTestStaticInfo::GetCameraCtrl()) cam->SetCameraMove(player);
        MainGameTestStaticInfo::SetPlayer(player);
    }
    LoadResources();
    // Takes two draws from m_Random ahead of the layout, so adding or removing a draw here changes
    // the course of every seed.
    ChangeMaterialColours();
    CreateFloors();
    SetupBackdrop();
    CreateGoal();
    SetCreate();
    WriteLayoutEvent();
}

// Sorts the placed objects by name, so the names given in PlaceFoodPattern and PlaceEnemyPattern
// have to keep their prefixes for the event to stay complete.
void MainGameTestObjOpe::WriteLayoutEvent() const {
    // The course as laid out, for bots and designers reading the event log:
    // world x and z of every food item, mob (with its fit point), wall (with
    // its z span) and mob trigger, and the slope's number.
    if (!game::EventLog::IsOpen()) return;
    // Rounds to two decimals: 1.236 becomes 123.6, is rounded to 124 and is written as 1.24.
    auto r2 = [](float v) { return eng::Json(double(std::lround(v * 100.0f)) / 100.0); };
    eng::Json food = eng::Json::MakeArray(), walls = eng::Json::MakeArray(), checks = eng::Json::MakeArray();
    eng::Json mobs = eng::Json::MakeArray();
    const int slope = m_SlopeNo;
    for (const auto& h : m_SetObjList) {
        eng::GameObject* g = h.Get();
        if (!g) continue;
        const eng::Vec3 p = g->GetTransform().GetPosition();
        const std::string& n = g->GetName();
        eng::Json e = eng::Json::MakeArray();
        e.Push(r2(p.x));
        e.Push(r2(p.z));
        // rfind with start position 0 is a prefix test. The slope is in this list too but matches
        // no branch, since it is reported by its number.
        if (n.rfind("Food_", 0) == 0) food.Push(std::move(e));
        else if (n == "Check") checks.Push(std::move(e));
        else if (n.rfind("Wall", 0) == 0) {
            // The wall's length along z is its world scale, which PlaceFoodPattern stretched to
            // cover its cells.
            e.Push(r2(g->GetTransform().GetLossyScale().z));
            walls.Push(std::move(e));
        }
    }
    for (const auto& h : m_EnemyList) {
        const GameEnemyCtrl* m = h.Get();
        if (!m) continue;
        const eng::Vec3 p = m->GetTransform().GetPosition();
        eng::Json e = eng::Json::MakeArray();
        e.Push(r2(p.x));
        e.Push(r2(p.z));
        e.Push(m->m_FitPoint);
        mobs.Push(std::move(e));
    }
    game::EventLog::Write("layout", {{"food", food}, {"mobs", mobs}, {"walls", walls}, {"checks", checks},
                                     {"slope", slope}});
}

// Creates the two floors, the second one 45 lower and 230 further along z than the first. Only the
// first starts active; ActiveNextStage switches the other on.
void MainGameTestObjOpe::CreateFloors() {
    eng::GameObject* stageRoot = nullptr;
    if (m_SetRoot)
        if (eng::Transform* parent = m_SetRoot->GetTransform().GetParent())
            stageRoot = eng::GameObject::ChildAt(Builder, &parent->GetGameObject(), "StageRoot");
    auto floorTemplate = LoadWithParts(StagePath, FloorParts, true);
    if (!floorTemplate) return;
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* floor = floorTemplate->Instantiate(stageRoot ? &stageRoot->GetTransform() : nullptr);
        // Leaving the method at once means that the code after the loop can rely on both floors
        // being in m_StageList.
        if (!floor) return;
        floor->SetName("Floor_" + std::to_string(i));
        floor->GetTransform().SetPosition({0, -45.0f * float(i), 230.0f * float(i)});
        floor->SetActive(i == 0);
        m_StageList.emplace_back(floor);
    }
    if (eng::GameObject* far = eng::GameObject::ChildAt(Builder, m_StageList[1].Get(), "Floor2")) far->SetActive(false);
}

// Looked up afresh on each call, and null when the set root, its parent or the scenery object is
// missing, so callers test the result.
eng::GameObject* MainGameTestObjOpe::BackdropParent() const {
    if (!m_SetRoot) return nullptr;
    eng::Transform* parent = m_SetRoot->GetTransform().GetParent();
    return parent ? eng::GameObject::ChildAt(Builder, &parent->GetGameObject(), "StageRoot/Buils") : nullptr;
}

void MainGameTestObjOpe::SetupBackdrop() {
    m_FogCtrlList.clear();
    eng::GameObject* buils = BackdropParent();
    if (!buils) return;
    const int n = buils->GetTransform().GetChildCount();
    // The child's index and the total go to each building's set-up. Children for which it returns
    // no component are left out of m_FogCtrlList.
    for (int k = 0; k < n; ++k)
        if (eng::Component* move = game::StageActorLink::SetupBuilding(buils->GetTransform().GetChild(k)->GetGameObject(), k, n))
            m_FogCtrlList.emplace_back(move);
}

// Hangs the goal under the second floor and sets up its pins from the first goal pattern. It runs
// at the build and again at each reset, so it needs that floor to exist but draws nothing from
// m_Random.
void MainGameTestObjOpe::CreateGoal() {
    ENG_PROFILE_SCOPE("Builder.Goal");
    eng::GameObject* floor1 = m_StageList.size() > 1 ? m_StageList[1].Get() : nullptr;
    auto goalTemplate = LoadWithParts(GoalPath, GoalParts, true);
    eng::GameObject* goal = goalTemplate && floor1 ? goalTemplate->Instantiate(&floor1->GetTransform()) : nullptr;
    if (!goal) return;
    goal->SetName("Goal");
    goal->GetTransform().SetLocalPosition({0, 0, 60});
    // Stored before the pins are attempted, so a goal that ends up without pins is still found by
    // GetGoal and replaced by ResetSetting.
    m_Goal = goal;

    auto pattern = GD_GoalSetList::GetDataList(0);
    auto pinTemplate = LoadLogged<eng::Template>(PinPath);
    eng::GameObject* f = eng::GameObject::ChildAt(Builder, goal, "Floor1");
    eng::GameObject* pinRoot = eng::GameObject::ChildAt(Builder, goal, "SetRoot");
    if (!pattern || !pinTemplate || !f || !pinRoot) {
        eng::Log::Error("stage builder: the goal cannot be set with pins (pattern, pin template, \"Floor1\" or \"SetRoot\" missing)");
        return;
    }
    const float pinY = f->GetTransform().GetPosition().y + 0.5f;
    // The lane's centre plus half its length is its far end, and the first row stands 1 before
    // that. With a centre at z = 300 and a length of 20, baseZ is 309 and a cell with row value 3
    // stands at 306.
    const float baseZ = f->GetTransform().GetPosition().z + f->GetTransform().GetLocalScale().z * 0.5f - 1.0f;
    GamePinAllCtrl* all = &pinRoot->AddComponent<GamePinAllCtrl>();
    m_PinParentCtrl = all;
    float prevZ = 0;
    int k = 0;
    int index = 0;
    for (const SetGoalData& cell : pattern->m_SetGoalDateList) {
        eng::GameObject* pin = pinTemplate->Instantiate();
        if (!pin) break;
        pin->SetName("Pin_" + std::to_string(index++));
        const float gridZ = baseZ - cell.m_MassNo.y;
        // k goes up whenever z differs from the previous pin's, so cells of one row have to be
        // adjacent in the pattern. Grid z values of 309, 309 and 308 give k = 1, 1 and 2.
        if (gridZ != prevZ) ++k;
        prevZ = gridZ;
        // PinPlacement returns a world position, so the pin is placed before it is parented, and
        // the parenting is told to keep that position.
        pin->GetTransform().SetPosition(PinPlacement(int(cell.m_MassNo.x), gridZ, k, cell.m_Scale, pinY));
        pin->GetTransform().SetParent(&pinRoot->GetTransform(), true);
        // Set after the parenting, so it is the final scale under the pin root. A cell of scale 2
        // gives a pin of local scale 0.5 and mass 3.
        pin->GetTransform().SetLocalScale(eng::Vec3::One() * (0.25f * cell.m_Scale));
        if (auto* body = pin->GetComponent<eng::Rigidbody>()) body->SetMass(1.5f * cell.m_Scale);
        GamePinCtrl* pc = &pin->AddComponent<GamePinCtrl>();
        pc->SetInfo(*all, cell.m_Scale, cell.m_ColId);
        // The shared controller has to know every pin, because GetBreakPinNum, CountDownPins and
        // SetPinLock ask it and not the pins.
        all->AddPinCtrl(*pc);
    }
}

// ---------------------------------------------------------------- layout

void MainGameTestObjOpe::SetCreate() {
    ENG_PROFILE_SCOPE("Builder.Course");
    m_NowStageNo = 0;
    CreateSetObjs(20, 0, true);
    CreateEnemy(40, 0);
    CreateSetObjs(55, 0, false);
    CreateEnemy(80, 0);
    CreateEnemy(95, 1);
    CreateSlope(130, 0);
    m_NowStageNo = 1;
    CreateSetObjs(20, 0, true);
    CreateEnemy(40, 2);
    // Negative positions lie before the second floor's own origin, on the stretch reached first.
    CreateSetObjs(-80, 0, true);
    CreateSetObjs(-40, 0, true);
    CreateEnemy(-15, 0);
    // The run starts on the first floor, so the number that steered the placements goes back to
    // it.
    m_NowStageNo = 0;
}

eng::GameObject* MainGameTestObjOpe::CurrentFloor() const {
    // A negative number becomes a huge one in the cast and fails the range test too, so
    // out-of-range floors read as null.
    return std::size_t(m_NowStageNo) < m_StageList.size() ? m_StageList[std::size_t(m_NowStageNo)].Get() : nullptr;
}

void MainGameTestObjOpe::CreateSetObjs(float posZ, float posY, bool isFoodOnly) {
    const auto& list = isFoodOnly ? GD_FoodSetList::m_FoodOnlyDatas : GD_FoodSetList::m_FoodAndWallDatas;
    // A table that did not load counts as empty, which makes PickIndex return -1 and keeps the
    // list from being dereferenced below.
    const std::size_t n = list ? list->size() : 0;
    const int no = PickIndex(m_Random, n, std::string(isFoodOnly ? "food-only pattern" : "food-and-wall pattern") +
                                              " in " + GD_FoodSetList::DataPath);
    if (no < 0) return;
    if (const auto& pattern = (*list)[std::size_t(no)]) PlaceFoodPattern(*pattern, posZ, posY);
}

// Places food cell by cell, but joins all wall cells of the pattern into one wall object that
// grows with each further cell.
void MainGameTestObjOpe::PlaceFoodPattern(const FoodPatternData& pattern, float posZ, float posY) {
    eng::GameObject* floor = CurrentFloor();
    if (!floor) return;
    const float zSize = float(pattern.m_StageZSize);
    const float step = zSize / 10.0f;
    eng::GameObject* wall = nullptr;
    int index = 0;
    for (const SetFoodData& cell : pattern.m_SetFoodDateList) {
        // Counts every cell, including those that place nothing, so the number in an object's name
        // is the cell's index in the pattern.
        const int cellIndex = index++;
        // Row 0 is the far end and higher rows come nearer. With posZ 55 and a size of 20 the step
        // is 2: row 0 lies at z = 75, row 3 at 69 and row 10 at 55.
        const eng::Vec3 local{-2.0f + cell.m_MassNo.x, posY, posZ + zSize - step * cell.m_MassNo.y};
        if (cell.m_ObjNo == FoodSetId::Set_Food) {
            if (m_FoodPrefabList.empty()) continue;
            const auto& t = m_FoodPrefabList[std::size_t(m_Random.Range(0, int(m_FoodPrefabList.size())))];
            eng::GameObject* food = t->Instantiate(&floor->GetTransform());
            if (!food) continue;
            food->SetName("Food_" + std::to_string(cellIndex));
            food->SetTag("Child");
            food->GetTransform().SetLocalPosition(local);
            food->GetTransform().SetLocalScale(food->GetTransform().GetLocalScale() * 2.0f);
            game::StageActorLink::SetupFood(*food, 2);
            m_SetObjList.emplace_back(food);
        } else if (cell.m_ObjNo == FoodSetId::Set_Wall) {
            if (!m_WallPrefab) continue;
            // The first wall cell sets the wall's position and column. Later ones are not read for
            // theirs, so a pattern's wall cells have to follow each other in one column towards
            // lower z.
            if (!wall) {
                wall = m_WallPrefab->Instantiate(&floor->GetTransform());
                if (!wall) continue;
                wall->SetName("Wall" + std::to_string(cellIndex));
                wall->GetTransform().SetLocalPosition(local);
                eng::Vec3 s = wall->GetTransform().GetLocalScale();
                s.z += step / 2.0f;
                wall->GetTransform().SetLocalScale(s);
                m_SetObjList.emplace_back(wall);
            } else {
                // Each further cell moves the centre 1 nearer and adds a step of length. For a
                // pattern of size 20 the step is 2, so the shift is half the growth and the far
                // end stays in place.
                wall->GetTransform().SetPosition(wall->GetTransform().GetPosition() - eng::Vec3{0, 0, 1});
                eng::Vec3 s = wall->GetTransform().GetLocalScale();
                s.z += step;
                wall->GetTransform().SetLocalScale(s);
            }
        }
    }
}

void MainGameTestObjOpe::CreateEnemy(float posZ, int isPattern) {
    eng::GameObject* floor = CurrentFloor();
    const auto& all = GD_EnemySetList::GetDataLists();
    // Group g is patterns 5g..5g+4; only those the table holds can be drawn.
    const int first = 5 * isPattern;
    // With 13 patterns, group 2 starts at 10 and has 3 to draw from, indices 10 to 12. Group 3
    // would start at 15, and the negative rest is clamped to 0, so that placement is logged and
    // skipped.
    const int available = std::clamp(int(all.size()) - first, 0, 5);
    const int pick = PickIndex(m_Random, std::size_t(available),
                               "mob pattern in group " + std::to_string(isPattern) + " of " + GD_EnemySetList::DataPath);
    // The floor is tested after the draw, so a missing floor does not shift the picks of later
    // placements.
    if (pick < 0 || !floor) return;
    if (const auto& pattern = all[std::size_t(first + pick)]) PlaceEnemyPattern(*pattern, posZ);
}

// Places the trigger and the mobs of one pattern and ties them together. Without the trigger the
// mobs are still placed, just not registered with one.
void MainGameTestObjOpe::PlaceEnemyPattern(const EnemyPatternData& pattern, float posZ) {
    eng::GameObject* floor = CurrentFloor();
    if (!floor) return;
    const float zSize = float(pattern.m_StageZSize);
    // The farthest row stands half the pattern's size past posZ. With posZ 40 and a size of 20 it
    // is at z = 50, the trigger at 30 and a mob of row value 5 at 40.
    const float baseZ = posZ + zSize * 0.5f;

    GameEnemyRunCtrl* run = nullptr;
    if (eng::GameObject* check = m_EnemyCheckPrefab ? m_EnemyCheckPrefab->Instantiate(&floor->GetTransform()) : nullptr) {
        check->SetName("Check");
        check->GetTransform().SetLocalPosition({0, 0, baseZ - 20});
        run = &check->AddComponent<GameEnemyRunCtrl>();
        m_SetObjList.emplace_back(check);
    }
    if (!m_ManPrefab) return;
    int index = 0;
    for (const SetEnemyData& cell : pattern.m_SetEnemyDateList) {
        eng::GameObject* man = m_ManPrefab->Instantiate(&floor->GetTransform());
        if (!man) return;
        man->SetName("Enemy_" + std::to_string(index++));
        man->SetTag("Enemy");
        man->GetTransform().SetLocalPosition({-2.0f + cell.m_MassNo.x, 0, baseZ - 2.0f * cell.m_MassNo.y});
        GameEnemyCtrl* enemy = man->GetComponent<GameEnemyCtrl>();
        if (!enemy) enemy = &man->AddComponent<GameEnemyCtrl>();
        // ActiveNextStageProc uses this number to find the mobs of the floor being switched on.
        enemy->SetStageNo(m_NowStageNo);
        const FitRange r = EnemyFitRange(int(cell.m_ObjNo));
        // The 1 makes the top of the band reachable, and turns the fallback {30, 30} into a draw
        // from 30 to 30 instead of an empty range.
        enemy->SetInfo(m_Random.Range(r.min, r.max + 1));
        m_EnemyList.emplace_back(enemy);
        if (run) run->AddRunEnemyCtrl(*enemy);
    }
}

void MainGameTestObjOpe::CreateSlope(float posZ, float posY) {
    eng::GameObject* floor = CurrentFloor();
    const int pick = PickIndex(m_Random, m_SlopePrefabList.size(), "slope");
    if (pick < 0 || !floor) return;
    const auto& t = m_SlopePrefabList[std::size_t(pick)];
    eng::GameObject* slope = t->Instantiate(&floor->GetTransform());
    if (!slope) return;
    slope->SetName("Slope");
    m_SlopeNo = pick + 1;
    // The template root's own offset is added to the requested position, so slopes that are
    // authored off their origin keep that offset.
    const eng::Vec3 own = t->Root() ? t->Root()->GetTransform().GetLocalPosition() : eng::Vec3{};
    slope->GetTransform().SetLocalPosition(own + eng::Vec3{0, posY, posZ});
    m_SetObjList.emplace_back(slope);
    if (GameCameraController* cam = MainGameTestStaticInfo::GetCameraCtrl()) cam->SetDbgText("");
}

// ---------------------------------------------------------------- run

void MainGameTestObjOpe::ProcGameStart(double startTime) {
    if (GamePlayerCtrl* p = m_PlayerCtrl.Get()) {
        // A start time of 0 counts as a real time; any negative value, such as the default, means
        // now.
        if (startTime >= 0) p->SetStartAt(startTime);
        else p->SetStart();
    }
    if (GameCameraController* cam = MainGameTestStaticInfo::GetCameraCtrl()) cam->SetCameraCtrlSetStart();
}

// The touch position taken here is the origin that ProcTouch passes to ProcMove with each later
// position, so steering is measured from where following began.
void MainGameTestObjOpe::StartFollowing() {
    m_IsInputAgree = true;
    m_TapPosion = game::InputController::GetTouchPosition(0);
    if (GamePlayerCtrl* p = m_PlayerCtrl.Get()) p->SetTouchBegin();
}

// Routes one frame's touch to the player. Moves count only while m_IsInputAgree is set, which
// happens in StartFollowing and thus only during a game.
void MainGameTestObjOpe::ProcTouch() {
    using IC = game::InputController;
    // Once a frame (the run's first frame routes it from the run start too).
    if (eng::Time::FrameCount() == m_TouchFrame) return;
    m_TouchFrame = eng::Time::FrameCount();
    const IC::TouchInfo t = IC::GetTouch(false);
    MainGameTestOpe* ope = m_Operation.Get();
    const bool isGame = ope && ope->IsGame();
    if (t == IC::Began && isGame) StartFollowing();
    // On the first routed frame after a build or reset, following starts without a Began, so a
    // finger already down can steer at once. With no finger down, the release branch below ends it
    // again in the same call. The flag is spent even when no game is running.
    if (m_IsStartSkipBegan) {
        m_IsStartSkipBegan = false;
        if (isGame) StartFollowing();
    }
    GamePlayerCtrl* player = m_PlayerCtrl.Get();
    if ((t == IC::Moved || t == IC::Stationary) && m_IsInputAgree) {
        if (player) player->ProcMove(m_TapPosion, IC::GetTouchPosition(0));
    } else if (IC::IsReleased(t) || (t == IC::None && m_IsInputAgree)) {
        // A touch the system cancelled (or one that vanished) is a release:
        // otherwise she would keep steering towards a finger no longer there.
        m_IsInputAgree = false;
        if (player) player->SetTouchEnd();
    }
}

// ---------------------------------------------------------------- resets and teardown

void MainGameTestObjOpe::DestroySetObjects() {
    for (auto& h : m_SetObjList)
        if (eng::GameObject* go = h.Get()) eng::GameObject::Destroy(go);
    m_SetObjList.clear();
    for (auto& h : m_EnemyList)
        if (GameEnemyCtrl* e = h.Get()) eng::GameObject::Destroy(&e->GetGameObject());
    m_EnemyList.clear();
}

// Returns the stage to its start without rebuilding floors, player or backdrop. m_Random is not
// seeded again, so SetCreate goes on from where the stream stands and draws new patterns.
void MainGameTestObjOpe::ResetSetting() {
    m_IsStartSkipBegan = true;
    // Stopped before the mobs go, so that the routine cannot reset old mobs or switch the second
    // floor back on after this reset.
    if (m_ActiveNextStageRoutine) StopRoutine(m_ActiveNextStageRoutine);
    DestroySetObjects();
    if (GamePlayerCtrl* p = m_PlayerCtrl.Get()) p->ProcReset();
    for (std::size_t i = 0; i < m_StageList.size(); ++i)
        if (eng::GameObject* f = m_StageList[i].Get()) f->SetActive(i == 0);
    m_NowStageNo = 0;
    // The goal keeps its flags, switched-off triggers and knocked pins after
    // a run: set it up afresh so the restarted stage has all 100 pins standing.
    if (eng::GameObject* goal = m_Goal.Get()) {
        // Detached first, so the old goal is no longer among the floor's children when CreateGoal
        // adds the new one.
        goal->GetTransform().SetParent(nullptr, true);
        eng::GameObject::Destroy(goal);
    }
    m_Goal.Reset();
    m_PinParentCtrl.Reset();
    CreateGoal();
    SetCreate();
    if (GameCameraController* c = MainGameTestStaticInfo::GetCameraCtrl()) c->ResetCameraParam();
    if (GameCameraController* c = MainGameTestStaticInfo::GetTooiCameraCtrl()) c->ResetCameraParam();
    if (eng::GameObject* buils = BackdropParent()) {
        const eng::Vec3 p = buils->GetTransform().GetPosition();
        // Undoes the height added by SetMoveNextStage and the 1000 taken off z by SetGameOver; x
        // is left as it was.
        buils->GetTransform().SetPosition({p.x, 0, 0});
    }
    for (std::size_t k = 0; k < m_FogCtrlList.size(); ++k)
        if (eng::Component* b = m_FogCtrlList[k].Get()) game::StageActorLink::BuildingSetStPos(*b, int(k));
    // Following starts over through m_IsStartSkipBegan at the next ProcTouch of a running game.
    m_IsInputAgree = false;
}

void MainGameTestObjOpe::ProcDataDestroy() {
    if (m_ActiveNextStageRoutine) StopRoutine(m_ActiveNextStageRoutine);
    DestroySetObjects();
    for (auto& h : m_StageList)
        if (eng::GameObject* f = h.Get()) eng::GameObject::Destroy(f);
    m_StageList.clear();
    // The goal and its pins are children of the second floor and go with it, so their handles are
    // just cleared.
    m_Goal.Reset();
    m_PinParentCtrl.Reset();
    // The camera was given the player as its target at the build, so it is released before the
    // player is destroyed.
    if (GameCameraController* c = MainGameTestStaticInfo::GetCameraCtrl()) c->StopCameraMoveTarget();
    if (eng::GameObject* p = m_Player.Get()) eng::GameObject::Destroy(p);
    m_Player.Reset();
    m_PlayerCtrl.Reset();
}

// Ends just the routine; the created objects are the business of ProcDataDestroy, which has to be
// called before.
void MainGameTestObjOpe::OnDestroy() {
    if (m_ActiveNextStageRoutine) StopRoutine(m_ActiveNextStageRoutine);
}

void MainGameTestObjOpe::SetGameOver() {
    for (auto& h : m_EnemyList)
        if (GameEnemyCtrl* e = h.Get()) e->DisableFitUI();
    for (auto& h : m_SetObjList)
        if (eng::GameObject* go = h.Get()) game::StageActorLink::FoodFitUIEnable(*go);
    const int n = int(m_FogCtrlList.size());
    for (int i = 0; i < n; ++i)
        if (eng::Component* b = m_FogCtrlList[std::size_t(i)].Get())
            game::StageActorLink::BuildingRenderQueue(*b, 2999 + n - i);
    if (eng::GameObject* buils = BackdropParent())
        buils->GetTransform().SetPosition(buils->GetTransform().GetPosition() - eng::Vec3{0, 0, 1000});
}

// ---------------------------------------------------------------- floors

void MainGameTestObjOpe::ActiveNextStage() {
    // The routine belongs to this builder, so a reset or the next stage's
    // teardown ends it instead of leaving it walking a cleared mob list.
    if (m_ActiveNextStageRoutine) StopRoutine(m_ActiveNextStageRoutine);
    m_ActiveNextStageRoutine = StartRoutine(ActiveNextStageProc());
}

eng::Routine MainGameTestObjOpe::ActiveNextStageProc() {
    // Fixed before the first wait, so a SetMoveNextStage in the meantime does not change which
    // floor's mobs are reset. From the last floor there is no next one: the routine ends after a
    // frame and does not wrap round.
    const int next = m_NowStageNo + 1;
    if (next < 0 || std::size_t(next) >= m_StageList.size()) {
        co_await eng::NextFrame();
        co_return;
    }
    if (eng::GameObject* f = m_StageList[std::size_t(next)].Get()) f->SetActive(true);
    co_await eng::NextFrame();
    // A snapshot of handles: a mob destroyed meanwhile reads as empty and is skipped.
    const std::vector<eng::Handle<GameEnemyCtrl>> mobs = m_EnemyList;
    for (const auto& h : mobs) {
        GameEnemyCtrl* e = h.Get();
        if (!e || e->GetStageNo() != next) continue;
        e->ProcReset();
        // One mob a frame spreads the cost of the resets; IsActivatingNextStage stays true until
        // the last one is done.
        co_await eng::NextFrame();
    }
}

// Hides the floor that was left and makes the next one current, wrapping from the last to the
// first. It does not switch the new floor on, so ActiveNextStage has to have done that.
void MainGameTestObjOpe::SetMoveNextStage() {
    if (eng::GameObject* cur = CurrentFloor()) cur->SetActive(false);
    m_NowStageNo = m_StageList.empty() ? 0 : (m_NowStageNo + 1) % int(m_StageList.size());
    if (eng::GameObject* buils = BackdropParent())
        if (eng::GameObject* f = CurrentFloor())
            buils->GetTransform().SetPosition(buils->GetTransform().GetPosition() +
                                              eng::Vec3{0, f->GetTransform().GetPosition().y, 0});
}

// Clears the stretch just ahead of the player by pushing things further along z. Walls and the
// slope stay unless their templates carry one of the two tags.
void MainGameTestObjOpe::SetSlopeFallFoodMove() {
    eng::GameObject* player = m_Player.Get();
    if (!player) return;
    const float pz = player->GetTransform().GetPosition().z;
    for (auto& h : m_SetObjList) {
        eng::GameObject* go = h.Get();
        if (!go || !(go->CompareTag("Child") || go->CompareTag("Check"))) continue;
        const float z = go->GetTransform().GetPosition().z;
        // Both bounds are exclusive. With the player at z = 230, food at 240 moves to 260, while
        // food at 250 stays.
        if (z > pz && z < pz + 20) go->GetTransform().SetPosition(go->GetTransform().GetPosition() + eng::Vec3{0, 0, 20});
    }
    for (auto& h : m_EnemyList) {
        GameEnemyCtrl* e = h.Get();
        if (!e) continue;
        eng::Transform& t = e->GetTransform();
        const float z = t.GetPosition().z;
        // Mobs are cleared over a longer stretch but moved less: with the player at 230, a mob at
        // 260 goes to 278 and one at 235 to 253.
        if (z > pz && z < pz + 40) t.SetPosition(t.GetPosition() + eng::Vec3{0, 0, 18});
    }
}

eng::GameObject* MainGameTestObjOpe::GetNextStage(int no) const {
    return no >= 0 && std::size_t(no) < m_StageList.size() ? m_StageList[std::size_t(no)].Get() : nullptr;
}

int MainGameTestObjOpe::GetBreakPinNum() const {
    GamePinAllCtrl* all = m_PinParentCtrl.Get();
    return all ? all->GetBreakPinNum() : 0;
}

int MainGameTestObjOpe::CountDownPins() const {
    const GamePinAllCtrl* all = m_PinParentCtrl.Get();
    eng::GameObject* lane = all ? eng::GameObject::ChildAt(Builder, m_Goal.Get(), "Floor1") : nullptr;
    if (!lane) return 0;
    const eng::Transform& t = lane->GetTransform();
    // The lane's centre plus half its world height is its top surface, the level the pins are
    // compared with. A centre at y = -45 and a height of 1 give -44.5.
    return all->CountDownPins(t.GetPosition().y + 0.5f * t.GetLossyScale().y);
}

void MainGameTestObjOpe::SetPinLock() {
    if (GamePinAllCtrl* all = m_PinParentCtrl.Get()) all->SetPinLock();
}

// Lists live objects from the builder's own lists and the player. The goal and its pins are not
// listed separately, since they hang under the second floor.
std::vector<eng::GameObject*> MainGameTestObjOpe::CreatedObjects() const {
    std::vector<eng::GameObject*> out;
    for (const auto& h : m_SetObjList)
        if (eng::GameObject* go = h.Get()) out.push_back(go);
    for (const auto& h : m_EnemyList)
        if (GameEnemyCtrl* e = h.Get()) out.push_back(&e->GetGameObject());
    for (const auto& h : m_StageList)
        if (eng::GameObject* go = h.Get()) out.push_back(go);
    if (eng::GameObject* p = m_Player.Get()) out.push_back(p);
    return out;
}

} // namespace game
