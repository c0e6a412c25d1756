#pragma once
// A loading spinner: the radially filled image on its own object fills in
// over FillTime, pauses WaitTime, empties over FillTime from the other side
// (the fill direction flips at each pause), pauses, and repeats, while
// m_IsUpdate. Attached in scene data; owned by its object; per-frame update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Image;
}

namespace game {

class TestLoadingImage : public eng::Component {
    ENG_COMPONENT(TestLoadingImage)
public:
    enum class ProcImage { None = 0, FillIn = 1, Wait = 2, FillOut = 3 };
    static constexpr float FillTime = 0.5f;
    static constexpr float WaitTime = 0.25f;

    static void Describe(eng::TypeBuilder<TestLoadingImage>& t);

    void Start() override;
    void Update() override;
    // One step of the spinner over dt seconds (Update passes the frame time).
    void Step(float dt);

    ProcImage GetProcImage() const { return m_ProcImage; }
    void SetUpdate(bool on) { m_IsUpdate = on; }

private:
    bool m_IsUpdate = true;
    float m_Time = 0;
    float m_WaitTime = 0;
    eng::Handle<eng::Image> m_LoadingImage;
    ProcImage m_ProcImage = ProcImage::FillIn;
};

} // namespace game
