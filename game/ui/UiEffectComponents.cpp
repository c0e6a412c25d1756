/*
 * Registers the text effects and loading widgets with the engine. It has no guard of its own
 * against repeated calls, so each call passes every type to RegisterComponent again.
 */
#include "game/ui/UiEffectComponents.h"

#include "engine/core/ComponentType.h"
#include "game/ui/GradationController.h"
#include "game/ui/LoadingBarCtrl.h"
#include "game/ui/TestLoadingImage.h"
#include "game/ui/TestLoadingText.h"
#include "game/ui/TextVertexController.h"

namespace game {

void RegisterUiEffectComponents() {
    eng::RegisterComponent<GradationController>();
    eng::RegisterComponent<TextVertexController>();
    eng::RegisterComponent<TestLoadingImage>();
    eng::RegisterComponent<TestLoadingText>();
    eng::RegisterComponent<LoadingBarCtrl>();
}

} // namespace game
