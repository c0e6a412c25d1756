#pragma once
// A start point asked for by the debug menu: a screen that lives in a slot of
// the title scene (skins, result, timed game) and that the title opens in
// place of its hand-over to the main game, once that screen's slot is filled.
// Header-only so that the title (game_menus) reads it without linking the
// debug library. Set before "MenuTitle" is loaded, taken once. Main thread.
namespace game {

class DbgStartPoint {
public:
    enum class Screen { None = 0, MenuSkin = 1, MenuResult = 2, MainGame = 3 };

    static void Request(Screen screen) { s_Requested = screen; }
    static Screen Requested() { return s_Requested; }
    // The request, cleared: the title calls it when it opens the screen.
    static Screen Take() {
        Screen s = s_Requested;
        s_Requested = Screen::None;
        return s;
    }

private:
    static inline Screen s_Requested = Screen::None;
};

} // namespace game
