/*
 * Runs the skin shop: a list of skins with prices, a pop-up to buy or wear one, and a pop-up
 * showing a skin just bought. Start gathers the scene's objects, and Update refreshes the list
 * once the canvas is visible. OnClick_Skin puts the picked index in m_ShownSkin, and OnClick_Buy
 * acts on that index only in the Update phase. A purchase moves the phase to GetDialogWait until a
 * tap or a timer closes the pop-up. Leaving saves first, then hands back to the opener, the title,
 * or a freshly loaded title scene.
 */
#include "game/menus/MenuSkin.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/RunnerSkins.h"
#include "game/app/AppCommon.h"
#include "game/app/EventLog.h"
#include "game/app/ZeltSys.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuTitle.h"

namespace game {
namespace {
constexpr const char* Screen = "MenuSkin";

// One skin index is used for the list entries, the colour table and the calls into AppCommon, so
// the counts must agree or an index valid in one would overrun another.
static_assert(MenuSkin::SkinCount == RunnerSkins::Count && AppCommon::SkinCount == RunnerSkins::Count);

// Groups digits in threes by counting those still to come: in "12500" at i = 2 three remain, so a
// comma goes in and the result is "12,500". The i > 0 test keeps "500" from starting with a comma.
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
        .Message("OnClick_Skin", &MenuSkin::OnClick_Skin)
        .Message("SetReturnTo", &MenuSkin::SetReturnTo);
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
    // The index doubles as the GoNo value, so the paths above must stay in the order of that enum.
    for (int i = 0; i < GoNoMax; ++i) m_Gos[std::size_t(i)] = eng::GameObject::ChildAt(Screen, canvas, paths[i]);
    m_Texts[Price] = MenuScreen::TextByRule(
        Screen, eng::GameObject::ChildAt(Screen, canvas, "Image_PopUp_Select/Image_SkinBG/Image_PriceBack"));
    m_Images[Skin] = MenuScreen::Get<eng::Image>(Screen, eng::GameObject::ChildAt(Screen, canvas, "Image_PopUp_Select/Image_SkinBG/Image_Disp"));
    m_Images[GotSkin] = MenuScreen::Get<eng::Image>(Screen, eng::GameObject::ChildAt(Screen, canvas, "Image_PopUp_Get/Image_Disp"));
    for (GoNo no : {BlackBack, ConnectionErrorBack})
        if (eng::GameObject* g = m_Gos[no].Get())
            if (auto* im = g->GetComponent<eng::Image>()) im->SetColor(AppCommon::MasKColor);
    // ClosePopUps does not cover the two connection error objects, so they are hidden here.
    MenuScreen::SetActive(m_Gos[ConnectionErrorBack], false);
    MenuScreen::SetActive(m_Gos[ConnectionError], false);
    m_BuyText = MenuScreen::TextByRule(Screen, m_Gos[Buy].Get());
    // The scene's own size is kept before any label is fitted. FitBuyText starts from it each
    // time, so one long label does not leave later ones small.
    if (const eng::Text* t = m_BuyText.Get()) m_BuyFontSize = t->GetFontSize();
    m_TitleText = MenuScreen::Get<eng::Text>(Screen, eng::GameObject::ChildAt(Screen, canvas, "Text_Title"));
    MakeSkinInfoList();
    Initialize();
    m_MenuPhase = MenuPhase::Start;
}

// An entry's position in m_SkinInfos is its skin number, so entries are added in order, even when
// an object was not found. UpdateSkinInfo relies on this to pick colour and state.
void MenuSkin::MakeSkinInfoList() {
    m_SkinInfos.clear();
    eng::GameObject* list = eng::GameObject::ChildAt(Screen, m_goAppCanvas.Get(), "SkinList");
    for (int i = 0; i < SkinCount; ++i) {
        eng::GameObject* entry = eng::GameObject::ChildAt(Screen, list, SkinNameBase + std::to_string(i));
        eng::GameObject* image = eng::GameObject::ChildAt(Screen, entry, "Image");
        eng::GameObject* price = eng::GameObject::ChildAt(Screen, entry, "Text_Price");
        m_SkinInfos.emplace_back(entry, MenuScreen::Get<eng::Image>(Screen, image), price, nullptr,
                                 SkinsPrice[std::size_t(i)]);
    }
}

// Each entry in its skin's top colour, with its price, or OWNED / WEARING.
void MenuSkin::UpdateSkinInfo() {
    for (int i = 0; i < int(m_SkinInfos.size()); ++i) {
        SkinInfo& info = m_SkinInfos[std::size_t(i)];
        if (eng::Image* im = info.m_SkinImage.Get()) im->SetColor(RunnerSkins::Table[std::size_t(i)].top);
        eng::GameObject* price = info.m_goPrice.Get();
        // The worn skin is tested first, so it reads WEARING even though it may be owned too.
        const std::string state = IsSelectedSkin(i) ? "WEARING" : IsOpenedSkin(i) ? "OWNED" : PriceText(info.m_Price);
        MenuScreen::SetText(price ? price->GetComponent<eng::Text>() : nullptr, state);
    }
    MenuScreen::SetText(m_TitleText.Get(), "SKINS\n" + PriceText(AppCommon::m_HaveCoin) + " COINS");
}

// Going back to the Start phase makes Update refresh the list once more when the canvas is
// visible. Hiding the canvas does not reset the phase by itself.
void MenuSkin::Initialize() {
    MenuScreen::SetDebugTitle(MenuName);
    ClosePopUps();
    UpdateSkinInfo();
    m_MenuPhase = MenuPhase::Start;
}

// Clearing m_ShownSkin makes OnClick_Buy do nothing until another skin is picked. The phase is
// left alone, so a caller ending the wait must set it itself.
void MenuSkin::ClosePopUps() {
    for (GoNo no : {BlackBack, Popup_Select, Popup_Get}) MenuScreen::SetActive(m_Gos[no], false);
    m_ShownSkin = -1;
}

void MenuSkin::Update() {
    if (m_MenuPhase == MenuPhase::Start && m_goAppCanvas && m_goAppCanvas->ActiveInHierarchy()) {
        // Shown now: the coins and skins as they are (opened on its own, the
        // screen started before the system root it made had loaded the save).
        UpdateSkinInfo();
        m_MenuPhase = MenuPhase::Update;
    }
    if (m_MenuPhase == MenuPhase::GetDialogWait) {
        // Unscaled time keeps the wait the same length when the game's time scale is changed or
        // zero.
        m_WaitTimer += eng::Time::UnscaledDeltaTime();
        if (m_WaitTimer >= GetSkinDialogWaitTime) OnClick_GetPopUp_Back();
    }
}

bool MenuSkin::IsOpenedSkin(int index) const { return AppCommon::IsSkinOwned(index); }
bool MenuSkin::IsSelectedSkin(int index) const { return AppCommon::GetSkinNo() == index; }

void MenuSkin::SetSelectedSkin(int index) {
    // A refused change writes no event and leaves the list as it was.
    if (!AppCommon::SetSkinNo(index)) return;
    EventLog::Write("skin_choose", {{"skin", index}, {"coins", AppCommon::m_HaveCoin}});
    UpdateSkinInfo();
}

// Serves both offers of the same button: an owned skin is put on and the pop-up closed, any other
// is bought. The phase test also turns away a second press while the skin-got pop-up is up, since
// m_ShownSkin still holds the index then.
void MenuSkin::OnClick_Buy() {
    const int i = m_ShownSkin;
    if (i < 0 || i >= SkinCount || m_MenuPhase != MenuPhase::Update) return;
    if (IsOpenedSkin(i)) {
        SetSelectedSkin(i);
        ClosePopUps();
        return;
    }
    // When the purchase is refused the pop-up stays open and nothing is logged.
    if (!AppCommon::BuySkin(i, SkinsPrice[std::size_t(i)])) return;
    EventLog::Write("skin_buy", {{"skin", i}, {"coins", AppCommon::m_HaveCoin}});
    // A purchase counts as a choice in the log as well, matching what SetSelectedSkin writes for
    // an owned skin.
    EventLog::Write("skin_choose", {{"skin", i}, {"coins", AppCommon::m_HaveCoin}});
    UpdateSkinInfo();
    if (eng::Image* im = m_Images[GotSkin].Get()) im->SetColor(RunnerSkins::Table[std::size_t(i)].top);
    // Only the selection pop-up is swapped out; the dimmer stays on, so a tap on it can still
    // close the new pop-up through OnClick_Cancel.
    MenuScreen::SetActive(m_Gos[Popup_Select], false);
    MenuScreen::SetActive(m_Gos[Popup_Get], true);
    m_WaitTimer = 0;
    m_MenuPhase = MenuPhase::GetDialogWait;
}

// An argument that is not an object handle empties m_ReturnTo, which sends BackTitleScene down its
// title path.
void MenuSkin::SetReturnTo(const eng::MessageArg& opener) {
    const auto* go = std::get_if<eng::Handle<eng::GameObject>>(&opener);
    m_ReturnTo = go ? *go : eng::Handle<eng::GameObject>{};
}

void MenuSkin::OnClick_Button_Return() {
    // Purchases and choices are not saved when they are made in this screen, so they are written
    // here before it goes.
    MenuScreen::SaveProgress();
    BackTitleScene();
}

// Tries the opener first, then a MenuTitle on the application controller, and loads the title
// scene only when neither is there.
void MenuSkin::BackTitleScene() {
    if (eng::GameObject* opener = m_ReturnTo.Get()) {
        // Opened over the title overlay: it stays beneath; only this screen goes.
        MenuScreen::SetActive(m_goAppCanvas, false);
        opener->SendMessage("OnSkinEnd");
        return;
    }
    eng::GameObject* ctrl = ZeltSys::GetGoZeltSysAppCtrl();
    MenuTitle* title = ctrl ? ctrl->GetComponent<MenuTitle>() : nullptr;
    if (!title) {
        // Opened on its own: there is no title scene behind this one to show again.
        ZeltSys::SetNextSceneName("MenuTitle");
        ZeltSys::LoadNextScene();
        // With the phase at None, Update does nothing more and OnClick_Buy is refused while the
        // scene changes.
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
    // The dimmer also lies beneath the skin-got pop-up: a tap on it closes that one.
    if (m_MenuPhase == MenuPhase::GetDialogWait) {
        OnClick_GetPopUp_Back();
        return;
    }
    MenuScreen::SetActive(m_Gos[BlackBack], false);
    MenuScreen::SetActive(m_Gos[Popup_Select], false);
    m_ShownSkin = -1;
}

// Reached from the button, from a tap on the dimmer and from the timer in Update. Setting the
// phase back to Update is what lets OnClick_Buy work again.
void MenuSkin::OnClick_GetPopUp_Back() {
    ClosePopUps();
    m_MenuPhase = MenuPhase::Update;
    m_WaitTimer = 0;
}

// The offer stays on one line inside its button: a long one (how many coins
// are missing) is set smaller, down to a least size, instead of wrapping out of it.
void MenuSkin::FitBuyText() {
    eng::Text* text = m_BuyText.Get();
    eng::GameObject* buy = m_Gos[Buy].Get();
    const auto* rect = buy ? buy->GetComponent<eng::RectTransform>() : nullptr;
    if (!text || !rect || m_BuyFontSize <= 0) return;
    // The previous label may have been shrunk, so the full size is restored before the width is
    // measured.
    text->SetFontSize(m_BuyFontSize);
    const float room = rect->GetSizeDelta().x - 2 * BuyTextMargin;
    const float wide = text->GetPreferredWidth();
    // A label that fits keeps the full size; a width of zero or less also stops here, before it
    // could be a divisor.
    if (wide <= room || wide <= 0) return;
    // Width is taken to grow in step with font size: size 40, room 300 and width 410 give 29.27,
    // cut to 29. Cutting down rather than rounding keeps the text within the room, unless the
    // least size takes over.
    text->SetFontSize(std::max(BuyTextLeastSize, int(float(m_BuyFontSize) * room / wide)));
}

void MenuSkin::OnClick_Skin(int index) {
    if (index < 0 || index >= SkinCount) {
        MenuScreen::Report(Screen, "no skin " + std::to_string(index));
        return;
    }
    m_ShownSkin = index;
    const int price = SkinsPrice[std::size_t(index)];
    const bool owned = IsOpenedSkin(index);
    MenuScreen::SetText(m_Texts[Price].Get(), owned ? "OWNED" : PriceText(price));
    if (eng::Image* im = m_Images[Skin].Get()) im->SetColor(RunnerSkins::Table[std::size_t(index)].top);
    // What the button offers: nothing for the skin she wears; WEAR an owned
    // one; BUY when the coins reach, else how many more are needed.
    const bool affordable = AppCommon::m_HaveCoin >= price;
    // With a price of 1000 and 750 coins the label reads "NEED 250 MORE".
    std::string label = IsSelectedSkin(index) ? "WEARING"
                        : owned               ? "WEAR"
                        : affordable          ? "BUY"
                                              : "NEED " + PriceText(price - AppCommon::m_HaveCoin) + " MORE";
    MenuScreen::SetText(m_BuyText.Get(), label);
    // Must follow SetText, because the fit measures the label now in place.
    FitBuyText();
    // The button can be pressed only for WEAR and BUY; the other two labels are there to be read.
    if (eng::GameObject* buy = m_Gos[Buy].Get())
        if (auto* button = buy->GetComponent<eng::Button>())
            button->SetInteractable(!IsSelectedSkin(index) && (owned || affordable));
    MenuScreen::SetActive(m_Gos[BlackBack], true);
    MenuScreen::SetActive(m_Gos[Popup_Select], true);
}

} // namespace game
