/*
 * Reuses one dialog body text for two messages, remembering the wording found at Bind so that a
 * connection error can restore it after a failed page replaced it.
 */
#include "game/menus/ErrorDialog.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"

namespace game {

void ErrorDialog::Bind(eng::GameObject* dialog) {
    m_Body = nullptr;
    if (!dialog) return;
    std::vector<eng::Text*> texts = dialog->GetComponentsInChildren<eng::Text>(true);
    if (texts.empty()) return;
    m_Body = texts.back();
    m_Text = texts.back()->GetText();
}

void ErrorDialog::SayNoConnection() {
    if (eng::Text* body = m_Body.Get()) body->SetText(m_Text);
}

bool ErrorDialog::OpenWebPage(const std::string& url) {
    // Success leaves the body alone, so an earlier failure message stays until SayNoConnection.
    if (eng::Device::OpenUrl(url)) return true;
    if (eng::Text* body = m_Body.Get()) body->SetText("The page could not be opened:\n" + url);
    return false;
}

} // namespace game
