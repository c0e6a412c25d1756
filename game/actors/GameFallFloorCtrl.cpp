/*
 * Shows a floor's grade as a pop-up ahead of the player. SetInfo finds the icon template, clones
 * it under the stage's root, places it from the player's position and fills in text, colour and
 * face, all chosen by m_MyFaceType. It then hands the clone to PopIcon, a routine that hides,
 * reveals and finally times out the icon. A missing root, player or template ends SetInfo before
 * anything is cloned.
 */
#include "game/actors/GameFallFloorCtrl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"
#include "game/ui/CmnDestroyTimer.h"

namespace game {

// The names are indexed by the enum's value, so their order must follow FaceType; a value outside
// GOOD..FaceTypeMax gives an empty string.
const char* GameFallFloorCtrl::FaceTypeText(FaceType type) {
    static const char* names[] = {"GOOD", "NICE", "GREAT", "MARVELOUS", "EXELENT", "AWESOME", "FaceTypeMax"};
    return type >= GOOD && type <= FaceTypeMax ? names[type] : "";
}

void GameFallFloorCtrl::Describe(eng::TypeBuilder<GameFallFloorCtrl>& t) {
    t.Setting("m_MyFaceType", &GameFallFloorCtrl::m_MyFaceType);
}

void GameFallFloorCtrl::SetInfo(eng::GameObject* player) {
    ActorStageLink& link = ActorStageLink::Get();
    eng::GameObject* root = link.GetRootObject();
    eng::GameObject* stageRoot = nullptr;
    // The nearest "StageRoot" at or above this object wins; the search down from the stage's root
    // is only the fallback.
    for (eng::GameObject* g = &GetGameObject(); g && !stageRoot; g = g->GetParent())
        if (g->GetName() == "StageRoot") stageRoot = g;
    const std::string who = "GameFallFloorCtrl on \"" + GetGameObject().GetPath() + "\"";
    if (!root || !player) {
        eng::Log::Warn(who, ": no stage root or player; no icon");
        return;
    }
    if (!stageRoot) stageRoot = eng::GameObject::ChildAt(who, root, "StageRoot");
    eng::GameObject* original = stageRoot ? eng::GameObject::ChildAt(who, stageRoot, "UI_Fall_Icon_001") : nullptr;
    if (!original) return;
    eng::GameObject& icon = eng::GameObject::Instantiate(*original, &root->GetTransform());
    icon.SetActive(true);
    icon.SetName("SetFaceIcon");
    const eng::Vec3 p = player->GetTransform().GetPosition();
    // x is fixed at 0, whatever her sideways place: a player at (2, 0, 50) puts the icon at (0, 3,
    // 65).
    icon.GetTransform().SetPosition({0, p.y + 3, p.z + 15});
    if (eng::GameObject* textObj = eng::GameObject::ChildAt(who, &icon, "Groop/Text"))
        if (auto* text = textObj->GetComponent<eng::Text>()) {
            text->SetText(FaceTypeText(m_MyFaceType));
            if (auto* r = GetGameObject().GetComponent<eng::Renderer>(); r && r->GetSharedMaterial())
                text->SetColor(r->GetSharedMaterial()->GetColor());
        }
    if (eng::GameObject* faceObj = eng::GameObject::ChildAt(who, &icon, "Groop/faceIcon"))
        if (auto* image = faceObj->GetComponent<eng::Image>()) image->SetSprite(link.GetFaceIcon(int(m_MyFaceType)));
    StartRoutine(PopIcon(&icon));
}

eng::Routine GameFallFloorCtrl::PopIcon(eng::GameObject* iconPtr) {
    // Held by handles because the icon may be destroyed during the wait below.
    eng::Handle<eng::GameObject> icon = iconPtr;
    eng::Transform* first = iconPtr->GetTransform().GetChildCount() > 0 ? iconPtr->GetTransform().GetChild(0) : nullptr;
    eng::Handle<eng::GameObject> firstObj = first ? &first->GetGameObject() : nullptr;
    // Only the first child is shrunk and popped, so the confetti, parented to the icon itself,
    // keeps clear of that scaling.
    if (first) first->SetLocalScale(eng::Vec3::Zero());
    co_await eng::WaitSeconds(0.25f);
    if (!icon.Get()) co_return;
    if (eng::GameObject* fx = ActorStageLink::Get().CreateParticle(ParticleKind::Confetti, GetTransform().GetPosition())) {
        fx->GetTransform().SetParent(&icon.Get()->GetTransform(), false);
        fx->GetTransform().SetLocalPosition({0, 0, 1});
    }
    if (eng::GameObject* f = firstObj.Get()) eng::Tween::ScaleTo(*f, eng::Vec3::One(), 0.5f, eng::Ease::EaseOutBack);
    // Counted from here, after the 0.25 s wait, so the icon lasts about 1.75 s in all.
    icon.Get()->AddComponent<CmnDestroyTimer>().SetDestroyTime(1.5f);
    co_await eng::WaitSeconds(0.5f);
    co_await eng::WaitSeconds(1.0f);
}

} // namespace game
