#pragma once
// What the timer-driven widgets share: one step of their clock and the way
// they write numbers. A running widget adds the frame time each frame and
// stops once the time is strictly past its duration; the frame after, it
// applies its final state and removes itself. Main thread only.
#include <string>

#include "engine/core/Handle.h"

namespace eng {
class Component;
class Text;
} // namespace eng

namespace game::cmn {

// Adds this frame's scaled time (unscaled: the real frame time, which runs
// while the game is paused) to `time`; clears `isUpdate` once it is past
// `endTime`. Returns the new time.
float AdvanceTimer(bool& isUpdate, float& time, float endTime, bool unscaled = false);
// t / T for a running effect, at most 1: the last running frame, whose t is
// already past T, must not show a value beyond the end (a count of 71 on the
// way to 57). 1 for a duration of 0 or less: done at once, no division by zero.
float TimerRatio(float t, float endTime);
// A float in its shortest decimal form ("57", "1.5", "-3").
std::string NumberText(float v);
// Shows front + v + back in `text`, taking the text of owner's object first when it has none.
void ShowNumber(eng::Component& owner, eng::Handle<eng::Text>& text, const std::string& front, float v,
                const std::string& back);

} // namespace game::cmn
