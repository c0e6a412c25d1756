#pragma once
// Rebuilds the text on its own object every UpdateTime seconds while
// m_IsUpdate, so that a TextVertexController on it animates (its wave moves
// on by one step per rebuild, its jitter is drawn afresh). Attached in scene
// data; owned by its object; per-frame update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Text;
}

namespace game {

class TestLoadingText : public eng::Component {
    ENG_COMPONENT(TestLoadingText)
public:
    static constexpr float UpdateTime = 0.1f;

    static void Describe(eng::TypeBuilder<TestLoadingText>& t);

    void Start() override;
    void Update() override;
    // One step over dt seconds (Update passes the frame time).
    void Step(float dt);

    void SetUpdate(bool on) { m_IsUpdate = on; }

private:
    bool m_IsUpdate = true;
    float m_Time = 0;
    eng::Handle<eng::Text> m_LoadingText;
};

} // namespace game
