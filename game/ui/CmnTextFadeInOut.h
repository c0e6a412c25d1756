#pragma once
// Fades the alpha of the text on its own object (see CmnFadeBase). Attach,
// call SetTextFadeOut, forget. Main thread; Update.
#include "engine/core/Handle.h"
#include "game/ui/CmnFadeBase.h"

namespace eng {
class Text;
}

namespace game {

class CmnTextFadeInOut : public CmnFadeBase {
    ENG_COMPONENT(CmnTextFadeInOut)
public:
    static void Describe(eng::TypeBuilder<CmnTextFadeInOut>& t) { DescribeFade(t); }

    eng::Handle<eng::Text> m_Text;

protected:
    eng::Graphic* FadeTarget() override;
    void TakeTarget() override;
};

} // namespace game
