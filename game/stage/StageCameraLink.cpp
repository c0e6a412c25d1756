/*
 * Answers the camera code's requests about the stage through a single CameraStageLink object. The
 * player and the operator are looked up again on each call, so no pointer to either is kept here.
 * Wind streaks are created on a holder and later restarted or stopped through the replay component
 * they carry.
 */
#include "game/stage/StageCameraLink.h"

#include "engine/core/GameObject.h"
#include "game/actors/GameParticleEndMoveAndRePlay.h"
#include "game/camera/CameraStageLink.h"
#include "game/stage/GameParticleGenerator.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"

namespace game {

namespace {

class StageLink final : public CameraStageLink {
public:
    eng::GameObject* GetPlayer() override { return MainGameTestStaticInfo::GetPlayer(); }
    eng::GameObject* GetAppCanvas() override {
        MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
        return ope ? ope->GetAppCanvasTransform() : nullptr;
    }
    void CameraRotChanged() override {
        if (MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator()) ope->CameraRotSliderChange();
    }
    eng::GameObject* CreateWindStreak(eng::Transform& holder, float delay) override {
        eng::GameObject* streak = GameParticleGenerator::Create(GameParticleGenerator::Wind_002, holder.GetPosition());
        if (!streak) return nullptr;
        streak->GetTransform().SetParent(&holder, true);
        GameParticleEndMoveAndRePlay* s = streak->GetComponent<GameParticleEndMoveAndRePlay>();
        // An effect that lacks the replay component gets one, because RestartWindStreak and
        // StopWindStreak find the streak through it and do nothing without it.
        if (!s) s = &streak->AddComponent<GameParticleEndMoveAndRePlay>();
        s->SetInfo(delay);
        return streak;
    }
    void RestartWindStreak(eng::GameObject& streak) override {
        if (auto* s = streak.GetComponent<GameParticleEndMoveAndRePlay>()) s->SetPlay();
    }
    void StopWindStreak(eng::GameObject& streak) override {
        if (auto* s = streak.GetComponent<GameParticleEndMoveAndRePlay>()) s->SetStop();
    }
};

} // namespace

void StageCameraLink::Install() {
    // Being static, the object outlives this call, so the registered pointer stays valid; a second
    // Install registers the same object.
    static StageLink link;
    CameraStageLink::Set(&link);
}

} // namespace game
