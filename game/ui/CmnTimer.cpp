/*
 * Steps a caller's clock, turns its time into a share of a duration and writes a number between
 * two strings. No state is kept here: the running flag, the time and the text handle are the
 * caller's, changed through references.
 */
#include "game/ui/CmnTimer.h"

#include <charconv>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberChars.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game::cmn {

float AdvanceTimer(bool& isUpdate, float& time, float endTime, bool unscaled) {
    const float t = time + (unscaled ? eng::Time::UnscaledDeltaTime() : eng::Time::DeltaTime());
    time = t;
    if (t > endTime) isUpdate = false;
    return t;
}

float TimerRatio(float t, float endTime) {
    if (endTime <= 0) return 1.0f;
    const float r = t / endTime;
    return r < 1.0f ? r : 1.0f;
}

std::string NumberText(float v) {
    if (v == 0) v = 0;   // no "-0"
    char buf[32];
    auto r = eng::ToChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void ShowNumber(eng::Component& owner, eng::Handle<eng::Text>& text, const std::string& front, float v,
                const std::string& back) {
    // The text found is stored in the caller's handle, so later calls skip the lookup while it
    // lives.
    if (!text.Get()) text = owner.GetGameObject().GetComponent<eng::Text>();
    if (eng::Text* t = text.Get()) t->SetText(front + NumberText(v) + back);
}

} // namespace game::cmn
