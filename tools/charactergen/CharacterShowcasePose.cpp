/*
 * Reapplies the pose from the component's settings on every Update, so whatever was set in between
 * is overridden. Placement, animation and body are three separate steps; each looks up its target
 * anew and is skipped when that is absent.
 */
#include "tools/charactergen/CharacterShowcasePose.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tools/charactergen/CharacterRig.h"

namespace chargen {

void CharacterShowcasePose::Update() {
    eng::GameObject& self = GetGameObject();
    if (eng::Transform* body = self.GetTransform().Find("BodyParts")) {
        body->SetLocalPosition(m_BodyPartsPosition);
        if (eng::Transform* rig = body->Find("BodyParts2")) {
            rig->SetLocalPosition(m_BodyParts2Position);
            rig->SetLocalEulerAngles(m_BodyParts2Rotation);
        }
    }
    if (eng::Animator* anim = self.GetComponentInChildren<eng::Animator>()) {
        if (!m_Parameter.empty()) anim->SetBool(m_Parameter, true);
        // A set time repeats Play each frame and so holds that moment. Otherwise Play is called
        // only without a parameter and outside the state; with one, the bool above has to bring
        // the state about.
        if (m_NormalizedTime >= 0) anim->Play(m_State, m_NormalizedTime);
        else if (anim->GetCurrentStateInfo().name != m_State && m_Parameter.empty()) anim->Play(m_State, 0);
    }
    if (eng::SkinnedMeshRenderer* body = self.GetComponentInChildren<eng::SkinnedMeshRenderer>()) {
        if (body->GetBlendShapeWeight(0) != m_Fat) body->SetBlendShapeWeight(0, m_Fat);
        if (m_BodyMaterial && body->GetSharedMaterial() != m_BodyMaterial) {
            // The list is copied and only slot 0 replaced, so the other submeshes keep their
            // materials.
            std::vector<std::shared_ptr<eng::Material>> materials = body->GetSharedMaterials();
            if (materials.empty()) materials.push_back(m_BodyMaterial);
            else materials[0] = m_BodyMaterial;
            body->SetSharedMaterials(std::move(materials));
        }
    }
}

void RegisterCharacterContent() {
    eng::RegisterComponent<CharacterShowcasePose>();
    RegisterCharacterMeshes();
}

} // namespace chargen
