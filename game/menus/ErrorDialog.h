#pragma once
// A screen's connection-error dialog, which also says when a web page could
// not be opened (a refused address, no browser): its body text is changed for
// that and put back for a connection error. A value held by the screen; bind
// it once the dialog's texts are written. Main thread.
#include <string>

#include "engine/core/Handle.h"

namespace eng {
class GameObject;
class Text;
} // namespace eng

namespace game {

class ErrorDialog {
public:
    // The dialog's body (its last text) and what it says now.
    void Bind(eng::GameObject* dialog);
    // Puts the dialog's own text back, for a connection error.
    void SayNoConnection();
    // Opens url in the browser; false when that failed, the dialog's body then
    // naming the page (the caller shows the dialog).
    bool OpenWebPage(const std::string& url);

private:
    eng::Handle<eng::Text> m_Body;
    std::string m_Text;
};

} // namespace game
