/*
 * Polls the space bar once a frame and turns a press into a PNG on disk followed by a short
 * message box. Start launches the polling routine, which hands each press to TakeScreenShot; that
 * names the file, waits for the frame to finish drawing, has Capture write it and then shows the
 * box. An empty path from Capture is the failure signal that selects the box's text. The box is
 * built on first use, then hidden and reused until the component is destroyed.
 */
#include "game/device/ScreenShot.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

namespace game {
namespace {

// Three digits is a minimum width, not a limit: 7 gives "007" and 1000 gives "1000".
std::string Pad3(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

} // namespace

void ScreenShot::Describe(eng::TypeBuilder<ScreenShot>& t) {
    t.RoutineNamed("TakeScreenShot", &ScreenShot::TakeScreenShot);
}

std::string ScreenShot::FileName(int count, const std::tm& local) {
    // Midnight and noon both leave remainder 0 and become 12; 15 becomes 3.
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, hour12, local.tm_min, local.tm_sec);
    return std::string(ScreenShotName) + Pad3(count) + "_" + stamp + ".png";
}

std::string ScreenShot::DialogText(int count, bool written) {
    return std::string(written ? "Take a ScreenShot" : "ScreenShot failed") + "\nNo." + Pad3(count);
}

std::string ScreenShot::FreePath(const std::string& path) {
    std::error_code ec;
    // A failed check also reads as "does not exist", so the result is only a candidate; Capture's
    // link step settles whether the name is free.
    if (!fs::exists(path, ec)) return path;
    // Cuts the four characters of ".png", so "a.png" is followed by "a_2.png", then "a_3.png".
    std::string stem = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
    for (int n = 2;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + ".png";
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

void ScreenShot::Start() {
    // A folder set before Start is kept.
    if (m_Folder.empty()) m_Folder = eng::DataPath::Persistent() + "/" + ScreenShotPath;
    StartRoutine(ProcScreenShot());
}

eng::Routine ScreenShot::ProcScreenShot() {
    for (;;) {
        if (eng::Input::GetKeyDown(eng::Key::Space)) co_await TakeScreenShot();
        // Without this wait the endless loop would never give the frame back.
        co_await eng::NextFrame();
    }
}

eng::Routine ScreenShot::TakeScreenShot() {
    // Counted before the attempt, so a failed screenshot uses up its number too.
    ++m_ScreenShotCount;
    int count = m_ScreenShotCount;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string path = m_Folder + "/" + FileName(count, local);
    // The frame being drawn now is the one on screen when the key went down.
    co_await eng::EndOfFrame();
    m_LastFile = Capture(path);
    co_await eng::NextFrame();
    // Shown only after Capture has returned, so the box is not in its own picture.
    ShowDialog(true, !m_LastFile.empty());
    co_await eng::WaitSeconds(DialogWaitTime);
    ShowDialog(false, true);
}

std::string ScreenShot::Capture(const std::string& path) {
    eng::RenderSystem* render = eng::RenderSystem::Current();
    if (!render || !render->HasGl()) {
        eng::Log::Warn("ScreenShot: ", path, " not written: this run draws nothing (no GL)");
        return {};
    }
    std::error_code made;
    fs::create_directories(m_Folder, made);
    // create_directories returns false for a folder that already exists, so the error code and a
    // directory check decide instead.
    if (made || !fs::is_directory(m_Folder, made)) {
        eng::Log::Warn("ScreenShot: ", path, " not written: the folder ", fs::absolute(m_Folder, made).string(),
                       " cannot be made");
        return {};
    }
    // Written under a temporary name, then linked to a name nobody has: an
    // earlier file of the same second and count (another run, the other half
    // of the day) is never replaced, even by a file made meanwhile.
    std::string temp = path + ".part" + std::to_string(::getpid());
    if (!render->SaveScreenshot(temp)) {
        eng::Log::Warn("ScreenShot: ", path, " not written (see the line above)");
        return {};
    }
    std::error_code ec;
    std::string target;
    for (int attempt = 0; attempt < 100; ++attempt) {
        target = FreePath(path);
        // Creating a link fails if the target exists, so check and claim are one step. When
        // another process takes the name after FreePath looked, the next attempt picks a new one.
        fs::create_hard_link(temp, target, ec);
        if (!ec) break;
        if (ec != std::errc::file_exists) {
            // A file system without hard links: a rename, after the check above.
            if (!fs::exists(target)) fs::rename(temp, target, ec);
            break;
        }
    }
    std::error_code ignored;
    // After a link both names share one file, so removing this one keeps the picture. The separate
    // error code preserves ec for the test below.
    fs::remove(temp, ignored);
    if (ec) {
        eng::Log::Warn("ScreenShot: ", path, " not written: ", ec.message());
        return {};
    }
    if (target != path) eng::Log::Info("ScreenShot: ", path, " exists; written as ", target);
    return target;
}

void ScreenShot::OnDestroy() {
    // The box is a top-level object, not a child of this one, so it has to be destroyed
    // explicitly.
    if (eng::GameObject* d = m_Dialog.Get()) eng::GameObject::Destroy(*d);
}

void ScreenShot::ShowDialog(bool show, bool written) {
    m_IsTakeAScreenShotDialog = show;
    if (!show) {
        if (eng::GameObject* d = m_Dialog.Get()) d->SetActive(false);
        return;
    }
    if (!m_Dialog) {
        // A top-level canvas of its own above everything, in screen pixels
        // (no scaler), whatever canvas or scale the tool's object sits under.
        eng::GameObject& root = eng::GameObject::Create("ScreenShotDialog");
        eng::Canvas& canvas = root.AddComponent<eng::Canvas>();
        canvas.SetOverrideSorting(true);
        canvas.SetSortingOrder(32000);
        eng::GameObject& box = eng::GameObject::Create("Box", &root.GetTransform());
        eng::Image& image = box.AddComponent<eng::Image>();
        image.SetColor({0.08f, 0.08f, 0.08f, 0.8f});
        image.SetRaycastTarget(false);
        eng::GameObject& label = eng::GameObject::Create("Text", &box.GetTransform());
        eng::RectTransform::Of(label).SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0});
        eng::Text& text = label.AddComponent<eng::Text>();
        text.SetFontSize(DialogFontSize);   // the shipped font is the bold cut
        text.SetAlignment(eng::TextAnchor::MiddleCenter);
        text.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
        text.SetRaycastTarget(false);
        m_Dialog = &root;
        m_DialogBox = &eng::RectTransform::Of(box);
        m_DialogText = &text;
    }
    // Placed from the screen's top left: x = width / 2 - 450, y = height / 2 - 244.
    float x = float(eng::Screen::Width()) / 2 - DialogWidth / 2.0f;
    // On a 1080 x 1920 screen x is 90 and this is 716, which puts the box's lower edge at
    // mid-height, 960.
    float yFromTop = float(eng::Screen::Height()) / 2 - DialogHeight;
    m_DialogBox->SetLayout({0, 1}, {0, 1}, {0, 1}, {x, -yFromTop, 0}, {float(DialogWidth), float(DialogHeight)});
    m_DialogText->SetText(DialogText(m_ScreenShotCount, written));
    m_Dialog->SetActive(true);
}

} // namespace game
