#include "game/actors/GamePinCtrl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePlayerCtrl.h"

using namespace eng;

namespace game {

const Color GamePinCtrl::PinColors[7] = {
    {0.21568628f, 0.6509804f, 0.8784314f, 1}, {0.88235295f, 0.39607844f, 0.88235295f, 1},
    {0.9882353f, 0.8745098f, 0.12156863f, 1}, {0.49019608f, 0.7254902f, 0.12941177f, 1},
    {0.94509804f, 0.31764707f, 0.31764707f, 1}, {0.57254905f, 0.38039216f, 0.9411765f, 1},
    {0.89411765f, 0.5058824f, 0.0f, 1},
};

void GamePinCtrl::SetInfo(GamePinAllCtrl& ctrl, float val, PinColorId id) {
    m_ParentCtrl = &ctrl;
    m_CheckHp = val >= 2 ? 2 : 1;
    m_ColId = id;
}

void GamePinCtrl::Start() {
    m_Rigid = GetGameObject().GetComponent<Rigidbody>();
    if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::FreezeAll);
}

void GamePinCtrl::Release() {
    if (!m_IsRigidLock) return;
    m_IsRigidLock = false;
    if (m_Rigid) m_Rigid->SetConstraints(RigidbodyConstraints::None);
}

void GamePinCtrl::OnCollisionEnter(const Collision& collision) {
    GameObject& other = collision.GetGameObject();
    const Vec3 me = GetTransform().GetPosition();
    if (collision.CompareTag("Player")) {
        GamePlayerCtrl* player = other.GetComponent<GamePlayerCtrl>();
        // She pays for a pin once: a strike meets the pin again a few steps
        // later while it is still beside her (the contact breaks and closes as
        // it is knocked aside), and a pin she rolls into again is one she has
        // already hit. Only a pin she has not paid for can stop her.
        if (!player) return;
        if (m_IsHit) {
            player->ProcPinPass();
            return;
        }
        if (!player->ProcPinBreak(m_CheckHp)) return;
        m_IsHit = true;
        Release();
        const Vec3 her = other.GetTransform().GetPosition();
        const Vec3 d = (me - her).Normalized();
        const Vec3 force = Vec3{d.x, d.y + 1, d.z} * 5;
        const float k = std::min(float(player->GetFitPoint()) / 40 * 0.4f + 0.6f, 1.2f);
        GetTransform().SetPosition(me + Vec3{me.x > her.x ? 0.3f : -0.3f, 0, 0});
        if (m_Rigid) m_Rigid->AddForce(force * k * 1.3f, ForceMode::Impulse);
    } else if (collision.CompareTag("Pin")) {
        if (other.GetTransform().GetLocalScale().x < GetTransform().GetLocalScale().x) return;
        Release();
        const Vec3 d = (me - other.GetTransform().GetPosition()).Normalized();
        if (m_Rigid) m_Rigid->AddForce((d + Vec3{0, 1, 0}) * 0.1f, ForceMode::Impulse);
    }
}

void GamePinCtrl::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("Stage") || m_IsBreak || m_IsLock) return;
    m_IsBreak = true;
    if (GamePinAllCtrl* all = m_ParentCtrl.Get()) {
        all->AddBreakPin();
        all->ShowPinFall(GetTransform().GetPosition());
    }
    TestMatChange();
}

void GamePinCtrl::TestMatChange() {
    Renderer* r = GetGameObject().GetComponentInChildren<Renderer>(true);
    if (!r || !r->GetSharedMaterial()) return;
    // The pin's own copy: tinting the shared material would recolour every pin.
    Material& m = r->GetMaterial();
    m.SetFloat("_CheckPin", 1);
    // The tint multiplies the present colour, so a second call would darken the pin further.
    m.SetColor(m.GetColor() * PinColors[Random::Range(0, 7)]);
}

} // namespace game
