#pragma once
// One placed cell of a stage building: floor (0 = ground), column 0..14 and
// what it holds. A "WD" cell is a moving partition of the floor above, with
// m_IsPartitionMoveDown set. Made by GD_Stage; plain value.
#include "game/data/SheetCodes.h"

namespace game {

struct SetObjData {
    int m_FloorNo = 0;
    int m_MassNo = 0;
    SetId m_ObjNo = SetId::Set_None;
    bool m_IsPartitionMoveDown = false;

    SetObjData() = default;
    SetObjData(int floorNo, int massNo, SetId objNo, bool isPartitionMoveDown = false)
        : m_FloorNo(floorNo), m_MassNo(massNo), m_ObjNo(objNo), m_IsPartitionMoveDown(isPartitionMoveDown) {}
    void Reset() { *this = SetObjData(); }
    bool operator==(const SetObjData&) const = default;
};

} // namespace game
