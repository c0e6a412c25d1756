// Her fit point and body: the gauge over her head, her size and shape by fit
// (eased, with a bounce after eating) and the food that feeds her.
#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"
#include "game/app/EventLog.h"
#include "game/data/SoundIds.h"
#include "game/ui/CmnFloatText.h"

using namespace eng;

namespace game {

void GamePlayerCtrl::ShowFit(int fit) {
    if (m_FitPointText) m_FitPointText->SetText(std::to_string(fit));
}

void GamePlayerCtrl::ChangeFitScale() {
    ShowFit(m_FitPoint);
    ProcChangeFitScale(float(m_FitPoint));
}

void GamePlayerCtrl::SetFitPoint(int fit) {
    m_FitPoint = fit;
    ChangeFitScale();
}

void GamePlayerCtrl::ProcChangeFitScale(float fitP) {
    ChangeFitUIBack(fitP);
    SkinnedMeshRenderer* mesh = m_BodyMeshRenderer.Get();
    auto setBlend = [mesh](float w, bool onlyIfDifferent) {
        if (!mesh) return;
        if (onlyIfDifferent && mesh->GetBlendShapeWeight(0) == w) return;
        mesh->SetBlendShapeWeight(0, w);
    };
    Transform* body = m_BodyParts ? &m_BodyParts->GetTransform() : nullptr;
    if (fitP >= 15 && fitP <= 30) {
        setBlend((fitP - 15) / 25 * 100, false);
        if (body) body->SetLocalScale({1, 1, 1});
        // The target follows the band too, so no easing or bounce heads for a
        // size from another band, and the eating bounce starts from its beginning.
        m_TargetScale = {1, 1, 1};
        m_ScaleLerpTimer = 0;
    } else if (fitP > 30 && fitP <= 40) {
        setBlend((fitP - 15) / 25 * 100, false);
        m_TargetScale = Vec3::One() * (1 + (fitP - 30) / 10 * 0.3f);
        m_ScaleLerpTimer = 0;
    } else if (fitP > 40 && fitP <= 50) {
        setBlend(100, true);
        m_TargetScale = Vec3::One() * (1.3f + (fitP - 40) / 10 * 0.1f);
        m_ScaleLerpTimer = 0;
    } else if (fitP > 50) {
        setBlend(100, true);
        m_TargetScale = Vec3::One() * (1.4f + (fitP - 50) / 49 * 0.1f);
        m_ScaleLerpTimer = 0;
    } else if (fitP >= 8) {
        setBlend(0, true);
        m_TargetScale = {(fitP - 8) / 7 * 0.3f + 0.7f, 1, 1};
        m_ScaleLerpTimer = 0;
    } else {
        setBlend(0, true);
        m_TargetScale = {0.7f, 1, 1};
        if (body) body->SetLocalScale(Vec3{0.7f, 1, 1} * (fitP / 8 * 0.3f + 0.7f));
        m_ScaleLerpTimer = 0;
    }
}

void GamePlayerCtrl::ChangeFitUIBack(float fitP) {
    const int n = int(fitP) - 1;
    const int index = n > 49 ? 6 : n / 10 + 1;
    if (m_FitPointBack) m_FitPointBack->SetColor(Link().GetFitColor(index));
}

void GamePlayerCtrl::SetFitGaugeVisible(bool visible) {
    if (!m_FitPointText) return;
    if (Transform* parent = m_FitPointText->GetTransform().GetParent()) parent->GetGameObject().SetActive(visible);
}

void GamePlayerCtrl::EaseBodyScale(float dt) {
    if (!m_BodyParts) return;
    Transform& body = m_BodyParts->GetTransform();
    if (!m_IsFoodCheck) {
        if (m_ScaleLerpTimer < 0.1f) {
            m_ScaleLerpTimer += dt;
            body.SetLocalScale(Lerp(body.GetLocalScale(), m_TargetScale, Clamp01(m_ScaleLerpTimer / 0.1f)));
        }
        return;
    }
    m_FoodWaitTimer -= dt;
    if (m_FoodWaitTimer >= 0) return;
    if (m_ScaleLerpTimer >= 0.6f) return;
    m_ScaleLerpTimer += dt;
    if (m_ScaleLerpTimer >= 0.6f) {
        m_ScaleLerpTimer = 0.6f;
        m_IsFoodCheck = false;
    }
    const float t = m_ScaleLerpTimer;
    const Vec3 T = m_TargetScale;
    // Wider and flatter, then narrower and taller: the height moves against
    // the width (squash and stretch) so the bounce reads at a glance. Only
    // the height is added to the bounce's shape; width and depth are its own.
    auto A = [T](float d) { return T + Vec3{d, -0.75f * d, d}; };
    Vec3 s;
    if (t < 0.2f) s = Lerp(body.GetLocalScale(), A(0.2f), Clamp01(t / 0.2f));
    else if (t < 0.3f) s = Lerp(A(0.2f), A(-0.08f), Clamp01((t - 0.2f) / 0.1f));
    else if (t < 0.5f) s = Lerp(A(-0.08f), A(0.08f), Clamp01((t - 0.3f) / 0.2f));
    else s = Lerp(A(0.08f), T, Clamp01((t - 0.5f) / 0.1f));
    body.SetLocalScale(s);
}

void GamePlayerCtrl::ProcFoodGet(GameObject& other) {
    if (m_AnimId == AnimationTransitionId::isDead) return;
    Link().VibrateSmall();
    const int add = Link().EatFood(other);
    if (add < 0) return;
    m_IsFoodCheck = true;
    m_FoodWaitTimer = 0;
    const int before = m_FitPoint;
    m_FitPoint = std::min(m_FitPoint + add, FitMaxPoint);
    ChangeFitScale();
    EventLog::Write("eat", {{"fit", m_FitPoint}});
    Link().PlaySound(SoundId::Eat);
    // The fit gained pops over her; in a quick run of food the same text
    // pops again rather than a pile of them.
    if (m_FitPoint > before) {
        const std::string gained = "+" + std::to_string(m_FitPoint - before);
        CmnFloatText* last = m_EatFloat.Get();
        if (last && last->GetAge() < EatFloatJoinSeconds) last->Renew(gained);
        else m_EatFloat = &CmnFloatText::CreateOn(GetGameObject(), {-0.5f, 2.5f, 0}, gained, FitGainColour, 0.8f);
    }
}

} // namespace game
