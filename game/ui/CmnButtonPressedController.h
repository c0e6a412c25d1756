#pragma once
// Presses a button's label (and its pressed image) down while a finger is on
// the button: down moves them, leaving the button puts them back, coming
// back while still pressed moves them again, a click puts them back. Works
// on the button object it is attached to in a scene asset. Main thread;
// pointer events arrive in the input step.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace eng {
class Image;
class Sprite;
class Text;
}

namespace game {

class CmnButtonPressedController : public eng::Component,
                                   public eng::PointerDownHandler,
                                   public eng::PointerUpHandler,
                                   public eng::PointerEnterHandler,
                                   public eng::PointerExitHandler,
                                   public eng::PointerClickHandler {
    ENG_COMPONENT(CmnButtonPressedController)
public:
    static void Describe(eng::TypeBuilder<CmnButtonPressedController>& t);

    // Label at rest, normal sprite back, not pressed.
    void ResetButton();

    void Start() override;
    bool WantsUpdates() const override { return false; }
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnPointerUp(const eng::PointerEventData& e) override;
    void OnPointerEnter(const eng::PointerEventData& e) override;
    void OnPointerExit(const eng::PointerEventData& e) override;
    void OnPointerClick(const eng::PointerEventData& e) override;

    eng::Vec3 m_StartTextLocalPos{0, 0, 0};
    eng::Vec3 m_StartImageLocalPos{0, 0, 0};
    bool m_IsImage = false;
    std::shared_ptr<eng::Sprite> m_NormalSprite;
    eng::Handle<eng::Image> m_PressedImage;
    float m_PressedImagePosY = -20;
    float m_PressedTextPosY = -20;
    eng::Handle<eng::Image> m_MiddleImage;   // no behaviour
    float m_MiddleImagePosY = -10;           // no behaviour
    float m_MiddleTextPosY = -10;            // no behaviour
    bool m_IsPressed = false;

private:
    void Press();
    void Release();
    void TakeRest();
    eng::Handle<eng::Text> m_Label;
    eng::Handle<eng::Image> m_SecondImage;
    eng::Handle<eng::Image> m_OwnImage;
    bool m_RestTaken = false;
};

} // namespace game
