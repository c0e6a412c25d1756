#pragma once
// Holds a character of the showcase scene in one animation state at one
// moment and one fat weight: every frame, before the animators run, it turns
// the state's bool on, jumps the animator in its children to the chosen
// normalised time (or lets it play when that is negative) and sets the body's
// blend shape 0 (and optionally its first material), and places "BodyParts"
// and "BodyParts2" where the behaviour scripts would. Sits on the character's root object; main thread only.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace chargen {

class CharacterShowcasePose : public eng::Component {
    ENG_COMPONENT(CharacterShowcasePose)
public:
    static void Describe(eng::TypeBuilder<CharacterShowcasePose>& t) {
        t.Setting("m_State", &CharacterShowcasePose::m_State)
            .Setting("m_Parameter", &CharacterShowcasePose::m_Parameter)
            .Setting("m_NormalizedTime", &CharacterShowcasePose::m_NormalizedTime)
            .Setting("m_Fat", &CharacterShowcasePose::m_Fat)
            .Setting("m_BodyMaterial", &CharacterShowcasePose::m_BodyMaterial)
            .Setting("m_BodyPartsPosition", &CharacterShowcasePose::m_BodyPartsPosition)
            .Setting("m_BodyParts2Position", &CharacterShowcasePose::m_BodyParts2Position)
            .Setting("m_BodyParts2Rotation", &CharacterShowcasePose::m_BodyParts2Rotation);
    }
    void Update() override;

    std::string m_State = "Idle";
    std::string m_Parameter;           // the bool that holds the state; empty for Idle
    float m_NormalizedTime = -1.0f;    // < 0: play on
    float m_Fat = 0;                   // blend shape 0, 0..100
    std::shared_ptr<eng::Material> m_BodyMaterial;   // replaces the body's first material when set
    // Where the behaviour scripts would hold "BodyParts" and "BodyParts2" in this state.
    eng::Vec3 m_BodyPartsPosition;
    eng::Vec3 m_BodyParts2Position;
    eng::Vec3 m_BodyParts2Rotation;   // Euler degrees
};

// Registers the showcase component by name and builds and registers both
// character meshes (RegisterCharacterMeshes). The app calls it once at start.
void RegisterCharacterContent();

} // namespace chargen
