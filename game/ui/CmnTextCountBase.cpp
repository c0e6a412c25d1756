/*
 * Runs the life of a counting text: Begin stores the range and shows the start value, and Update
 * calls the derived Step while m_IsUpdate is set. Once Step clears the flag, the next Update shows
 * the exact end value and destroys the component.
 */
#include "game/ui/CmnTextCountBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnTextCountBase::Show(float v) { cmn::ShowNumber(*this, m_Text, m_FrontAddText, v, m_BackAddText); }

void CmnTextCountBase::Begin(float startNum, float endNum, std::string frontAddText, std::string backAddText) {
    m_Text = GetGameObject().GetComponent<eng::Text>();
    m_StartNum = startNum;
    m_EndNum = endNum;
    m_FrontAddText = std::move(frontAddText);
    m_BackAddText = std::move(backAddText);
    m_AddNum = 0;
    m_Time = 0;
    m_IsUpdate = true;
    Show(startNum);
}

void CmnTextCountBase::Update() {
    if (m_IsUpdate) {
        Step();
        return;
    }
    Show(m_EndNum);
    eng::GameObject::Destroy(this);
}

} // namespace game
