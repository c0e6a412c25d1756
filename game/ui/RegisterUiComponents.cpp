/*
 * Registers the UI widgets and text effects as engine component types, one call for each concrete
 * class. The work is done on the first call and later calls return at once, so more than one
 * start-up path may call it. It has to run before a scene that names one of these types is loaded.
 */
#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/ui/CmnButtonPressedController.h"
#include "game/ui/CmnCoinAddAnim.h"
#include "game/ui/CmnDestroyTimer.h"
#include "game/ui/CmnFloatText.h"
#include "game/ui/CmnOneImageFadeInOut.h"
#include "game/ui/CmnScaleAdd.h"
#include "game/ui/CmnTextCountUpDown.h"
#include "game/ui/CmnTextFadeInOut.h"
#include "game/ui/CmnTextFadeInOutTextAndShadow.h"
#include "game/ui/CmnTextTargetValueCountUD.h"
#include "game/ui/CmnThrowMove.h"
#include "game/ui/CmnTimertoActive.h"
#include "game/ui/GradationController.h"
#include "game/ui/LoadingBarCtrl.h"
#include "game/ui/TestLoadingImage.h"
#include "game/ui/TestLoadingText.h"
#include "game/ui/TextVertexController.h"

namespace game {

void RegisterUiComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they run would return too.
    done = true;
    eng::RegisterComponent<CmnTimertoActive>();
    eng::RegisterComponent<CmnDestroyTimer>();
    eng::RegisterComponent<CmnTextFadeInOut>();
    eng::RegisterComponent<CmnOneImageFadeInOut>();
    eng::RegisterComponent<CmnTextFadeInOutTextAndShadow>();
    eng::RegisterComponent<CmnTextCountUpDown>();
    eng::RegisterComponent<CmnTextTargetValueCountUD>();
    eng::RegisterComponent<CmnScaleAdd>();
    eng::RegisterComponent<CmnCoinAddAnim>();
    eng::RegisterComponent<CmnButtonPressedController>();
    eng::RegisterComponent<CmnThrowMove>();
    eng::RegisterComponent<CmnFloatText>();
    // Both gradient effects are listed but not their base GlyphGradientEffect, whose constructor
    // is protected and which leaves ModifyMesh to them.
    eng::RegisterComponent<GradationController>();
    eng::RegisterComponent<TextVertexController>();
    eng::RegisterComponent<TestLoadingImage>();
    eng::RegisterComponent<TestLoadingText>();
    eng::RegisterComponent<LoadingBarCtrl>();
}

} // namespace game
