/*
 * Drives a stage scene through its loop: load and build, title, run, ending, and the change to the
 * next stage. StartProc does the one-time setup, waits out the title, starts the first run and
 * then stays in OpeProc, which feeds touch and end checks to the stage builder while m_IsGame is
 * true. An ending closes that gate and puts up an overlay; SetEnd leaves the overlay, and
 * ProcNextStageStart has the builder replaced behind a transition before it starts another run.
 * Waiting routines are kept in step by shared flags and by m_StageSerial, which goes up with each
 * run so that late routines can tell their stage is over. The builder is looked up afresh after
 * waits, since a rebuild destroys it and makes a new one.
 */
#include "game/stage/MainGameTestOpe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/EventLog.h"
#include "game/camera/GameCameraController.h"
#include "game/data/GD_EnemySetList.h"
#include "game/data/GD_FoodSetList.h"
#include "game/data/GD_GoalSetList.h"
#include "game/data/SoundIds.h"
#include "game/data/SheetAssetLoaders.h"
#include "game/app/ZeltSys.h"
#include "engine/assets/Resources.h"
#include "game/stage/GameStageProgressCtrl.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "game/stage/StageActorLink.h"
#include "game/stage/StageShell.h"

namespace game {

namespace {

const char* const OverlaySceneName = "MenuTitle_OverRay";
// Indexed by PinGradeIndex, so the order and the seven entries must match its results 0 to 6.
const char* const GradeNames[] = {"GOOD", "NICE", "GREAT", "MARVELOUS", "EXCELLENT", "AWESOME", "PERFECT"};
// The run's music fades out under the clear overlay's jingle over this long
// (a lost run's fades over the wait before its overlay), and the title's music
// follows the jingle after TitleMusicDelay.
constexpr float ClearMusicFadeSeconds = 0.6f;
constexpr float TitleMusicDelay = 1.1f;
// The pin count ticks at most this often while it climbs.
constexpr float CountTickSeconds = 0.05f;

// Who the HUD's look-ups name when an object is missing.
constexpr std::string_view Hud = "stage HUD";

// Returns null both when the object is missing and when it lacks the component, so callers check
// the result. The second case is logged here with the object's full path.
template <class T> T* ComponentAt(eng::GameObject* root, std::string_view path) {
    eng::GameObject* go = eng::GameObject::ChildAt(Hud, root, path);
    if (!go) return nullptr;
    T* c = go->GetComponent<T>();
    if (!c) eng::Log::Error("stage HUD: \"", go->GetPath(), "\" has no ", T::StaticType().Name());
    return c;
}

// Accepts null, which lets the HUD calls below run with objects the scene does not have.
void SetActive(eng::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Routines that pass simple values by parameter must be member functions
// (see the routine notes in docs/ARCHITECTURE.md); these helpers keep the
// frame waits readable.
eng::GameObject* SceneRoot(const eng::GameObject& self, std::string_view name) {
    // Looks through the scene's root objects alone and takes the first whose name matches exactly;
    // a nested object of that name is not found.
    eng::Scene* scene = self.GetScene();
    if (!scene) return nullptr;
    for (eng::GameObject* root : scene->GetRootGameObjects())
        if (root->GetName() == name) return root;
    return nullptr;
}

bool TablesReady() { return GD_FoodSetList::IsLoaded() && GD_EnemySetList::IsLoaded() && GD_GoalSetList::IsLoaded(); }

// Loads a pattern table in this frame (nothing else is loading it).
template <class Table, class Asset> void LoadTableNow() {
    // A table that is already loaded is left as it is. Setup runs only once the asset is in hand,
    // so a failed load adds nothing and ResourceLoad goes on to its waiting path.
    if (Table::IsLoaded()) return;
    RegisterSheetAssetLoaders();
    if (auto asset = eng::Resources::Load<Asset>(Table::DataPath)) {
        Table::Setup();
        Table::AddMasterDatas(*asset);
    }
}

} // namespace

// SetTransition is given "ProcNextStage" and "ProcAllResetCoroutine" as strings, so the names
// registered here must stay equal to the ones passed there.
void MainGameTestOpe::Describe(eng::TypeBuilder<MainGameTestOpe>& t) {
    t.RoutineNamed("ProcEnd", &MainGameTestOpe::ProcEnd)
        .RoutineNamed("ProcNextStage", &MainGameTestOpe::ProcNextStage)
        .RoutineNamed("ProcAllResetCoroutine", &MainGameTestOpe::ProcAllResetCoroutine)
        .Message("SetEnd", &MainGameTestOpe::SetEnd)
        .Message("OnResultEnd", &MainGameTestOpe::OnResultEnd)
        .Message("SetAllReset", &MainGameTestOpe::SetAllReset)
        .Message("SetGameClear", &MainGameTestOpe::SetGameClear)
        .Message("SetReturnScene", &MainGameTestOpe::SetReturnScene)
        .Message("OnValueChanged_RotateX", &MainGameTestOpe::OnValueChanged_RotateX)
        .Message("DebugSetDebugButtonChange", &MainGameTestOpe::DebugSetDebugButtonChange)
        .Message("DebugSetEnd", &MainGameTestOpe::DebugSetEnd)
        .Message("DebugChangeIsAreaCheckDisp", &MainGameTestOpe::DebugChangeIsAreaCheckDisp)
        .Message("DebugChangeThrowProc", &MainGameTestOpe::DebugChangeThrowProc);
}

// ---------------------------------------------------------------- texts

std::string MainGameTestOpe::StageNoText(int stageNo) {
    char buf[8];
    // The clamp keeps the text at two digits and inside the buffer: 7 gives "07", 120 gives "99"
    // and -3 gives "00".
    std::snprintf(buf, sizeof buf, "%02d", std::clamp(stageNo, 0, 99));
    return buf;
}

std::string MainGameTestOpe::PinCountText(int n) {
    char buf[16];
    // The count is padded to three places, so the text keeps its length while the number climbs: 7
    // gives "  7 / 100", and 100 gives "100 / 100".
    std::snprintf(buf, sizeof buf, "%3d / 100", n);
    return buf;
}

// Tested from the top down, so the first threshold reached wins: 10 gives 0, 11 gives 1, 80 gives
// 4, 81 gives 5. The result indexes both GradeNames and FitEffTextColors, so a new grade needs an
// entry in each.
int MainGameTestOpe::PinGradeIndex(int n) {
    if (n >= 100) return 6;
    if (n >= 81) return 5;
    if (n >= 61) return 4;
    if (n >= 41) return 3;
    if (n >= 21) return 2;
    if (n >= 11) return 1;
    return 0;
}

// ---------------------------------------------------------------- start

void MainGameTestOpe::Start() { StartRoutine(StartProc()); }

void MainGameTestOpe::OnDestroy() {
    // The time scale is global and is 0 while the result is up. Without this, destroying the
    // operator at that moment would leave the game paused.
    if (m_IsResultShown) eng::Time::SetTimeScale(m_TimeScaleBeforeResult);
    // The scene controller replaces its operator when it is initialised again:
    // the stage this operator built goes with it, or the next one would be
    // built beside it.
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get(); builder && !builder->IsDestroyMarked()) {
        // The builder must clear its stage data before it is destroyed itself, the same order
        // ProcNextStage follows.
        builder->ProcDataDestroy();
        eng::GameObject::Destroy(builder);
    }
    // Cleared only if it still points here, so a newer operator that has already registered itself
    // is kept.
    if (MainGameTestStaticInfo::GetOperator() == this) MainGameTestStaticInfo::SetOperator(nullptr);
    game::StageActorLink::Uninstall(this);
}

eng::Text* MainGameTestOpe::TextAt(TextNo no) const {
    // Null when the list is not filled yet or the text was not found at startup; callers test the
    // pointer before use.
    return std::size_t(no) < m_Texts.size() ? m_Texts[std::size_t(no)].Get() : nullptr;
}
eng::GameObject* MainGameTestOpe::GoAt(GoNo no) const {
    return std::size_t(no) < m_Gos.size() ? m_Gos[std::size_t(no)].Get() : nullptr;
}
void MainGameTestOpe::SetGoActive(GoNo no, bool active) const { SetActive(GoAt(no), active); }
void MainGameTestOpe::SetImageEnabled(ImageNo no, bool enabled) const {
    if (std::size_t(no) < m_Images.size())
        if (eng::Image* img = m_Images[std::size_t(no)].Get()) img->SetEnabled(enabled);
}

// Setup runs once per operator. Later stages do not come back here: ProcNextStageStart starts them
// as separate routines, while the OpeProc loop begun at the end goes on serving them.
eng::Routine MainGameTestOpe::StartProc() {
    m_AppCanvas = &GetGameObject();
    m_Root = SceneRoot(GetGameObject(), "Root");
    if (!m_Root) eng::Log::Error("MainGameTestOpe: the scene has no root \"Root\"");
    eng::Camera* stageCamera = ComponentAt<eng::Camera>(m_Root.Get(), "FrontRoot/StageCamera");
    if (stageCamera) {
        // The camera's own colour is kept and black shown in its place until ResourceLoad has
        // built the stage; it is put back after that wait.
        m_StageCameraBackground = stageCamera->m_BackgroundColor;
        stageCamera->m_BackgroundColor = eng::Color::Black();
    }

    // The title overlay scene, beside this one.
    if (eng::SceneManager::Exists(OverlaySceneName)) {
        if (!eng::SceneManager::GetSceneByName(OverlaySceneName)) {
            auto op = eng::SceneManager::LoadSceneAsync(OverlaySceneName, eng::LoadSceneMode::Additive);
            // op stays in the routine's frame through the wait, which keeps the raw pointer held
            // by the lambda valid.
            eng::SceneOperation* raw = op.get();
            co_await eng::WaitUntil([raw] { return raw->IsDone(); });
        }
        if (eng::GameObject* canvas = game::stageshell::GetRootCanvas(OverlaySceneName, "AppCanvas", true))
            canvas->SendMessage("SetReturnScene", GetGameObject().GetHandle(), false);
    } else {
        eng::Log::Error("MainGameTestOpe: scene \"", OverlaySceneName, "\" is not available; a tap starts the run");
    }

    if (eng::GameObject* bgRoot = SceneRoot(GetGameObject(), "BGRoot")) {
        bgRoot->SetActive(true);
        if (eng::GameObject* black = eng::GameObject::ChildAt(Hud, bgRoot, "BGCameraCanvas/Image_BlackBack")) {
            m_BlackBG = black;
            if (auto* img = black->GetComponent<eng::Image>()) img->SetColor(game::stageshell::MaskColor());
            black->SetActive(false);
        }
    } else {
        eng::Log::Error("MainGameTestOpe: the scene has no root \"BGRoot\"");
    }

    eng::GameObject* canvas = m_AppCanvas.Get();
    m_ClearObj = eng::GameObject::ChildAt(Hud, canvas, "Button_End");
    // The position in this list is the TextNo value, because TextAt uses the enum as an index. A
    // failed look-up still adds a null entry, so the texts after it do not shift.
    static const char* const textPaths[int(TextNo::Max)] = {
        "Image_Time_BG/Text", "Text_Start", "Text_Tutorial", "Button_End/Text_Title", "Button_End/Button/Text",
        "Debug/Proc/Button_ChangeThrowProc/Text", "PinText/Text_Pin", "GradeText/Text", "Button_End/Text_Title_Num",
        "Button_End/Text_Title_Grade", "Button_End/Text_Reason"};
    m_Texts.clear();
    for (const char* path : textPaths) m_Texts.emplace_back(ComponentAt<eng::Text>(canvas, path));
    if (eng::Text* t = TextAt(TextNo::Time)) t->SetText("1 : 00");
    if (eng::Text* t = TextAt(TextNo::Start)) t->SetText("Start");

    m_Images.clear();
    // The order must follow ImageNo in the same way. The last entry is the image on Button_End
    // itself, null if that object is missing.
    m_Images.emplace_back(ComponentAt<eng::Image>(canvas, "Image_Start"));
    m_Images.emplace_back(ComponentAt<eng::Image>(canvas, "Button_End/Image_Clear"));
    m_Images.emplace_back(ComponentAt<eng::Image>(canvas, "Button_End/Image_GameOver"));
    m_Images.emplace_back(ComponentAt<eng::Image>(canvas, "Button_End/Image_Finish"));
    m_Images.emplace_back(m_ClearObj ? m_ClearObj->GetComponent<eng::Image>() : nullptr);
    for (ImageNo no : {ImageNo::Clear, ImageNo::GameOver, ImageNo::Finish}) {
        // The components are switched off but their objects switched on, so SetImageEnabled alone
        // is enough to show one of them later.
        SetImageEnabled(no, false);
        if (eng::Image* img = m_Images[std::size_t(no)].Get()) img->GetGameObject().SetActive(true);
    }
    SetImageEnabled(ImageNo::BlackBG, false);

    m_Gos.clear();
    // The order must follow GoNo, which GoAt uses as the index.
    for (const char* path : {"Button_StageAllReset", "Button_End/Button", "PinText", "GradeText", "StageProgress"})
        m_Gos.emplace_back(eng::GameObject::ChildAt(Hud, canvas, path));
    for (GoNo no : {GoNo::ResetBtn, GoNo::PinText, GoNo::ClearGradeText, GoNo::StageProgress}) SetGoActive(no, false);
    if (eng::GameObject* bar = GoAt(GoNo::StageProgress))
        if (!bar->GetComponent<GameStageProgressCtrl>()) bar->AddComponent<GameStageProgressCtrl>();
    SetClearAndGameOverUI(false);

    // The builder exists, and this operator is registered and installed, before ResourceLoad below
    // starts building the stage.
    CreateObjOperator();
    MainGameTestStaticInfo::Setup();
    MainGameTestStaticInfo::SetOperator(this);
    game::StageActorLink::Install(this);

    if (stageCamera) m_CameraCtrl = stageCamera->GetGameObject().GetComponent<GameCameraController>();
    if (eng::GameObject* sliderGo = eng::GameObject::ChildAt(Hud, canvas, "Slider_CameraRot")) {
        m_CameraRotMoveSlider = sliderGo->GetComponent<eng::Slider>();
        sliderGo->SetActive(true);
        CameraRotSliderChange();
        sliderGo->SetActive(false);
    }
    if (canvas)
        if (eng::Transform* dbg = canvas->GetTransform().Find("Debug")) dbg->GetGameObject().SetActive(false);

    co_await ResourceLoad();
    // The pointer was taken before several waits, so here it just tells that a camera was found;
    // the camera itself is looked up again before it is written to.
    if (stageCamera && m_Root) {
        if (eng::Camera* cam = ComponentAt<eng::Camera>(m_Root.Get(), "FrontRoot/StageCamera"))
            cam->m_BackgroundColor = m_StageCameraBackground;
    }
    co_await TitleWait();
    co_await IsGameStart(true);
    // Does not return: the loop in OpeProc has no exit, so nothing placed after this would run.
    co_await OpeProc();
}

// The builder is a component on this same object, so destroying the component later leaves the
// operator in place. Used at startup and again in ProcNextStage, after the old builder is gone.
void MainGameTestOpe::CreateObjOperator() {
    MainGameTestObjOpe* builder = &GetGameObject().AddComponent<MainGameTestObjOpe>();
    m_ObjOperator = builder;
    builder->SetInfo(this);
}

// Gets the tables in one of three ways: they are ready, they are loaded in this frame when there
// is no app common, or the routine waits for them. The stage is then built and a frame passes
// before the caller goes on.
eng::Routine MainGameTestOpe::ResourceLoad() {
    // Started directly, the scene can come up before the shell's background
    // loads have filled the pattern tables: wait for them rather than build
    // from empty lists.
    if (!TablesReady() && !ZeltSys::GetAppCommon()) {
        // Started on its own, without the system root that loads the tables in
        // the background: load them here and now, so a headless run builds
        // its stage at the same frame however busy the machine is.
        LoadTableNow<GD_FoodSetList, GDM_FoodSetListData>();
        LoadTableNow<GD_EnemySetList, GDM_EnemySetListData>();
        LoadTableNow<GD_GoalSetList, GDM_GoalSetData>();
    }
    if (!TablesReady()) {
        eng::Log::Info("MainGameTestOpe: waiting for the pattern tables");
        GD_FoodSetList::Setup();
        GD_EnemySetList::Setup();
        GD_GoalSetList::Setup();
        if (!GD_FoodSetList::IsLoaded()) StartRoutine(GD_FoodSetList::Load());
        if (!GD_EnemySetList::IsLoaded()) StartRoutine(GD_EnemySetList::Load());
        if (!GD_GoalSetList::IsLoaded()) StartRoutine(GD_GoalSetList::Load());
        // Gives up after ten seconds of unscaled time, so a changed time scale cannot stretch the
        // wait. Building goes ahead after a timeout too, with whatever tables did load.
        double giveUp = eng::Time::UnscaledNow() + 10.0;
        co_await eng::WaitUntil([giveUp] { return TablesReady() || eng::Time::UnscaledNow() > giveUp; });
        if (!TablesReady()) eng::Log::Error("MainGameTestOpe: the pattern tables did not load; building what can be built");
    }
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) builder->ProcResourceLoad();
    game::EventLog::Write("stage_built", {{"stage", game::stageshell::GetStageNo()}});
    co_await eng::NextFrame();
}

// ---------------------------------------------------------------- title and run

eng::Routine MainGameTestOpe::TitleWait() {
    // ProcNextStageStart has cleared this flag before it comes here. After DebugSetEnd it is still
    // set, and is used up here at the cost of one frame.
    if (m_IsReturnSceneTransition) {
        m_IsReturnSceneTransition = false;
        co_await eng::NextFrame();
    }
    // Marks the title as active, which is what holds the wait below until SetReturnScene(false) or
    // the touch fallback clears it.
    SetReturnScene(true);
    game::stageshell::PlayMusic(game::SoundId::TitleMusic);
    // Only the Canvas component is switched off, not its object: that object carries this
    // operator.
    eng::Canvas* hud = m_AppCanvas ? m_AppCanvas->GetComponent<eng::Canvas>() : nullptr;
    if (hud) hud->SetEnabled(false);
    const bool hasOverlay = eng::SceneManager::GetSceneByName(OverlaySceneName) != nullptr;
    if (!hasOverlay) {
        // No overlay to leave: the first touch that begins leaves the title.
        co_await eng::WaitUntil([] { return eng::Input::TouchCount() > 0 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Began; });
        // Cleared directly instead of through SetReturnScene(false), so no start time is set here.
        // With m_RunStartTime negative, IsGameStart goes ahead without waiting.
        m_IsTitleSceneActive = false;
    }
    m_IsTitleWaiting = true;
    co_await eng::WaitUntil([this] { return !m_IsTitleSceneActive; });
    m_IsTitleWaiting = false;
    if (hud) hud->SetEnabled(true);
}

// Shows or hides the title by switching the overlay's root objects whose names contain "Canvas".
// Hiding it also fixes when the run starts.
void MainGameTestOpe::SetReturnScene(bool flag) {
    if (eng::Scene* scene = eng::SceneManager::GetSceneByName(OverlaySceneName))
        for (eng::GameObject* root : scene->GetRootGameObjects())
            if (root->GetName().find("Canvas") != std::string::npos) root->SetActive(flag);
    // The touch that leaves the title began at the start of this frame; the
    // run begins the title's hand-over later.
    if (!flag && m_IsTitleSceneActive)
        m_RunStartTime = eng::Time::Now() - eng::Time::DeltaTime() + StartTouchDelay;
    m_IsTitleSceneActive = flag;
    if (flag)
        if (eng::Component* title = MainGameTestStaticInfo::GetTitle())
            title->GetGameObject().SendMessage("SetUpdateInfo", {}, false);
}

// Opens a run: sets up the progress bar, waits for the start time, resets the ending flags and
// raises m_IsGame. It returns once the run is under way, not when it ends.
eng::Routine MainGameTestOpe::IsGameStart(bool /*isStartEff*/) {
    MainGameTestObjOpe* builder = m_ObjOperator.Get();
    eng::GameObject* goal = builder ? builder->GetGoal() : nullptr;
    if (eng::GameObject* bar = GoAt(GoNo::StageProgress)) {
        if (auto* progress = bar->GetComponent<GameStageProgressCtrl>(); progress && goal) {
            // The bar gets the goal's z and the far end of Goal1 as its marks. With the goal at 50
            // and a Goal1 scale of 12 they are 50 and 62; without Goal1 both are 50.
            float goalZ = goal->GetTransform().GetPosition().z;
            eng::Transform* goal1 = goal->GetTransform().Find("Goal1");
            progress->SetInfo(goalZ, goalZ + (goal1 ? goal1->GetLocalScale().z : 0.0f));
        }
        bar->SetActive(true);
    }
    // Not before the run's time: she waits at the start line, and the run
    // starts in the frame that reaches it.
    auto reached = [this] { return m_RunStartTime < 0 || eng::Time::Now() >= m_RunStartTime - 1e-9; };
    // Tested before waiting, so a time already reached starts the run in this same frame. The
    // small tolerance counts a frame that lands on the start time but falls just short of it
    // through rounding.
    if (!reached()) co_await eng::WaitUntil(reached);
    // Fetched again, since the builder may have gone during the wait.
    builder = m_ObjOperator.Get();
    m_IsStageEnded = false;
    m_FailReason.clear();
    // From here on, a GameOverText or TitleMusicAfterJingle still waiting from the stage before
    // sees a different serial and does nothing more.
    ++m_StageSerial;
    if (builder) builder->ProcGameStart(m_RunStartTime);
    // Reset only after the builder has been given the time. Negative means no start time is
    // pending, so an old one cannot carry over into a later run.
    m_RunStartTime = -1;
    m_IsGame = true;
    game::EventLog::Write("stage_start", {{"stage", game::stageshell::GetStageNo()}});
    // The touch reaches her from the run's first frame on, every frame, at
    // every rate: a drag begun then is not lost (at 30 fps two frames are
    // a whole drag) before the routing routine comes round.
    if (builder) builder->ProcTouch();
    game::stageshell::PlayMusic(game::SoundId::RunMusic);
    co_await eng::NextFrame();
    // m_IsGame is tested again because the run may have ended during the frame just waited.
    if (MainGameTestObjOpe* b = m_ObjOperator.Get(); b && m_IsGame) b->ProcTouch();
}

// One loop serves one stage after another. It idles while m_IsGame is false and asks for the
// builder each frame, as a rebuild puts a new one in its place.
eng::Routine MainGameTestOpe::OpeProc() {
    for (;;) {
        if (m_IsGame)
            if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) {
                builder->ProcTouch();
                builder->ProcCheckEnd();
            }
        co_await eng::NextFrame();
    }
}

eng::Routine MainGameTestOpe::Tutorial() {
    if (game::stageshell::IsPlayTutorial()) co_return;
    // The start time was fixed when the title closed, so it is moved back to make room for the
    // tutorial. A negative value means none is set and must stay negative.
    if (m_RunStartTime >= 0) m_RunStartTime += TutorialRunDelay;
    // Cleared before the routine starts; a true left from an earlier stage would end the wait
    // below at once.
    m_IsTutorialProcEnd = false;
    StartRoutine(TutorialCameraProc());
    co_await eng::WaitUntil([this] { return m_IsTutorialProcEnd; });
}

eng::Routine MainGameTestOpe::TutorialCameraProc() {
    co_await eng::WaitSeconds(0.1f);
    for (int i = 0; i < 3; ++i) co_await eng::NextFrame();
    m_IsTutorialProcEnd = true;
}

// ---------------------------------------------------------------- endings

void MainGameTestOpe::SetGameClear() {
    // A clear may arrive twice (the goal's end and a roll off its side); one
    // ending per stage keeps the stage counter from skipping a number.
    if (m_IsStageEnded) return;
    // Closes the stage to a second ending until IsGameStart opens it again. m_IsEndWait lets
    // SetEnd through, and m_IsReturnSceneTransition sends the next stage by way of the title.
    m_IsStageEnded = true;
    m_IsGame = false;
    m_IsEndWait = true;
    m_IsReturnSceneTransition = true;
    m_IsGameClear = true;
    SetClearAndGameOverUI(false);
    // Brings back only Button_End; the black backdrop stays hidden on a clear, while GameOverText
    // shows both.
    SetActive(m_ClearObj.Get(), true);
    // Written before ClearText starts, because that routine advances the stage number.
    game::EventLog::Write("clear", {{"stage", game::stageshell::GetStageNo()}});
    StartRoutine(ClearText());
}

void MainGameTestOpe::SetGameOver_WaitTime(float waitTime) {
    // Unlike a clear, a fail also needs a running game, so one arriving during the title or a
    // rebuild is ignored.
    if (!m_IsGame || m_IsStageEnded) return;
    m_IsStageEnded = true;
    m_IsGame = false;
    m_IsEndWait = true;
    m_IsGameOver = true;
    m_IsReturnSceneTransition = true;
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) builder->SetGameOver();
    game::EventLog::Write("fail", {{"stage", game::stageshell::GetStageNo()}});
    game::stageshell::FadeOutMusic(waitTime);
    StartRoutine(GameOverText(waitTime));
}

void MainGameTestOpe::SetClearAndGameOverUI(bool flag) {
    SetActive(m_ClearObj.Get(), flag);
    SetActive(m_BlackBG.Get(), flag);
}

// Leaves the end overlay once per ending, as m_IsEndWait is dropped on the way. A clear whose
// result screen opens stops here until OnResultEnd; otherwise the next stage begins at once, which
// after a fail is the same stage number again.
void MainGameTestOpe::SetEnd() {
    if (!m_IsEndWait) return;
    SetClearAndGameOverUI(false);
    m_IsEndWait = false;
    // The score is read now, while the builder that holds the pin count still exists: 45 pins give
    // 45 times ScorePerPin.
    if (m_IsGameClear && game::stageshell::OpenResult(GetBreakPinNum() * ScorePerPin, GetGameObject())) {
        m_IsResultShown = true;
        // The stage pauses behind its result (the screen runs on real time):
        // nothing of it moves, draws a random number or steps physics there,
        // so the next stage plays as it would have without the screen.
        m_TimeScaleBeforeResult = eng::Time::GetTimeScale();
        eng::Time::SetTimeScale(0);
        // The title's music under the result screen, on into the title that follows it.
        game::stageshell::PlayMusic(game::SoundId::TitleMusic);
        for (GoNo no : {GoNo::PinText, GoNo::ClearGradeText, GoNo::StageProgress}) SetGoActive(no, false);
        return;
    }
    if (m_IsGameClear) eng::Log::Warn("MainGameTestOpe: the result screen is not loaded; on to the next stage without it");
    // Raised for the length of the call: SetNextStage and SetAllReset return at once when it is
    // false, and both lower it again themselves.
    m_IsGame = true;
    if (m_IsGameClear || m_IsGameOver) SetNextStage();
    else SetAllReset(false);
    if (eng::Text* t = TextAt(TextNo::Time)) t->SetText("0 : 00");
}

void MainGameTestOpe::OnResultEnd() {
    if (!m_IsResultShown) return;
    m_IsResultShown = false;
    // Time must run again before the next stage is asked for, as the rebuild and the run after it
    // depend on it.
    eng::Time::SetTimeScale(m_TimeScaleBeforeResult);
    // The result screen is not closed here but in ProcNextStage, so it stays up until the rebuild
    // begins.
    m_IsResultToClose = true;
    m_IsGame = true;
    SetNextStage();
}

void MainGameTestOpe::SetNextStage() {
    // Lowering m_IsGame just below makes a second request in the same change-over a no-op.
    if (!m_IsGame) return;
    m_IsGameOver = false;
    m_IsGame = false;
    m_IsGameClear = false;
    SetClearAndGameOverUI(false);
    for (GoNo no : {GoNo::PinText, GoNo::ClearGradeText, GoNo::StageProgress}) SetGoActive(no, false);
    StartRoutine(ProcNextStageStart());
}

eng::Routine MainGameTestOpe::ProcNextStageStart() {
    m_IsRebuilding = true;
    // A request made while another transition runs is refused, and the run
    // would then start on a stage never rebuilt: wait for the other one, and
    // rebuild uncovered if the rebuild still did not start.
    co_await eng::WaitUntil([] { return game::stageshell::IsTransitionEnd(); });
    // The counter shows whether the rebuild began even when SetTransition returns false. Going
    // from 3 to 4 means it is already running, and running it again would build twice; staying at
    // 3 means it has to be run from here.
    const int startsBefore = m_ProcNextStageStarts;
    // Accepted, the transition runs the rebuild once the screen is covered;
    // without a transition layer it has started it already.
    if (!game::stageshell::SetTransition(0.4f, *this, "ProcNextStage") && m_ProcNextStageStarts == startsBefore) {
        eng::Log::Warn("MainGameTestOpe: the transition did not start the rebuild; rebuilding without the cover");
        co_await ProcNextStage();
    }
    // Two waits, because the rebuild ends while the screen may still be covered; the title or the
    // run waits until the transition is over as well.
    co_await eng::WaitUntil([this] { return !m_IsRebuilding; });
    co_await eng::WaitUntil([] { return game::stageshell::IsTransitionEnd(); });
    if (m_IsReturnSceneTransition) {
        m_IsReturnSceneTransition = false;
        co_await TitleWait();
    }
    // Must come between the title, which sets the start time, and IsGameStart, which reads it: the
    // tutorial's delay is added to that time.
    co_await Tutorial();
    co_await IsGameStart(true);
}

// Takes the old stage down in steps with a frame between them: reset, clear the stage data,
// destroy the builder, then create and load a new one. The builder is fetched anew at each step
// because it may be gone after a wait.
eng::Routine MainGameTestOpe::ProcNextStage() {
    ++m_ProcNextStageStarts;
    m_IsRebuilding = true;
    if (m_IsResultToClose) {
        m_IsResultToClose = false;
        game::stageshell::CloseResult();
    }
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) {
        builder->SetAllReset();
        co_await eng::NextFrame();
    }
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) {
        builder->ProcDataDestroy();
        co_await eng::NextFrame();
    }
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) {
        eng::GameObject::Destroy(builder);
        // Emptied at once, so calls arriving before CreateObjOperator find no builder instead of
        // one marked for destruction.
        m_ObjOperator.Reset();
        co_await eng::NextFrame();
    }
    CreateObjOperator();
    co_await eng::NextFrame();
    co_await ResourceLoad();
    // Releases ProcNextStageStart, and must stay after ResourceLoad so that no run starts on a
    // half-built stage.
    m_IsRebuilding = false;
}

// Restarts on the existing builder, without the rebuild SetNextStage leads to. With isTitle the
// reset runs under a transition and returns to the title; otherwise the settings are reset in
// place and the run restarts directly.
void MainGameTestOpe::SetAllReset(bool isTitle) {
    if (!m_IsGame) return;
    m_IsGameOver = false;
    m_IsGame = false;
    if (isTitle) {
        // The same start count check as in ProcNextStageStart, so a reset that SetTransition has
        // already begun is not started a second time.
        const int startsBefore = m_ProcAllResetStarts;
        if (!game::stageshell::SetTransition(0.4f, *this, "ProcAllResetCoroutine") &&
            m_ProcAllResetStarts == startsBefore)
            StartRoutine(ProcAllResetCoroutine());
    } else {
        if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) builder->ResetSetting();
        ProcResetStart(false);
    }
}

eng::Routine MainGameTestOpe::ProcAllResetCoroutine() {
    ++m_ProcAllResetStarts;
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) builder->SetAllReset();
    co_await eng::NextFrame();
    // Starts a routine of its own, so this one ends a frame later and does not last as long as the
    // title does.
    ProcResetStart(true);
    co_await eng::NextFrame();
}

void MainGameTestOpe::ProcResetStart(bool isTitle) {
    SetClearAndGameOverUI(false);
    for (GoNo no : {GoNo::PinText, GoNo::ClearGradeText, GoNo::StageProgress}) SetGoActive(no, false);
    StartRoutine(ProcReset(isTitle));
}

eng::Routine MainGameTestOpe::ProcReset(bool isTitle) {
    if (isTitle) co_await TitleWait();
    co_await IsGameStart(true);
}

eng::Routine MainGameTestOpe::ProcEnd() {
    // Comes before the unload, while the overlay's canvases still exist to be hidden.
    SetReturnScene(false);
    if (eng::SceneManager::GetSceneByName(OverlaySceneName)) {
        auto op = eng::SceneManager::UnloadSceneAsync(OverlaySceneName);
        eng::SceneOperation* raw = op.get();
        co_await eng::WaitUntil([raw] { return raw->IsDone(); });
    }
}

// ---------------------------------------------------------------- outcome presentation

void MainGameTestOpe::SetPinCountUp(bool isSkip) {
    if (MainGameTestObjOpe* builder = m_ObjOperator.Get()) {
        // The pins are locked before they are counted. The number goes to the log as "down",
        // beside the final count, which comes separately from GetBreakPinNum.
        builder->SetPinLock();
        m_PinsDownAtLock = builder->CountDownPins();
    }
    SetGoActive(GoNo::PinText, true);
    SetGoActive(GoNo::StageProgress, false);
    StartRoutine(ProcPinCountUp(isSkip));
}

eng::Routine MainGameTestOpe::ProcPinCountUp(bool isSkip) {
    float t = isSkip ? 1.0f : 0.0f;
    int n = 0;
    // The count ticks as it climbs, at most every CountTickSeconds, and once more on its final number.
    int tickedN = 0;
    float tickedT = -1;
    for (;;) {
        // t grows by frame time and stops at 1, so the count takes one second whatever the total
        // is. With isSkip it begins at 1 and the first pass shows the final number.
        t = std::min(t + eng::Time::DeltaTime(), 1.0f);
        const int total = GetBreakPinNum();
        // The total is read again on each pass, so a total that changes during the count is
        // followed. Rounding up means that with a total of 45, half a second shows 23 (22.5
        // rounded up), and the end shows exactly 45.
        n = int(std::ceil(t * float(total)));
        if (eng::Text* text = TextAt(TextNo::Clear_Pin)) {
            text->SetText(PinCountText(n));
            text->SetColor(FitEffTextColors[std::size_t(PinGradeIndex(n))]);
        }
        // tickedT starts at -1 so the first change sounds at once. After that a tick needs a new
        // number and 0.05 seconds, except at the end, where a number not yet ticked sounds
        // regardless. A total of 0 makes no tick.
        if (n != tickedN && (t - tickedT >= CountTickSeconds || t >= 1.0f)) {
            game::stageshell::PlaySound(game::SoundId::CountTick);
            tickedN = n;
            tickedT = t;
        }
        if (t >= 1.0f) break;
        co_await eng::NextFrame();
    }
    game::EventLog::Write("pins", {{"count", n}, {"grade", GradeNames[PinGradeIndex(n)]}, {"down", m_PinsDownAtLock}});
    // A full hundred swells the count to 1.4 times its size and back, 0.3 seconds each way, then
    // starts the rainbow on the text's first child.
    if (GetBreakPinNum() == 100) {
        if (eng::GameObject* pinText = GoAt(GoNo::PinText)) {
            const eng::Vec3 s = pinText->GetTransform().GetLocalScale();
            eng::Tween::ScaleTo(*pinText, s * 1.4f, 0.3f, eng::Ease::EaseOutBack);
            co_await eng::WaitSeconds(0.3f);
            // The object is looked up again after the wait, since pinText may have been destroyed
            // by then.
            if (GoAt(GoNo::PinText)) eng::Tween::ScaleTo(*pinText, s, 0.3f, eng::Ease::Linear);
            co_await eng::WaitSeconds(0.3f);
        }
        if (eng::Text* text = TextAt(TextNo::Clear_Pin))
            if (eng::Transform* first = text->GetTransform().GetChild(0))
                game::StageActorLink::StartRainbow(first->GetGameObject(), 0.1f);
    }
    // Comes after the count and the perfect effect, so it runs about a second after the start, and
    // 0.6 seconds later still with 100 pins.
    if (!isSkip) game::StageActorLink::PlayerSetClearProc();
}

void MainGameTestOpe::SetClearGradeText(const std::string& text, int colIndex, bool /*isPerfect*/) {
    if (eng::Text* t = TextAt(TextNo::Clear_GradeText)) {
        t->SetText(text);
        // Clamped to the seven grade colours, so an index outside 0 to 6 takes the nearest one.
        t->SetColor(FitEffTextColors[std::size_t(std::clamp(colIndex, 0, 6))]);
    }
}

void MainGameTestOpe::SetClearGradeTextRainbow() {
    if (eng::Text* t = TextAt(TextNo::Clear_GradeText))
        if (eng::Transform* first = t->GetTransform().GetChild(0))
            game::StageActorLink::StartRainbow(first->GetGameObject(), 0.1f);
}

eng::GameObject* MainGameTestOpe::GetClearGradeText() const { return GoAt(GoNo::ClearGradeText); }

void MainGameTestOpe::SetEndedTexts(bool cleared) {
    // The newline after the number and the one before the grade make both texts two lines tall,
    // with the number on the first line and the grade on the second.
    if (eng::Text* t = TextAt(TextNo::Clear_LevelNum)) t->SetText(StageNoText(game::stageshell::GetStageNo()) + "\n");
    if (eng::Text* t = TextAt(TextNo::Clear_TitleGrade)) t->SetText(cleared ? "\nCOMPLETE!" : "\nFAILED");
    if (eng::Text* t = TextAt(TextNo::Clear_Reason)) t->SetText(cleared ? std::string() : m_FailReason);
    // A fail turns the title texts grey and switches their shadows off. Both are set on each
    // ending, so a clear after a fail gets its white and its shadows back.
    const eng::Color colour = cleared ? eng::Color::White() : eng::Color{0.812f, 0.812f, 0.812f, 1.0f};
    for (TextNo no : {TextNo::Clear_Title, TextNo::Clear_LevelNum, TextNo::Clear_TitleGrade})
        if (eng::Text* t = TextAt(no)) {
            t->SetColor(colour);
            if (auto* shadow = t->GetGameObject().GetComponent<eng::Shadow>()) shadow->SetEnabled(cleared);
        }
}

eng::Routine MainGameTestOpe::ClearText() {
    // Must come before AddStageNo below, since the overlay shows the stage just cleared and reads
    // the current number.
    SetEndedTexts(true);
    game::stageshell::FadeOutMusic(ClearMusicFadeSeconds);
    game::stageshell::PlaySound(game::SoundId::Clear);
    game::stageshell::VibrateLarge();
    StartRoutine(TitleMusicAfterJingle(m_StageSerial));
    // The number advances here, before the rebuild, so ResourceLoad already builds under the new
    // one. GameOverText has no such step.
    game::stageshell::AddStageNo();
    for (ImageNo no : {ImageNo::BlackBG, ImageNo::Clear, ImageNo::Finish}) SetImageEnabled(no, false);
    SetGoActive(GoNo::ClearResetBtn, false);
    co_await eng::NextFrame();
    SetGoActive(GoNo::ClearResetBtn, true);
}

eng::Routine MainGameTestOpe::TitleMusicAfterJingle(int serial) {
    co_await eng::WaitSeconds(TitleMusicDelay);
    // Still on this stage's end overlay (the next title starts its music itself).
    if (serial == m_StageSerial && m_IsEndWait) game::stageshell::PlayMusic(game::SoundId::TitleMusic);
}

eng::Routine MainGameTestOpe::GameOverText(float waitTime) {
    // Taken before the wait, so that the stage that failed can be compared with the one current
    // afterwards.
    const int serial = m_StageSerial;
    if (waitTime > 0) co_await eng::WaitSeconds(waitTime);
    // A next stage asked for during the wait must not get this stage's overlay.
    if (serial != m_StageSerial || !m_IsEndWait || m_IsRebuilding) co_return;
    SetClearAndGameOverUI(true);
    SetEndedTexts(false);
    game::stageshell::PlaySound(game::SoundId::Failed);
    game::stageshell::VibrateLarge();
    StartRoutine(TitleMusicAfterJingle(serial));
    SetImageEnabled(ImageNo::BlackBG, true);
    SetGoActive(GoNo::ClearResetBtn, false);
    SetImageEnabled(ImageNo::Clear, false);
    SetImageEnabled(ImageNo::Finish, false);
    co_await eng::NextFrame();
    // Checked once more, since SetEnd may have closed the overlay during that frame; the button
    // must not come back then.
    if (serial != m_StageSerial || !m_IsEndWait) co_return;
    SetGoActive(GoNo::ClearResetBtn, true);
}

// ---------------------------------------------------------------- forwarders

void MainGameTestOpe::ActiveNextStage() {
    // The forwarders ask for the builder on each call. While a rebuild has none, commands do
    // nothing and the getters return null, zero or an empty list.
    if (MainGameTestObjOpe* b = m_ObjOperator.Get()) b->ActiveNextStage();
}
void MainGameTestOpe::SetMoveNextStage() {
    if (MainGameTestObjOpe* b = m_ObjOperator.Get()) b->SetMoveNextStage();
}
void MainGameTestOpe::SetSlopeFallFoodMove() {
    if (MainGameTestObjOpe* b = m_ObjOperator.Get()) b->SetSlopeFallFoodMove();
}
eng::GameObject* MainGameTestOpe::GetNextStage(int no) const {
    MainGameTestObjOpe* b = m_ObjOperator.Get();
    return b ? b->GetNextStage(no) : nullptr;
}
// Without a builder the count is 0, so a count-up then shows "  0 / 100" and finishes normally.
int MainGameTestOpe::GetBreakPinNum() const {
    MainGameTestObjOpe* b = m_ObjOperator.Get();
    return b ? b->GetBreakPinNum() : 0;
}
std::vector<std::shared_ptr<eng::Material>> MainGameTestOpe::GetEnemyMaterial() const {
    MainGameTestObjOpe* b = m_ObjOperator.Get();
    return b ? b->GetEnemyMaterial() : std::vector<std::shared_ptr<eng::Material>>{};
}
std::vector<std::shared_ptr<eng::Sprite>> MainGameTestOpe::GetFaceIconList() const {
    MainGameTestObjOpe* b = m_ObjOperator.Get();
    return b ? b->GetFaceIconResources() : std::vector<std::shared_ptr<eng::Sprite>>{};
}

// ---------------------------------------------------------------- debug

void MainGameTestOpe::CameraRotSliderChange() {
    GameCameraController* cam = m_CameraCtrl.Get();
    eng::Slider* slider = m_CameraRotMoveSlider.Get();
    if (!cam || !slider) return;
    // Set without raising the change event, so showing the camera's value does not write it back
    // to the camera through OnValueChanged_RotateX.
    slider->SetValueWithoutNotify(cam->GetRotXValue());
    if (auto* label = slider->GetGameObject().GetComponentInChildren<eng::Text>(true))
        label->SetText(std::to_string(int(std::lround(cam->m_RotX))));
}

void MainGameTestOpe::OnValueChanged_RotateX() {
    GameCameraController* cam = m_CameraCtrl.Get();
    eng::Slider* slider = m_CameraRotMoveSlider.Get();
    if (!cam || !slider) return;
    // The opposite direction to CameraRotSliderChange: the slider drives the camera. The label is
    // then read from the camera, rounded to a whole number, so it shows the angle actually held.
    cam->SetRotXValue(slider->GetValue());
    if (auto* label = slider->GetGameObject().GetComponentInChildren<eng::Text>(true))
        label->SetText(std::to_string(int(std::lround(cam->m_RotX))));
}

void MainGameTestOpe::DebugSetDebugButtonChange() {
    m_IsDebugProc = !m_IsDebugProc;
    if (m_AppCanvas)
        if (eng::Transform* proc = m_AppCanvas->GetTransform().Find("Debug/Proc")) proc->GetGameObject().SetActive(m_IsDebugProc);
}

void MainGameTestOpe::DebugSetEnd() {
    SetGoActive(GoNo::ResetBtn, false);
    m_IsDebugProc = false;
    if (m_AppCanvas)
        if (eng::Transform* proc = m_AppCanvas->GetTransform().Find("Debug/Proc")) proc->GetGameObject().SetActive(false);
    // Set before the reset so that TitleWait finds it and clears it.
    m_IsReturnSceneTransition = true;
    SetAllReset(true);
}

void MainGameTestOpe::DebugChangeThrowProc() {
    if (MainGameTestObjOpe* b = m_ObjOperator.Get()) b->DebugResetProcInput();
    // Cycles 0, 1, 2 and back to 0. The value indexes the three labels, whose printed numbers are
    // one higher, so the modulus and the label list must change together.
    m_DebugProcNo = (m_DebugProcNo + 1) % 3;
    static const char* const labels[] = {"\n\n1:Target Tap Throw Maker Set", "\n\n2:Auto Throw in Not Moving",
                                         "\n\n3:Always Auto Throw"};
    if (eng::Text* t = TextAt(TextNo::DebugThrowProcText)) t->SetText(labels[m_DebugProcNo]);
}

// Null for a few frames during ProcNextStage, between the old builder and the new one, so callers
// must check it.
MainGameTestObjOpe* MainGameTestOpe::GetObjOperator() const { return m_ObjOperator.Get(); }

} // namespace game
