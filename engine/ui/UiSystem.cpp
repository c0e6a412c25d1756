/*
 * Turns the frame's touches into pointer events and registers what the UI loads from data.
 * PumpInput builds one record per touch and hands the whole set to the event system in a single
 * call. RegisterUiComponents has to run before data names a UI component or a sprite or font is
 * loaded.
 */
#include "engine/ui/UiSystem.h"

#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TapShield.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuiltinSprites.h"
#include "engine/ui/UiShowcaseHud.h"

namespace eng {

void UiSystem::PumpInput() {
    std::vector<EventSystem::PointerInput> pointers;
    int n = Input::TouchCount();
    pointers.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        EventSystem::PointerInput p;
        p.id = int(t.fingerId);
        p.position = t.position;
        // A cancelled touch is reported as both released and cancelled, so it can be told from a
        // normal lift.
        p.pressed = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        p.canceled = t.phase == TouchPhase::Canceled;
        pointers.push_back(p);
    }
    // Also called with an empty list when there are no touches.
    m_Events.ProcessPointers(pointers);
}

UiSystem* UiSystem::Current() { return World::CurrentSystem<UiSystem>(); }

void RegisterUiComponents() {
    RegisterComponent<RectTransform>();
    RegisterComponent<Canvas>();
    RegisterComponent<CanvasScaler>();
    RegisterComponent<Image>();
    RegisterComponent<RawImage>();
    RegisterComponent<Text>();
    RegisterComponent<Shadow>();
    RegisterComponent<Button>();
    RegisterComponent<Slider>();
    RegisterComponent<TapShield>();
    RegisterComponent<UiShowcaseHud>();
    RegisterComponent<UiFollowTarget>();
    Resources::RegisterLoader<Sprite>({".sprite.json", ".png"}, [](const AssetSource& src) {
        // The size test comes first because size() is unsigned and the subtraction would wrap.
        // "a.sprite.json" has 13 characters, so the 5 from index 8 are compared.
        return src.file.size() >= 5 && src.file.compare(src.file.size() - 5, 5, ".json") == 0
                   ? Sprite::LoadFromJson(src)
                   : Sprite::LoadFromPng(src);
    });
    Resources::RegisterLoader<Font>({".otf", ".ttf"}, Font::LoadAsset);
    RegisterBuiltinSprites();
}

} // namespace eng
