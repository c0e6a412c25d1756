#pragma once
// Holds a character of the showcase scene in one animation state at one
// moment and one fat weight: every frame, before the animators run, it turns
// the state's bool on, jumps the animator in its children to the chosen
// normalised time (or lets it play when that is negative) and sets the body's
// blend shape 0 (and optionally its first material). Sits on the character's root object; main thread only.
#include <memory>
#include <string>

#include "engine/core/Component.h"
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
            .Setting("m_BodyMaterial", &CharacterShowcasePose::m_BodyMaterial);
    }
    void Update() override;

    std::string m_State = "Idle";
    std::string m_Parameter;           // the bool that holds the state; empty for Idle
    float m_NormalizedTime = -1.0f;    // < 0: play on
    float m_Fat = 0;                   // blend shape 0, 0..100
    std::shared_ptr<eng::Material> m_BodyMaterial;   // replaces the body's first material when set
};

// Registers the showcase component by name and builds and registers both
// character meshes (RegisterCharacterMeshes). The app calls it once at start.
void RegisterCharacterContent();

} // namespace chargen
