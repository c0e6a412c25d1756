/*
 * Supplies the shared fade with the Text component found on the same object.
 */
#include "game/ui/CmnTextFadeInOut.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

eng::Graphic* CmnTextFadeInOut::FadeTarget() { return m_Text.Get(); }
void CmnTextFadeInOut::TakeTarget() { m_Text = GetGameObject().GetComponent<eng::Text>(); }

} // namespace game
