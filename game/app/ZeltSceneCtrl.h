#pragma once
// What every scene controller shares: PreZeltSys (start-up of a scene loaded
// on its own: the system root, the screen canvas handed to the UI layer, one
// frame's wait) and PostZeltSys (the canvas handed back, just before the scene
// is left). Scene controllers derive from it; not a component type of its own.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/app/ZeltFade.h"

namespace game {

class ZeltSceneCtrl : public eng::Component {
public:
    // Logs menuName + " Start", ZeltSysStart, SetAppCanvasParent, the blue
    // background on or off, then waits one frame.
    eng::Routine PreZeltSys(std::string menuName, bool blueBg);
    static void PostZeltSys();

    // The first component of a registered type on obj, or nullptr (types of
    // other folders that this library does not link).
    static eng::Component* FindComponentOfType(eng::GameObject& obj, const std::string& typeName);

    // The fade phases of the pattern, for a controller's MenuPhase enum (with
    // FadeInSet, FadeInWait, Update, FadeOutSet, FadeOutWait, End): FadeInSet
    // starts a fade in, FadeInWait logs "FadeInEnd" and goes to Update when it
    // has ended; likewise out, to End. False for any other phase.
    template <class Phase> static bool StepFadeIn(Phase& phase, float fadeTime) {
        if (phase == Phase::FadeInSet) {
            ZeltFade::SetFadeIn(fadeTime);
            phase = Phase::FadeInWait;
            return true;
        }
        if (phase != Phase::FadeInWait) return false;
        if (ZeltFade::IsFadeEnd()) {
            eng::Log::Info("FadeInEnd");
            phase = Phase::Update;
        }
        return true;
    }
    // What a fade out may add: a fade beside the screen's (started with it,
    // in the same call, and waited for: the music's), and another round
    // (asked when the fade has ended; true goes back to FadeInSet without the
    // log: the splash's next logo).
    struct FadeOutExtras {
        std::function<void(float fadeTime)> startBeside;
        std::function<bool()> besideBusy;
        std::function<bool()> again;
    };
    template <class Phase> static bool StepFadeOut(Phase& phase, float fadeTime, const FadeOutExtras& extras = {}) {
        if (phase == Phase::FadeOutSet) {
            if (extras.startBeside) extras.startBeside(fadeTime);
            ZeltFade::SetFadeOut(fadeTime);
            phase = Phase::FadeOutWait;
            return true;
        }
        if (phase != Phase::FadeOutWait) return false;
        if (ZeltFade::IsFadeEnd() && !(extras.besideBusy && extras.besideBusy())) {
            if (extras.again && extras.again()) {
                phase = Phase::FadeInSet;
                return true;
            }
            eng::Log::Info("FadeOutEnd");
            phase = Phase::End;
        }
        return true;
    }
};

} // namespace game
