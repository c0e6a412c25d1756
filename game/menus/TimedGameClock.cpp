/*
 * Steps through StartCount, StartAnim, Running and Finished, one handler per frame, and leaves the
 * looks and flags for the caller to read. m_CountTime serves both opening phases, and m_Time runs
 * only in Running. The dimming is on during the count, off from START, and on again at the finish.
 */
#include "game/menus/TimedGameClock.h"

#include <cmath>

namespace game {

std::string TimedGameClock::ClockText(float timeLeft) {
    const int s = int(std::ceil(timeLeft));
    const int minutes = s / 60;
    const int seconds = s >= 60 ? 0 : s;
    return std::to_string(minutes) + " : " + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

TimedGameClock::TimedGameClock(bool debugMode) : m_DebugMode(debugMode) {
    if (m_DebugMode) {
        m_Phase = Phase::Running;   // no count; the clock stands until the debug end
    } else {
        m_Dim = true;
    }
}

void TimedGameClock::Update(float dt, int targetFrameRate) {
    m_JustFinished = false;
    // Scales per-frame growth to the target rate: 30 gives 2, and zero or less counts as 60.
    const float perFrame = 60.0f / float(targetFrameRate > 0 ? targetFrameRate : 60);
    switch (m_Phase) {
    case Phase::StartCount: UpdateStartCount(dt); break;
    case Phase::StartAnim: UpdateStartAnim(dt, perFrame); break;
    case Phase::Running: UpdateClock(dt, perFrame); break;
    case Phase::Finished: break;
    }
}

void TimedGameClock::UpdateStartCount(float dt) {
    m_CountTime -= dt;
    const float c = std::ceil(m_CountTime);
    // m_StartCounter is the next digit due. It starts at 3, so the first frame shows "3"; "2"
    // follows once the time reaches 2, and at 0 START takes over.
    if (c <= float(m_StartCounter)) {
        if (m_StartCounter > 0) {
            m_Start.text = std::to_string(int(c));
            m_Start.scale = 2;
            m_Start.alpha = 0;
            --m_StartCounter;
            return;
        }
        m_Dim = false;
        m_Start.text = "START";
        m_Start.scale = 1;
        m_Start.alpha = 1;
        m_CountTime = 1;
        m_Phase = Phase::StartAnim;
        return;
    }
    // The digit shrinks from double size while it fades in, then stands.
    const float f = c - m_CountTime;
    if (f < 0.8f) {
        // At f = 0.4 the scale is 1.5 and the alpha 0.5.
        m_Start.scale = 2 - f / 0.8f;
        m_Start.alpha = f / 0.8f;
    } else {
        m_Start.scale = 1;
        m_Start.alpha = 1;
    }
}

void TimedGameClock::UpdateStartAnim(float dt, float perFrame) {
    m_CountTime -= dt;
    if (m_CountTime > 0.8f) {
        m_Start.scale += 0.03f * perFrame;
    } else if (m_CountTime > 0.5f) {
        m_Start.scale -= 0.02f * perFrame;
    } else if (m_CountTime > 0) {
        m_Start.scale = 1;
    } else {
        m_Start = CountLook{"", 1, 1};
        m_Phase = Phase::Running;
    }
}

void TimedGameClock::UpdateClock(float dt, float perFrame) {
    if (!m_DebugMode) m_Time -= dt;
    // Catches SetEnd too, even in debug mode, where the time is never reduced.
    if (m_Time <= 0) {
        m_Time = 0;
        m_ClockText = "0 : 00";
        m_End.text.clear();
        m_Dim = true;
        m_Finish = true;
        m_Phase = Phase::Finished;
        m_JustFinished = true;
        return;
    }
    m_ClockText = ClockText(m_Time);
    const float c = std::ceil(m_Time);
    if (c > 10) return;
    // Shows each digit from 5 to 1 once. Between 10 and 5 seconds the text is still empty, so the
    // animation below is skipped.
    if (c <= float(m_CountDownCount)) {
        m_End.text = std::to_string(int(c));
        m_End.scale = 1;
        m_End.alpha = 0;
        --m_CountDownCount;
    }
    if (m_End.text.empty()) return;
    if (c - m_Time < 0.2f) {
        m_End.scale = 1;
        m_End.alpha = 1;
    } else {
        // About 48 frames at 60 per second take the scale to nearly 2 and the alpha close to 0
        // before the next digit.
        m_End.scale += 0.02f * perFrame;
        m_End.alpha -= 0.02f * perFrame;
    }
}

} // namespace game
