#pragma once
// The stage cameras' one way out to the stage: the registry's player, the
// operator's canvas and slider, and the wind streaks (effects the stage makes).
// The stage installs its implementation when it registers its components
// (tests install fakes); without one, Get() gives a default that logs each
// missing call once and does nothing. Main thread only.
namespace eng {
class GameObject;
class Transform;
} // namespace eng

namespace game {

class CameraStageLink {
public:
    virtual ~CameraStageLink() = default;

    // The installed link, or the default one.
    static CameraStageLink& Get();
    // Installs a link (nullptr: back to the default). The caller keeps it alive while installed.
    static void Set(CameraStageLink* link);

    // The registry's player character (nullptr when none).
    virtual eng::GameObject* GetPlayer();
    // The operator's app canvas (nullptr when no operator runs).
    virtual eng::GameObject* GetAppCanvas();
    // A camera's rotation changed: the operator's camera slider follows it.
    virtual void CameraRotChanged();
    // A wind streak at holder's position, riding it, that starts after delay
    // seconds; nullptr when it cannot be made.
    virtual eng::GameObject* CreateWindStreak(eng::Transform& holder, float delay);
    virtual void RestartWindStreak(eng::GameObject& streak);
    virtual void StopWindStreak(eng::GameObject& streak);
};

} // namespace game
