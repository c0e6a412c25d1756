#pragma once
// Sits on the runner's "PushCheck" trigger and forwards its contacts to her
// controller, which adds it at start-up; it does nothing else.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class GamePlayerCtrl;

class GamePlayerTriggerCtrl : public eng::Component {
    ENG_COMPONENT(GamePlayerTriggerCtrl)
public:
    void SetInfo(GamePlayerCtrl& ctrl);
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    bool WantsUpdates() const override { return false; }

    eng::Handle<GamePlayerCtrl> m_ParentCtrl;
};

} // namespace game
