#pragma once
// One rank of the experience table. Made by GD_Exp; shared by every reader.
#include <string>

namespace game {

class ExpData {
public:
    std::string m_Id;
    std::string m_Name;
    int m_NeedExp = 0;   // experience needed at this rank

    void Reset() { *this = ExpData(); }
};

} // namespace game
