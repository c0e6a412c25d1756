#pragma once
// One bowling pin: frozen until the runner (or a pin at least as large) hits it,
// costs her fit points the first time she does, and is counted once when it leaves the
// lane volume ("Stage"). Added by the stage builder to each "Kegel_001" copy.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/data/SheetCodes.h"

namespace eng {
class Rigidbody;
}
namespace game {

class GamePinAllCtrl;

class GamePinCtrl : public eng::Component {
    ENG_COMPONENT(GamePinCtrl)
public:
    // Tints of a knocked pin.
    static const eng::Color PinColors[7];

    // ctrl: the holder that counts; val: the pin's size factor (2 and above costs 2); id: its colour code.
    void SetInfo(GamePinAllCtrl& ctrl, float val, PinColorId id);
    bool IsBreak() const { return m_IsBreak; }
    // She has hit it (and paid for it).
    bool IsHit() const { return m_IsHit; }
    void SetIsLock(bool isLock) { m_IsLock = isLock; }
    // Marks the pin knocked: "_CheckPin" 1 and a random tint, on this pin's own material.
    void TestMatChange();
    int GetCheckHp() const { return m_CheckHp; }

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerExit(eng::Collider& other) override;
    bool WantsUpdates() const override { return false; }

    bool m_IsBreak = false;
    bool m_IsLock = false;
    bool m_IsRigidLock = true;
    bool m_IsHit = false;
    eng::Handle<eng::Rigidbody> m_Rigid;
    eng::Handle<GamePinAllCtrl> m_ParentCtrl;
    int m_CheckHp = 0;
    PinColorId m_ColId = PinColorId::Col_Parple;

private:
    void Release();
};

} // namespace game
