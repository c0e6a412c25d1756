#pragma once
// Names a slope template by its number (1 for "Slope_001 Copy" ... 5), for the
// event log's hole events; sits on the slope's root. Data only.
#include "engine/core/Component.h"

namespace game {

class GameSlopeInfo : public eng::Component {
    ENG_COMPONENT(GameSlopeInfo)
public:
    static void Describe(eng::TypeBuilder<GameSlopeInfo>& t) { t.Setting("m_SlopeNo", &GameSlopeInfo::m_SlopeNo); }
    bool WantsUpdates() const override { return false; }

    int m_SlopeNo = 0;
};

} // namespace game
