#pragma once
// The skin screen's controller (on "AppCanvas" of "MenuSkin"): the shop of
// the runner's nine skins (game/actors/RunnerSkins.h). An entry shows the
// skin's colours and its price, or OWNED / WEARING; tapped, the select pop-up
// offers BUY (coins enough), WEAR (owned) or says what is missing. Buying
// spends the coins, wears the skin and shows the skin-got pop-up for 2 s (OK
// or the dimmer closes it sooner; a tap aimed at it as it goes lands nowhere,
// its TapShield in the scene file); ownership and the worn skin live in the settings file (AppCommon). Back
// returns to whoever opened it (SetReturnTo: the title overlay, which stays
// beneath), else to the title scene, with a save. Opened on its own (--scene),
// it starts the system root itself and leaves for the title scene. Owned by
// its object; main thread.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class Text;
class Image;
} // namespace eng

namespace game {

class MenuSkin : public eng::Component {
    ENG_COMPONENT(MenuSkin)
public:
    struct SkinInfo {
        SkinInfo(eng::GameObject* goSkin, eng::Image* image, eng::GameObject* goPrice, eng::GameObject* goCheck, int price);
        eng::Handle<eng::GameObject> m_goSkin;
        eng::Handle<eng::Image> m_SkinImage;
        eng::Handle<eng::GameObject> m_goPrice;
        eng::Handle<eng::GameObject> m_goCheck;
        int m_Price = 0;
    };
    enum class MenuPhase : int { None = 0, Start, FadeInSet, FadeInWait, Update, GetDialogWait, FadeOutSet, FadeOutWait, End };
    enum class SelectNo : int { None = -1, Return = 0 };
    enum ImgNo : int { Skin = 0, GotSkin, ImgNoMax };   // GotSkin: the skin-got pop-up's swatch of the skin bought
    enum TextNo : int { Price = 0, TextNoMax };
    enum GoNo : int { BlackBack = 0, ConnectionErrorBack, ConnectionError, Popup_Select, Buy, Popup_Get, GoNoMax };
    static constexpr float GetSkinDialogWaitTime = 2.0f;
    static constexpr float BuyTextMargin = 16.0f;   // each side of the offer in its button
    static constexpr int BuyTextLeastSize = 28;
    static inline const std::string MenuName = "スキン変更画面";
    static inline const std::string SkinNameBase = "Skin_";
    static constexpr int SkinCount = 9;

    static void Describe(eng::TypeBuilder<MenuSkin>& t);

    std::array<int, SkinCount> SkinsPrice = {0, 300000, 300000, 300000, 300000, 500000, 700000, 700000, 900000};

    // Sets the debug title, closes the pop-ups and restarts the phase; called just before the canvas is shown.
    void Initialize();
    void BackTitleScene();

    void OnClick_Button_Return();
    void OnClick_Button_ConnectionErrorBack();
    void OnClick_Cancel();
    void OnClick_GetPopUp_Back();
    // Buys the skin shown in the select pop-up, or wears it when it is owned.
    void OnClick_Buy();
    // Shows skin `index` with its price and what it can be had for in the select pop-up.
    void OnClick_Skin(int index);
    bool IsOpenedSkin(int index) const;
    bool IsSelectedSkin(int index) const;
    void SetSelectedSkin(int index);
    // Whom Back hands the display back to (an object with "OnSkinEnd"); empty: the title scene.
    void SetReturnTo(const eng::MessageArg& opener);

    MenuPhase GetMenuPhase() const { return m_MenuPhase; }
    eng::GameObject* GetGo(GoNo no) const { return m_Gos[no].Get(); }

    void Start() override;
    void Update() override;

private:
    void MakeSkinInfoList();
    void UpdateSkinInfo();
    void ClosePopUps();
    void FitBuyText();

    std::vector<SkinInfo> m_SkinInfos;
    int m_ShownSkin = -1;   // the skin in the select pop-up
    eng::Handle<eng::GameObject> m_ReturnTo;
    eng::Handle<eng::Text> m_BuyText;
    int m_BuyFontSize = 0;   // the offer's size in the scene file
    eng::Handle<eng::Text> m_TitleText;
    MenuPhase m_MenuPhase = MenuPhase::None;
    eng::Handle<eng::GameObject> m_goAppCanvas;
    float m_WaitTimer = 0;
    std::array<eng::Handle<eng::Image>, ImgNoMax> m_Images;
    std::array<eng::Handle<eng::Text>, TextNoMax> m_Texts;
    std::array<eng::Handle<eng::GameObject>, GoNoMax> m_Gos;
};

} // namespace game
