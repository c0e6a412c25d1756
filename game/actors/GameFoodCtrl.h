#pragma once
// A food item on the course: its model (child "model") spins while shown;
// eating hides it and sparkles; a hidden food shows again when the runner
// comes back within 200..10 units before it (a re-run of the course). Eaten
// food is not eatable again until it shows. Made by the stage builder, which
// owns it with the stage; main thread, Update.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class GameObject;
}

namespace game {

class GameFoodCtrl : public eng::Component {
    ENG_COMPONENT(GameFoodCtrl)
public:
    static constexpr float AddRot = 180;           // degrees per second
    static constexpr float OneRotTime = 1;
    static constexpr float DestroyFoodTime = 0.1f;   // declared; not used
    static constexpr float ShowAgainFar = 200;      // the runner this far before the food, or nearer...
    static constexpr float ShowAgainNear = 10;      // ...but not nearer than this, shows it again

    static void Describe(eng::TypeBuilder<GameFoodCtrl>& t);

    void SetInfo(int addP);
    int GetAddFitPoint() const { return m_AddFitPoint; }
    // Eaten: hide the model and make the sparkle. Nothing happens for food already eaten.
    void SetProcEnd();
    // Shown and not eaten: the runner may eat it.
    bool IsEatable() const { return !m_IsEaten; }
    void SetStart() {}
    void ProcFitUIEnable() {}

    void Update() override;

    int m_AddFitPoint = 0;
    eng::Handle<eng::GameObject> m_Model;

private:
    bool m_IsEaten = false;
};

} // namespace game
