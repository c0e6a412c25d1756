#include "game/actors/GamePinAllCtrl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GamePinCtrl.h"
#include "game/ui/CmnFloatText.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace game {

void GamePinAllCtrl::AddPinCtrl(GamePinCtrl& ctrl) { m_PinCtrlList.emplace_back(&ctrl); }

void GamePinAllCtrl::ShowPinFall(eng::Vec3 where) {
    if (m_FallingPins++ == 0) StartRoutine(ShowPinFalls());
    m_FallingAt = m_FallingAt + where;
}

// The pins that fall within a short while are shown as one burst and one
// number: a strike topples pins over many frames, and a pop a frame stacked
// a dozen overlapping numbers over the lane.
eng::Routine GamePinAllCtrl::ShowPinFalls() {
    co_await eng::WaitSeconds(PinFallGatherSeconds);
    const eng::Vec3 at = m_FallingAt * (1.0f / float(m_FallingPins));
    // The food's sparkle, larger: a bright burst that keeps the lane in view (confetti would fill it).
    if (eng::GameObject* fx = ActorStageLink::Get().CreateParticle(ParticleKind::Glitter, at + eng::Vec3{0, 0.5f, 0}))
        fx->GetTransform().SetLocalScale(fx->GetTransform().GetLocalScale() * 1.6f);
    CmnFloatText::Create(at + eng::Vec3{0, 1.6f, 0}, "+" + std::to_string(m_FallingPins), {1.0f, 0.85f, 0.25f, 1}, 1.1f);
    m_FallingPins = 0;
    m_FallingAt = {};
}

void GamePinAllCtrl::SetPinLock() {
    for (const eng::Handle<GamePinCtrl>& h : m_PinCtrlList)
        if (GamePinCtrl* p = h.Get()) p->SetIsLock(true);
}

int GamePinAllCtrl::CountDownPins(float laneTopY) const {
    int down = 0;
    for (const eng::Handle<GamePinCtrl>& h : m_PinCtrlList) {
        const GamePinCtrl* p = h.Get();
        if (!p) continue;
        const eng::Transform& t = p->GetTransform();
        const eng::Vec3 up = t.GetRotation() * eng::Vec3::Up();
        const eng::Vec3 at = t.GetPosition();
        if (up.y < 0.7071f || at.y < laneTopY - 0.3f || std::abs(at.x) > 2.5f) ++down;
    }
    return down;
}

} // namespace game
