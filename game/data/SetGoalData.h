#pragma once
// One pin of a goal pattern: colour, scale (from the colour) and cell (x
// column 0..8 at half-lane steps, y row 0..24). Made by GD_GoalSetList; plain
// value. The default scale is 0: a reset record is no pin.
#include "engine/core/Math.h"
#include "game/data/SheetCodes.h"

namespace game {

struct SetGoalData {
    PinColorId m_ColId = PinColorId::Col_Parple;
    float m_Scale = 0.0f;
    eng::Vec2 m_MassNo;

    SetGoalData() = default;
    SetGoalData(PinColorId colId, float scale, eng::Vec2 massNo) : m_ColId(colId), m_Scale(scale), m_MassNo(massNo) {}
    void Reset() { *this = SetGoalData(); }
    bool operator==(const SetGoalData&) const = default;
};

} // namespace game
