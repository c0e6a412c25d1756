/*
 * Supplies the shared fade with the Image component found on the same object.
 */
#include "game/ui/CmnOneImageFadeInOut.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

eng::Graphic* CmnOneImageFadeInOut::FadeTarget() { return m_Image.Get(); }
void CmnOneImageFadeInOut::TakeTarget() { m_Image = GetGameObject().GetComponent<eng::Image>(); }

} // namespace game
