/*
 * Keeps one replaceable link to the stage and answers with harmless defaults when none is
 * installed. Of those defaults, the request for a wind streak is the one that logs.
 */
#include "game/camera/CameraStageLink.h"

#include "game/app/MissingLink.h"

namespace game {

namespace {

CameraStageLink*& Installed() {
    static CameraStageLink* link = nullptr;
    return link;
}

} // namespace

CameraStageLink& CameraStageLink::Get() {
    // Lives for the rest of the process, so the returned reference stays valid with nothing
    // installed.
    static CameraStageLink fallback;
    CameraStageLink* link = Installed();
    return link ? *link : fallback;
}

void CameraStageLink::Set(CameraStageLink* link) { Installed() = link; }

eng::GameObject* CameraStageLink::GetPlayer() { return nullptr; }
eng::GameObject* CameraStageLink::GetAppCanvas() { return nullptr; }
void CameraStageLink::CameraRotChanged() {}

eng::GameObject* CameraStageLink::CreateWindStreak(eng::Transform&, float) {
    LogMissingLink("camera", "CreateWindStreak");
    return nullptr;
}

void CameraStageLink::RestartWindStreak(eng::GameObject&) {}
void CameraStageLink::StopWindStreak(eng::GameObject&) {}

} // namespace game
