#pragma once
// One placed mob of a mob pattern: its body type and its cell (x lane 0..4,
// y row 0..9, row 0 the far end). Made by GD_EnemySetList; plain value.
#include "engine/core/Math.h"
#include "game/data/SheetCodes.h"

namespace game {

struct SetEnemyData {
    EnemySetId m_ObjNo = EnemySetId::Set_None;
    eng::Vec2 m_MassNo;

    SetEnemyData() = default;
    SetEnemyData(EnemySetId objNo, eng::Vec2 massNo) : m_ObjNo(objNo), m_MassNo(massNo) {}
    void Reset() { *this = SetEnemyData(); }
    bool operator==(const SetEnemyData&) const = default;
};

} // namespace game
