/*
 * Shifts a button's label and pressed image by fixed offsets from rest positions that are captured
 * once. Every move starts from those stored positions, so repeated presses do not add up. The
 * pressed flag carries the state between pointer events: down sets it, up and click clear it, and
 * enter consults it to decide whether to press again.
 */
#include "game/ui/CmnButtonPressedController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// A UI object's place in its parent: the anchored position when laid out by a rect, else the local position.
eng::Vec3 LocalPos(eng::GameObject& go) {
    if (auto* rt = go.GetComponent<eng::RectTransform>()) return rt->GetAnchoredPosition();
    return go.GetTransform().GetLocalPosition();
}
// Has to choose between rect and transform exactly as LocalPos does, since an anchored position
// and a local position are not interchangeable.
void SetLocalPos(eng::GameObject& go, eng::Vec3 p) {
    if (auto* rt = go.GetComponent<eng::RectTransform>()) rt->SetAnchoredPosition(p);
    else go.GetTransform().SetLocalPosition(p);
}
} // namespace

void CmnButtonPressedController::Describe(eng::TypeBuilder<CmnButtonPressedController>& t) {
    t.Setting("m_PressedImage", &CmnButtonPressedController::m_PressedImage)
        .Setting("m_PressedImagePosY", &CmnButtonPressedController::m_PressedImagePosY)
        .Setting("m_PressedTextPosY", &CmnButtonPressedController::m_PressedTextPosY)
        .Setting("m_MiddleImage", &CmnButtonPressedController::m_MiddleImage)
        .Setting("m_MiddleImagePosY", &CmnButtonPressedController::m_MiddleImagePosY)
        .Setting("m_MiddleTextPosY", &CmnButtonPressedController::m_MiddleTextPosY);
}

void CmnButtonPressedController::Start() { TakeRest(); }

void CmnButtonPressedController::TakeRest() {
    // Captures once only: a second reading after a press would store the shifted position as the
    // rest position. Start, Press and Release all call this, so whichever runs first takes it.
    if (m_RestTaken) return;
    m_RestTaken = true;
    eng::GameObject& go = GetGameObject();
    if (eng::Text* label = go.GetComponentInChildren<eng::Text>(true)) {
        m_Label = label;
        m_StartTextLocalPos = LocalPos(label->GetGameObject());
    }
    std::vector<eng::Image*> images = go.GetComponentsInChildren<eng::Image>(true);
    // With fewer than two images m_IsImage stays false, and Release then moves no image.
    if (images.size() > 1) {
        m_IsImage = true;
        m_SecondImage = images[1];
        m_StartImageLocalPos = LocalPos(images[1]->GetGameObject());
    }
    if (eng::Image* own = go.GetComponent<eng::Image>()) {
        m_OwnImage = own;
        m_NormalSprite = own->GetSprite();
    }
}

void CmnButtonPressedController::Press() {
    TakeRest();
    // With a rest y of 5 and the default offset of -20 the label lands at y = -15, on a second
    // press in a row as well.
    if (eng::Text* label = m_Label.Get())
        SetLocalPos(label->GetGameObject(), m_StartTextLocalPos + eng::Vec3{0, m_PressedTextPosY, 0});
    if (eng::Image* pressed = m_PressedImage.Get())
        SetLocalPos(pressed->GetGameObject(), m_StartImageLocalPos + eng::Vec3{0, m_PressedImagePosY, 0});
    m_IsPressed = true;
}

void CmnButtonPressedController::Release() {
    TakeRest();
    if (eng::Text* label = m_Label.Get()) SetLocalPos(label->GetGameObject(), m_StartTextLocalPos);
    // Skipped when no sprite was captured, so the image is not given a null one.
    if (m_NormalSprite)
        if (eng::Image* own = m_OwnImage.Get()) own->SetSprite(m_NormalSprite);
    if (m_IsImage)
        if (eng::Image* second = m_SecondImage.Get()) SetLocalPos(second->GetGameObject(), m_StartImageLocalPos);
}

void CmnButtonPressedController::ResetButton() {
    Release();
    m_IsPressed = false;
}

void CmnButtonPressedController::OnPointerDown(const eng::PointerEventData&) { Press(); }
// Clears the flag without moving anything; the graphics go back through the exit or click handler.
void CmnButtonPressedController::OnPointerUp(const eng::PointerEventData&) { m_IsPressed = false; }
void CmnButtonPressedController::OnPointerEnter(const eng::PointerEventData&) {
    if (m_IsPressed) Press();
}
// Leaves m_IsPressed as it is, which is what lets OnPointerEnter press again when the finger
// slides back.
void CmnButtonPressedController::OnPointerExit(const eng::PointerEventData&) { Release(); }
void CmnButtonPressedController::OnPointerClick(const eng::PointerEventData&) {
    m_IsPressed = false;
    Release();
}

} // namespace game
