#pragma once
// The development screenshot tool: the space bar writes the frame on screen
// to a numbered PNG in "Assets/ScreenShots" under the persistent data folder
// (made when the first one is written) and then shows a confirmation box for
// one second. A file that exists is never replaced: the name gets a suffix
// instead. A folder that cannot be made or written, or a run without GL, is
// logged and shown in the box. A scene may
// carry it; owned by its object; its routine runs once per frame.
#include <ctime>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class GameObject;
class Text;
class RectTransform;
}

namespace game {

class ScreenShot : public eng::Component {
    ENG_COMPONENT(ScreenShot)
public:
    static constexpr const char* ScreenShotPath = "Assets/ScreenShots";
    static constexpr const char* ScreenShotName = "ScreenShot_";
    static constexpr float DialogWaitTime = 1.0f;
    static constexpr int DialogWidth = 900;
    static constexpr int DialogHeight = 244;
    static constexpr int DialogFontSize = 96;

    static void Describe(eng::TypeBuilder<ScreenShot>& t);

    // The file name (no folder) of screenshot number count taken at this
    // local time: the count padded to three digits, the time as
    // yyyyMMddhhmmss with the hour on the 12-hour clock (01..12, no AM/PM).
    static std::string FileName(int count, const std::tm& local);
    // The box's text for screenshot number count.
    static std::string DialogText(int count, bool written);
    // path, or path with "_2", "_3", ... before ".png": the first that does not exist.
    static std::string FreePath(const std::string& path);

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    int GetScreenShotCount() const { return m_ScreenShotCount; }
    bool IsDialogShown() const { return m_IsTakeAScreenShotDialog; }
    // The file the last screenshot went to; empty if it was not written.
    const std::string& GetLastFile() const { return m_LastFile; }
    // The folder written to: "<data folder>/Assets/ScreenShots" unless set
    // (tests point it elsewhere before the first screenshot).
    void SetFolder(std::string folder) { m_Folder = std::move(folder); }
    const std::string& GetFolder() const { return m_Folder; }
    // Takes one screenshot as the space bar does (the key handler calls it).
    eng::Routine TakeScreenShot();

private:
    eng::Routine ProcScreenShot();
    // Writes the last rendered frame to a new file named after path; the file written or empty.
    std::string Capture(const std::string& path);
    void ShowDialog(bool show, bool written);

    int m_ScreenShotCount = 0;
    bool m_IsTakeAScreenShotDialog = false;
    std::string m_Folder;
    std::string m_LastFile;
    eng::Handle<eng::GameObject> m_Dialog;
    eng::Handle<eng::RectTransform> m_DialogBox;
    eng::Handle<eng::Text> m_DialogText;
};

} // namespace game
