#pragma once
// Base of the interactive widgets: an interactable flag and a look that
// follows the pointer: pressed while a pointer that pressed it is over it,
// normal otherwise, disabled when not interactable; shown by tinting the
// target graphic (colour tint) or swapping its image's sprite. The target is
// the graphic on the same object unless set. Main thread, input step.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Sprite.h"

namespace eng {

enum class SelectableTransition { None = 0, ColorTint = 1, SpriteSwap = 2 };
enum class SelectableState { Normal, Pressed, Disabled };

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool on);
    SelectableState GetState() const;
    bool IsPressed() const { return GetState() == SelectableState::Pressed; }
    Graphic* GetTargetGraphic() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnEnable() override { UpdateLook(); }
    void OnDisable() override;
    void Start() override { UpdateLook(); }
    bool WantsUpdates() const override { return false; }

protected:
    Selectable() = default;
    void UpdateLook();

    template <class T> static void DescribeSelectable(TypeBuilder<T>& t) {
        t.Setting("m_Interactable", static_cast<bool T::*>(&Selectable::m_Interactable))
            .Setting("m_Transition", static_cast<SelectableTransition T::*>(&Selectable::m_Transition))
            .Setting("m_TargetGraphic", static_cast<Handle<Graphic> T::*>(&Selectable::m_TargetGraphic))
            .Setting("m_NormalColor", static_cast<Color T::*>(&Selectable::m_NormalColor))
            .Setting("m_PressedColor", static_cast<Color T::*>(&Selectable::m_PressedColor))
            .Setting("m_DisabledColor", static_cast<Color T::*>(&Selectable::m_DisabledColor))
            .Setting("m_PressedSprite", static_cast<std::shared_ptr<Sprite> T::*>(&Selectable::m_PressedSprite))
            .Setting("m_DisabledSprite", static_cast<std::shared_ptr<Sprite> T::*>(&Selectable::m_DisabledSprite));
    }

    bool m_Interactable = true;
    SelectableTransition m_Transition = SelectableTransition::ColorTint;
    Handle<Graphic> m_TargetGraphic;
    Color m_NormalColor = Color::White();
    Color m_PressedColor = Color::Bytes(200, 200, 200);
    Color m_DisabledColor = Color::Bytes(200, 200, 200, 128);
    std::shared_ptr<Sprite> m_PressedSprite;
    std::shared_ptr<Sprite> m_DisabledSprite;

    bool m_PointerDown = false;   // a pointer pressed it and has not been released
    int m_PressingPointer = 0;    // which one (the mouse is -1)
    bool m_PointerInside = false;
};

} // namespace eng
