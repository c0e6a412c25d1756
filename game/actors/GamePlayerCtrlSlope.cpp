// The slope: the roll down it, the glass panes that raise her grade, the hole
// test, the drop through a hole and the landing on the next floor with its face icon.
#include "game/actors/GamePlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameSlopeInfo.h"
#include "game/app/EventLog.h"
#include "game/data/SoundIds.h"

using namespace eng;

namespace game {

namespace {

// The fixed descent of the roll: 24.08 degrees below the horizontal.
constexpr Vec3 RollDir{0, -0.40808207f, 0.9129453f};

} // namespace

// Carries her down a slope and onto the next floor. ProcSlopeArea starts the roll at the top
// trigger and marks its end at the second; between them StepRoll moves her and tests for holes
// through FallCheck, while UpdateRoll only turns the body. ProcFallFloor opens the floor under a
// hole, and ProcLanding closes it again, so the hole handle has to last until then. Glass panes
// raise m_MyFaceType on the way, and the landing shows it as a face icon.
float GamePlayerCtrl::FallAllowance(int fit) {
    // Added to HoleReach to give the radius within which a hole takes her. Fit 25 on a hole of
    // scale 0.8 gives -0.35 + 0.5 = 0.15, while fit 35 gives 0 and she rolls over it. From 50 on,
    // even the widest reach of 1 is cancelled.
    if (fit >= 50) return -1.0f;
    if (fit >= 40) return -0.7f;
    if (fit >= 30) return -0.5f;
    if (fit >= 20) return -0.35f;
    if (fit >= 8) return -0.2f;
    return 0.0f;
}

float GamePlayerCtrl::HoleReach(float s) {
    // The bounds are strict: a scale of exactly 1 gets 0.7, not 1. The smallest reach, 0.1, is
    // already cancelled by the allowance at fit 8.
    if (s > 1.0f) return 1.0f;
    if (s > 0.9f) return 0.7f;
    if (s > 0.75f) return 0.5f;
    if (s > 0.625f) return 0.35f;
    if (s > 0.5f) return 0.2f;
    return 0.1f;
}

void GamePlayerCtrl::ProcSlopeArea(Collider& other) {
    if (m_ActionProc == Roll) {
        // The action stays Roll after the end, so a repeated trigger arrives here again and must
        // change nothing.
        if (m_IsSlopeEnd) return;
        m_IsSlopeEnd = true;
        ZeroBodyPose();
        DestroyGoalEffect();
        ChangeAnim(AnimationTransitionId::isExtraRoll);
        // Rolling off the end earns the top grade, however many panes were broken.
        m_MyFaceType = FaceType::PERFECT;
        EventLog::Write("roll_off", {{"fit", m_FitPoint}});
        return;
    }
    // The top trigger starts a roll only from the run (or a duel on the edge).
    if (m_ActionProc != Run && m_ActionProc != Push) return;
    ChangeAnim(AnimationTransitionId::isSit);
    m_MyFaceType = FaceType::GOOD;
    m_ActionProc = Roll;
    // Starting spin in degrees a second, about one turn, to a random side.
    const float r = Random::Range(340.0f, 381.0f);
    const float sign = Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
    m_AddRollRot = {0, r * sign, 0};
    m_SlopeInPosX = 0;
    // UpdateRoll multiplies this by 60, so an unsteered spin gains 60 degrees a second every
    // second on the side it started.
    m_AcsselAddRot = sign;
    // Kept beyond the roll: ProcFallFloor reads the slope's number from it and ProcLanding
    // switches its collider back on.
    m_Slope = other.GetGameObject().GetParent();
    if (m_BodyParts2) {
        Transform& b2 = m_BodyParts2->GetTransform();
        b2.SetLocalPosition(b2.GetLocalPosition() + Vec3{-0.05f, 0, 1.45f});
        b2.SetLocalEulerAngles({-70, 0, 0});
    }
    DestroyGoalEffect();
    if (GameObject* fx = Link().CreateParticle(ParticleKind::GoalRoll, GetTransform().GetPosition())) {
        Transform& t = fx->GetTransform();
        t.SetLocalPosition(t.GetLocalPosition() + Vec3{0, 1, -0.5f});
        t.SetLocalEulerAngles({-160, 0, 0});
        t.SetLocalScale({1, 1, 1});
        t.SetParent(&GetTransform(), true);
        m_GoalEffect = fx;
    }
    // Left set from an earlier slope, it would make the end trigger of this one return at once and
    // the body tumble from the start.
    m_IsSlopeEnd = false;
    m_AddSpeed = SlopeStSpeed;
    // Drops the position kept from an earlier slope, so FallCheck cannot sweep from there to here.
    m_HasPrevRollPos = false;
    Link().SetChangeRotX(CameraId::Near, true);
    Link().SetChangeRotX(CameraId::Far, true);
    Link().SetIsCameraMoveY(CameraId::Near, true);
}

void GamePlayerCtrl::UpdateRoll(float dt) {
    // The roll itself is stepped with the run (StepRoll); the frame turns her body.
    if (!m_BodyParts) return;
    Transform& b = m_BodyParts->GetTransform();
    if (m_IsSlopeEnd) {
        b.SetLocalRotation(b.GetLocalRotation() * Quat::AxisAngle(Vec3::Right(), 720 * dt));
    } else {
        // The steering builds the spin change per frame at 60 frames per second;
        // scaled by the frame time it builds alike at every rate.
        m_AddRollRot.y = std::clamp(m_AddRollRot.y + m_AcsselAddRot * dt * 60, -540.0f, 540.0f);
        // Multiplied from the left, the turn is about the world's up axis, whatever the body's
        // tilt. At 360 degrees a second, a frame of 0.02 seconds turns her 7.2 degrees.
        b.SetRotation(Quat::AxisAngle(Vec3::Up(), m_AddRollRot.y * dt) * b.GetRotation());
    }
}

void GamePlayerCtrl::StepRoll(float dt, bool isDraw) {
    Transform& tr = GetTransform();
    // The distance rolled over dt, integrated exactly (the speed grows by 4 per
    // second up to the cap).
    const float v0 = m_AddSpeed;
    const float v1 = std::clamp(v0 + 4 * dt, 0.0f, SlopeMaxSpeed);
    float dist;
    if (v0 >= SlopeMaxSpeed) {
        // At the cap there is no speeding up left, and the time to the cap below would be zero or
        // negative.
        dist = SlopeMaxSpeed * dt;
    } else {
        // Splits a step that crosses the cap. Starting 1 below it, tCap is 0.25, so a step of 0.5
        // seconds spends half its time speeding up and half at full speed.
        const float tCap = (SlopeMaxSpeed - v0) / 4;   // time until the cap
        // The 2 is half the acceleration of 4, as in v t + a t² / 2.
        if (tCap >= dt) dist = v0 * dt + 2 * dt * dt;
        else dist = v0 * tCap + 2 * tCap * tCap + SlopeMaxSpeed * (dt - tCap);
    }
    m_AddSpeed = v1;
    if (!isDraw) {
        // Taken before the move, so that FallCheck has both ends of the step. A draw step moves
        // her but neither records a position nor tests for holes.
        m_PrevRollPos = tr.GetPosition();
        m_HasPrevRollPos = true;
    }
    Vec3 p = tr.GetLocalPosition();
    // RollDir has length 1, so dist is measured along the slope: 10 units take her about 9.13
    // forward and 4.08 down.
    p.z += RollDir.z * dist;
    p.y += RollDir.y * dist;
    // Past the end a third of gravity is added as a constant fall speed, on top of the slope's own
    // descent.
    if (m_IsSlopeEnd) p.y += PhysicsWorld::CurrentGravity().y / 3 * dt;
    tr.SetLocalPosition(p);
    if (!isDraw && m_FallHoll) FallCheck();
}

void GamePlayerCtrl::FallCheck() {
    GameObject* hole = m_FallHoll.Get();
    if (!hole || !hole->GetParent()) return;
    // The hole's parent carries both the size and the centre used for the test.
    Transform& holeRoot = hole->GetParent()->GetTransform();
    const float reach = FallAllowance(m_FitPoint) + HoleReach(holeRoot.GetLocalScale().x);
    if (reach <= 0) return;
    Transform& tr = GetTransform();
    const Vec3 now = tr.GetPosition();
    // With no earlier position the sweep shrinks to the point where she stands now.
    const Vec3 before = m_HasPrevRollPos ? m_PrevRollPos : now;
    const Vec3 c = holeRoot.GetPosition();
    // Swept over the frame's path in the ground plane: a fast roll at a low
    // frame rate would otherwise step over a small hole.
    const float sx = now.x - before.x, sz = now.z - before.z;
    const float len2 = sx * sx + sz * sz;
    float t = 1;
    // Finds the point of the path nearest the hole's centre. Rolling from z 0 to z 4 past a hole
    // at z 3 gives 12 / 16 = 0.75. The length test avoids dividing by zero when she has hardly
    // moved, and the clamp keeps the point on the path.
    if (len2 > 1e-12f) t = std::clamp(((c.x - before.x) * sx + (c.z - before.z) * sz) / len2, 0.0f, 1.0f);
    const Vec3 at = Lerp(before, now, t);
    const float dx = c.x - at.x, dz = c.z - at.z;
    if (std::sqrt(dx * dx + dz * dz) < reach) {
        // Puts her back at that nearest point, so she drops at the hole and not where the step
        // would have ended.
        tr.SetPosition(at);
        ProcFallFloor();
    }
}

void GamePlayerCtrl::ProcGlassPane(GameObject& go) {
    // Glass: the pane is the trigger, under the wall object, under its holder.
    GameObject* wall = go.GetParent();
    GameObject* holder = wall ? wall->GetParent() : nullptr;
    if (wall) {
        wall->SetActive(false);
        // The timer is set on the holder, not on the wall just switched off. A wall without a
        // holder gets no timer.
        if (holder) Link().AddTimerToActive(*holder, 1, *wall, true);
    }
    m_MyFaceType = NextFaceType(m_MyFaceType);
    Color col = Color::White();
    if (Renderer* r = go.GetComponent<Renderer>())
        if (r->GetSharedMaterial()) col = r->GetSharedMaterial()->GetColor();
    // Alpha is forced to 1 so that the grade text, coloured from this at landing, is opaque even
    // when the glass is not.
    m_GreatTextCol = {col.r, col.g, col.b, 1};
    Link().VibrateSmall();
    if (GameObject* fx = Link().CreateParticle(ParticleKind::Glass, go.GetTransform().GetPosition())) {
        fx->GetTransform().SetLocalScale({1, 1, 1});
        for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>(true)) ps->m_StartColor = col;
    }
    EventLog::Write("glass", {{"grade", game::FaceTypeName(int(m_MyFaceType))}, {"fit", m_FitPoint}});
    Link().PlaySound(SoundId::Glass);
}
GameObject* GamePlayerCtrl::HoleHolder() const {
    // Climbs two levels, from hole to root to holder, and yields null if any of them is gone. The
    // drop and the landing both find the floor this way, so they act on the same object.
    GameObject* hole = m_FallHoll.Get();
    GameObject* root = hole ? hole->GetParent() : nullptr;
    return root ? root->GetParent() : nullptr;
}

void GamePlayerCtrl::ProcFallFloor() {
    // The holder's floor around the hole: its first solid box (never a trigger,
    // which would be the hole's own).
    if (GameObject* holder = HoleHolder()) {
        for (BoxCollider* box : holder->GetComponentsInChildren<BoxCollider>(true))
            if (!box->IsTrigger()) {
                // One box is enough to open the way; ProcLanding enables all the solid ones, so it
                // need not know which it was.
                box->SetEnabled(false);
                break;
            }
    }
    SetVelocity({});
    m_ActionProc = Fall;
    ChangeAnim(AnimationTransitionId::isDead);
    Transform& tr = GetTransform();
    tr.SetPosition(tr.GetPosition() + Vec3{0, -2, 0});
    DestroyGoalEffect();
    ZeroBodyPose();
    Link().SetDropCamera(CameraId::Near);
    Link().SetDropCamera(CameraId::Far);
    Link().SetSlopeFallFoodMove();
    if (GameObject* next = Link().GetNextStage(1)) {
        // Read after the drop of 2 above. From height 0 up t is 0, and from -30 down it is 1.
        const float t = std::clamp(tr.GetPosition().y / -30.0f, 0.0f, 1.0f);
        Vec3 p = next->GetTransform().GetPosition();
        // The deeper she already is, the lower the next stage is set: at -15 it goes to -(32 +
        // 6.5) = -38.5, within a range of -32 to -45.
        p.y = -(32 + 13 * t);
        next->GetTransform().SetPosition(p);
    }
    int slopeNo = 0;
    if (GameObject* slope = m_Slope.Get())
        if (auto* info = slope->GetComponent<GameSlopeInfo>()) slopeNo = info->m_SlopeNo;
    EventLog::Write("hole", {{"slope", slopeNo}, {"fit", m_FitPoint}});
    Link().PlaySound(SoundId::HoleDrop);
    Link().VibrateSmall();
}

void GamePlayerCtrl::ProcLanding() {
    ZeroBodyPose();
    // Undo the drop: the slope's deck and the holder's floor come back. After a
    // roll off the end no hole was entered, and there is nothing to undo there.
    if (GameObject* slope = m_Slope.Get())
        if (Collider* c = slope->GetComponent<Collider>()) c->SetEnabled(true);
    // Must run before the reset below, because HoleHolder starts from m_FallHoll.
    if (GameObject* holder = HoleHolder())
        for (BoxCollider* box : holder->GetComponentsInChildren<BoxCollider>(true))
            if (!box->IsTrigger()) box->SetEnabled(true);
    m_FallHoll.Reset();
    SetVelocity({});
    Link().SetChangeRotX(CameraId::Near, false);
    Link().SetChangeRotX(CameraId::Far, false);
    Link().SetMoveNextStage();
    const Vec3 me = GetTransform().GetPosition();
    auto landing = [&](float scale) {
        if (GameObject* fx = Link().CreateParticle(ParticleKind::Landing, me)) {
            Transform& t = fx->GetTransform();
            t.SetLocalPosition(t.GetLocalPosition() + Vec3{0, 0.5f, 0});
            t.SetLocalScale(t.GetLocalScale() * scale);
        }
    };
    // Still set from the end trigger, this tells a roll off the end from a drop through a hole,
    // and picks the bigger landing with two effects.
    if (m_IsSlopeEnd) {
        ChangeAnim(AnimationTransitionId::isExtraLanding);
        ChangeActionProc(Run);
        landing(0.75f);
        landing(0.75f);
    } else {
        ChangeAnim(AnimationTransitionId::isRun);
        ChangeActionProc(Run);
        landing(0.4f);
    }
    const FaceType shown = m_MyFaceType == FaceType::None ? FaceType::GOOD : m_MyFaceType;
    EventLog::Write("landing", {{"grade", game::FaceTypeName(int(shown))}, {"fit", m_FitPoint}});
    Link().PlaySound(SoundId::LandingFor(int(shown)));
    Link().VibrateSmall();
    SetFaceIconInfo();
}

void GamePlayerCtrl::SetFaceIconInfo() {
    GameObject* root = Link().GetRootObject();
    Transform* src = root ? root->GetTransform().Find("StageRoot/UI_Fall_Icon_001") : nullptr;
    if (!src) {
        Log::Warn("GamePlayerCtrl: no StageRoot/UI_Fall_Icon_001 under the stage root; no face icon");
        return;
    }
    // The scene's icon serves as a template and stays untouched; each landing gets its own copy,
    // which ProcPopUp later hands to a destroy timer.
    GameObject& icon = GameObject::Instantiate(src->GetGameObject(), &root->GetTransform());
    icon.SetActive(true);
    icon.SetName("SetFaceIcon");
    float floorY = 0;
    if (GameObject* next = Link().GetNextStage(1)) floorY = next->GetTransform().GetPosition().y;
    const Vec3 me = GetTransform().GetPosition();
    // Centred on the lane, 14 units ahead of her. The 0.001 keeps the flat icon from flickering
    // against the floor it lies on.
    icon.GetTransform().SetPosition({0, floorY + 0.001f, me.z + 14});
    icon.GetTransform().SetLocalEulerAngles({90, 0, 0});
    icon.GetTransform().SetLocalScale(icon.GetTransform().GetLocalScale() * 1.2f);

    // A landing without a grade (she never entered a slope) shows the lowest one.
    const FaceType face = m_MyFaceType == FaceType::None ? FaceType::GOOD : m_MyFaceType;
    if (Transform* t = icon.GetTransform().Find("Groop/Text")) {
        if (Text* text = t->GetGameObject().GetComponent<Text>()) {
            text->SetText(game::FaceTypeName(int(face)));
            text->SetColor(m_GreatTextCol);
        }
        // The rainbow needs a child under the text; without one the top grade keeps the plain
        // colour.
        if (face == FaceType::PERFECT && t->GetChildCount() > 0)
            Link().SetRainbow(t->GetChild(0)->GetGameObject(), 0.1f);
    }
    if (Transform* f = icon.GetTransform().Find("Groop/faceIcon"))
        if (Image* img = f->GetGameObject().GetComponent<Image>()) img->SetSprite(Link().GetFaceIcon(int(face)));
    StartRoutine(ProcPopUp(icon.GetHandle()));
}

Routine GamePlayerCtrl::ProcPopUp(Handle<GameObject> go) {
    if (!go || go->GetTransform().GetChildCount() == 0) co_return;
    // Only the first child is scaled, so the 1.2 size set on the icon itself is kept.
    go->GetTransform().GetChild(0)->SetLocalScale({});
    co_await WaitSeconds(0.1f);
    // The icon may be destroyed during a wait, so the handle is tested again after each one before
    // it is used.
    if (!go) co_return;
    if (GameObject* fx = Link().CreateParticle(ParticleKind::Confetti, GetTransform().GetPosition())) {
        fx->GetTransform().SetPosition(go->GetTransform().GetPosition() + Vec3{0, 0, 1});
        // Parented to the icon, so the confetti goes with it.
        fx->GetTransform().SetParent(&go->GetTransform(), true);
    }
    Tween::ScaleTo(go->GetTransform().GetChild(0)->GetGameObject(), {1, 1, 1}, 0.6f, Ease::EaseOutBack);
    co_await WaitSeconds(0.6f);
    if (!go) co_return;
    Link().AddDestroyTimer(*go, 10);
}

} // namespace game
