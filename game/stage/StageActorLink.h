#pragma once
// The stage's side of the link to the actors and the scenery: installs the
// actors' outside interface while a stage operator lives, and gives the
// stage's own code one place for the calls it makes into the player, the
// rainbow, the particle controllers and the wind streaks. Static; main thread only.
namespace eng {
class Component;
class GameObject;
} // namespace eng
namespace game {

class MainGameTestOpe;

class StageActorLink {
public:
    // The operator that the actors' calls reach from now on.
    static void Install(MainGameTestOpe* ope);
    // Removes the link if it still points at ope.
    static void Uninstall(MainGameTestOpe* ope);

    // The registered player's SetClearProc (the clear animation, then the clear report).
    static void PlayerSetClearProc();
    // Starts the repeating rainbow overlay on go, fading in over fadeTime.
    static void StartRainbow(eng::GameObject& go, float fadeTime);
    // Gives a new effect its particle controller (start delayed by waitTime when > 0).
    static void AddParticleController(eng::GameObject& effect, float waitTime);
    // Food placed by the builder: its controller, worth addP fit points.
    static void SetupFood(eng::GameObject& food, int addP);
    // Shows the fit label of a food item (no-op for other objects).
    static void FoodFitUIEnable(eng::GameObject& obj);
    // Backdrop building k of n: its fade and leapfrog pair, added once however
    // many stages are built on the same scene buildings. The leapfrog part.
    static eng::Component* SetupBuilding(eng::GameObject& building, int k, int n);
    static void BuildingSetStPos(eng::Component& building, int k);
    static void BuildingRenderQueue(eng::Component& building, int queue);
};

} // namespace game
