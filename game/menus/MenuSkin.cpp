#include "game/menus/MenuSkin.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuTitle.h"

namespace game {
namespace {
constexpr const char* Screen = "MenuSkin";

// Seven of the runner's outfit colours and two specials, one per skin.
const eng::Color SkinColors[MenuSkin::SkinCount] = {
    eng::Color::Bytes(255, 138, 43),  eng::Color::Bytes(61, 139, 255), eng::Color::Bytes(47, 191, 113),
    eng::Color::Bytes(255, 77, 94),   eng::Color::Bytes(170, 102, 255), eng::Color::Bytes(255, 210, 74),
    eng::Color::Bytes(40, 200, 220),  eng::Color::Bytes(255, 120, 200), eng::Color::Bytes(60, 60, 70)};

std::string PriceText(int price) {
    std::string digits = std::to_string(price), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
} // namespace

MenuSkin::SkinInfo::SkinInfo(eng::GameObject* goSkin, eng::Image* image, eng::GameObject* goPrice,
                             eng::GameObject* goCheck, int price)
    : m_goSkin(goSkin), m_SkinImage(image), m_goPrice(goPrice), m_goCheck(goCheck), m_Price(price) {}

void MenuSkin::Describe(eng::TypeBuilder<MenuSkin>& t) {
    t.Message("Initialize", &MenuSkin::Initialize)
        .Message("OnClick_Button_Return", &MenuSkin::OnClick_Button_Return)
        .Message("OnClick_Button_ConnectionErrorBack", &MenuSkin::OnClick_Button_ConnectionErrorBack)
        .Message("OnClick_Cancel", &MenuSkin::OnClick_Cancel)
        .Message("OnClick_GetPopUp_Back", &MenuSkin::OnClick_GetPopUp_Back)
        .Message("OnClick_Buy", &MenuSkin::OnClick_Buy)
        .Message("OnClick_Skin", &MenuSkin::OnClick_Skin);
}

void MenuSkin::Start() {
    // Opened on its own the scene has no system root yet; as a slot scene it relies on the title's.
    if (!ZeltSys::GetGoZeltSys()) ZeltSys::ZeltSysStart();
    m_SkinInfos.reserve(SkinCount);
    m_goAppCanvas = AppCommon::GetRootCanvas(Screen, ZeltSys::AppCanvasName, true);
    eng::GameObject* canvas = m_goAppCanvas.Get();
    if (!canvas) MenuScreen::Report(Screen, "no root \"AppCanvas\" in the scene");
    static const char* const paths[GoNoMax] = {"Image_BlackBack", "Button_ConnectionErrorBack", "ConnectionError",
                                               "Image_PopUp_Select", "Image_PopUp_Select/Button_Buy", "Image_PopUp_Get"};
    for (int i = 0; i < GoNoMax; ++i) m_Gos[std::size_t(i)] = eng::GameObject::ChildAt(Screen, canvas, paths[i]);
    m_Texts[Price] = MenuScreen::TextByRule(
        Screen, eng::GameObject::ChildAt(Screen, canvas, "Image_PopUp_Select/Image_SkinBG/Image_PriceBack"));
    m_Images[Skin] = MenuScreen::Get<eng::Image>(Screen, eng::GameObject::ChildAt(Screen, canvas, "Image_PopUp_Select/Image_SkinBG/Image_Disp"));
    for (GoNo no : {BlackBack, ConnectionErrorBack})
        if (eng::GameObject* g = m_Gos[no].Get())
            if (auto* im = g->GetComponent<eng::Image>()) im->SetColor(AppCommon::MasKColor);
    MenuScreen::SetActive(m_Gos[ConnectionErrorBack], false);
    MenuScreen::SetActive(m_Gos[ConnectionError], false);
    Initialize();
    m_MenuPhase = MenuPhase::Start;
}

void MenuSkin::Initialize() {
    MenuScreen::SetDebugTitle(MenuName);
    for (GoNo no : {BlackBack, Popup_Select, Popup_Get}) MenuScreen::SetActive(m_Gos[no], false);
    m_MenuPhase = MenuPhase::Start;
}

void MenuSkin::Update() {
    if (m_MenuPhase == MenuPhase::Start && m_goAppCanvas && m_goAppCanvas->ActiveInHierarchy())
        m_MenuPhase = MenuPhase::Update;
}

void MenuSkin::OnClick_Button_Return() {
    MenuScreen::SaveProgress();
    BackTitleScene();
}

void MenuSkin::BackTitleScene() {
    eng::GameObject* ctrl = ZeltSys::GetGoZeltSysAppCtrl();
    MenuTitle* title = ctrl ? ctrl->GetComponent<MenuTitle>() : nullptr;
    if (!title) {
        // Opened on its own: there is no title scene behind this one to show again.
        ZeltSys::SetNextSceneName("MenuTitle");
        ZeltSys::LoadNextScene();
        m_MenuPhase = MenuPhase::None;
        return;
    }
    AppCommon::InitAppCanvas();
    title->Initialize();
    if (eng::GameObject* app = ZeltSys::GetGoZeltSysAppCanvas()) app->SetActive(true);
    MenuScreen::SetActive(m_goAppCanvas, false);
}

void MenuSkin::OnClick_Button_ConnectionErrorBack() {
    if (!MenuScreen::IsActive(m_Gos[ConnectionError])) return;
    MenuScreen::SetActive(m_Gos[ConnectionError], false);
    MenuScreen::SetActive(m_Gos[ConnectionErrorBack], false);
}

void MenuSkin::OnClick_Cancel() {
    MenuScreen::SetActive(m_Gos[BlackBack], false);
    MenuScreen::SetActive(m_Gos[Popup_Select], false);
}

void MenuSkin::OnClick_GetPopUp_Back() {
    for (GoNo no : {Popup_Get, BlackBack, Popup_Select}) MenuScreen::SetActive(m_Gos[no], false);
    m_MenuPhase = MenuPhase::Update;
    m_WaitTimer = 0;
}

void MenuSkin::OnClick_Skin(int index) {
    if (index < 0 || index >= SkinCount) {
        MenuScreen::Report(Screen, "no skin " + std::to_string(index));
        return;
    }
    MenuScreen::SetText(m_Texts[Price].Get(), PriceText(SkinsPrice[std::size_t(index)]));
    if (eng::Image* im = m_Images[Skin].Get()) im->SetColor(SkinColors[index]);
    MenuScreen::SetActive(m_Gos[BlackBack], true);
    MenuScreen::SetActive(m_Gos[Popup_Select], true);
}

} // namespace game
