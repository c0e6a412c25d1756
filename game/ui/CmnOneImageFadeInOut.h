#pragma once
// Fades the alpha of the image on its own object (see CmnFadeBase). Attach,
// call SetTextFadeOut, forget. Main thread; Update.
#include "engine/core/Handle.h"
#include "game/ui/CmnFadeBase.h"

namespace eng {
class Image;
}

namespace game {

class CmnOneImageFadeInOut : public CmnFadeBase {
    ENG_COMPONENT(CmnOneImageFadeInOut)
public:
    static void Describe(eng::TypeBuilder<CmnOneImageFadeInOut>& t) { DescribeFade(t); }

    eng::Handle<eng::Image> m_Image;

protected:
    eng::Graphic* FadeTarget() override;
    void TakeTarget() override;
};

} // namespace game
