#pragma once
// The progress bar of a run: a slider that follows the player's z towards
// the goal and a text with the stage number; it hides itself once she has
// passed the goal entry. Added by the stage operator to the HUD object
// "StageProgress"; per-frame Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Slider;
class Text;
} // namespace eng

namespace game {
class GameStageProgressCtrl : public eng::Component {
    ENG_COMPONENT(GameStageProgressCtrl)
public:
    // Called at every run start: goal z, and the z from which the bar hides.
    void SetInfo(float goalPosZ, float uiEnablePosZ);
    bool IsUpdate() const { return m_IsUpdate; }

    void Start() override;
    void Update() override;

private:
    void FindParts();

    bool m_IsUpdate = false;
    eng::Handle<eng::Slider> m_StageProgressSlider;
    eng::Handle<eng::Text> m_LevelText;
    float m_GoalPosZ = 0;
    float m_UIEnablePosZ = 0;
};

} // namespace game
