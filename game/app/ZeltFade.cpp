/*
 * Passes static fade calls on to the ZeltFadeScript of the fade image. Start looks the script up
 * and caches it in a static handle shared by all callers, and Script retries while the handle is
 * empty. Requests made without a script are dropped, and IsFadeEnd then answers true.
 */
#include "game/app/ZeltFade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/app/ZeltFadeScript.h"
#include "game/app/ZeltSys.h"

namespace game {

namespace {
// The UI layer is checked before its canvas is asked for; any missing link in the chain gives
// nullptr.
ZeltFadeScript* FindScript() {
    if (!ZeltSys::GetGoZeltSysUI()) return nullptr;
    if (eng::GameObject* canvas = ZeltSys::GetGoZeltSysFadeCanvas())
        if (eng::Transform* t = canvas->GetTransform().Find(ZeltFade::DefaltFadeBgName))
            return t->GetGameObject().GetComponent<ZeltFadeScript>();
    return nullptr;
}
} // namespace

void ZeltFade::Start() {
    m_FadeScript = FindScript();
    // Not final: a later call can still find the script.
    if (!m_FadeScript)
        eng::Log::Error("ZeltFade: no ZeltFadeScript on \"FadeCanvas/", DefaltFadeBgName, "\"; fades are skipped");
}

// Found at start; looked up again if asked before (the root's components start in the frame after it is made).
ZeltFadeScript* ZeltFade::Script() {
    if (!m_FadeScript) m_FadeScript = FindScript();
    return m_FadeScript.Get();
}

void ZeltFade::SetFadeIn(float t) {
    if (ZeltFadeScript* s = Script()) s->SetFadeIn(t);
}
void ZeltFade::SetFadeOut(float t) {
    if (ZeltFadeScript* s = Script()) s->SetFadeOut(t);
}
bool ZeltFade::IsFadeEnd() {
    ZeltFadeScript* s = Script();
    return !s || s->IsFadeEnd();
}
void ZeltFade::SetFadeAlpha(float a) {
    if (ZeltFadeScript* s = Script()) s->SetFadeAlpha(a);
}

} // namespace game
