#pragma once
// What the stage needs from the application shell (stage counter, mask
// colour, tutorial flag, transitions, root look-up in loaded scenes, music,
// effects and the long vibration), in one
// place, so the stage code reads the same whichever service provides it.
// Static; main thread only.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Component;
class GameObject;
} // namespace eng

namespace game::stageshell {

// The stage number shown to the player: 1-based, at most 99.
int GetStageNo();
// Counts one more stage built in this run and returns it: 1 for the run's
// first stage, uncapped. A failed stage is followed by a fresh course, so
// this runs ahead of the stage number shown after a failure.
std::int64_t TakeStageOrdinal();
void AddStageNo();
// The dimming colour of overlays (black at 0.4).
eng::Color MaskColor();
bool IsPlayTutorial();

// Covers the screen for coverTime, runs caller's named routine while covered,
// uncovers. False when there was no cover: either another transition runs
// (the routine was not started) or there is no transition layer (the routine
// was started uncovered).
bool SetTransition(float coverTime, eng::Component& caller, const std::string& routineName);
// No transition is running.
bool IsTransitionEnd();

// Shows the result screen (the title's slot scene) for a game of `score`,
// handing back to `opener` ("OnResultEnd") when the player is done. False
// when the screen is not loaded (nothing is shown).
bool OpenResult(int score, eng::GameObject& opener);
// Hides the result screen after it handed back and has it reloaded for the next showing.
void CloseResult();

// Root object `name` of the loaded scene `scene`; with destroyCamera, that
// scene's root "Main Camera" is destroyed. nullptr (with a log line) when missing.
eng::GameObject* GetRootCanvas(const std::string& scene, const std::string& name, bool destroyCamera);

// Music and effects by audio-table id (game/data/SoundIds.h); the music asked
// for while it already plays goes on. Nothing happens before the system root exists.
void PlayMusic(const char* id);
void FadeOutMusic(float seconds);
void PlaySound(const char* id);
// The long vibration (the stage's end), honouring the player's setting.
void VibrateLarge();

} // namespace game::stageshell
