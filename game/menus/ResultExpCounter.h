#pragma once
// The result screen's experience animation: over one second the earned
// experience runs into the rank gauge; each time the gauge passes the rank's
// need the rank goes up (at most once a frame), the experience the rank-up
// used is set aside and only the surplus stays in the new rank. At the end
// the stored experience gets what the rank-ups did not use. It changes the
// rank and experience it was given (the working copy of the progress) and
// reads needs through a look-up; owned by the result screen, main thread.
#include <functional>

namespace game {

class ResultExpCounter {
public:
    static constexpr int RankMax = 998;
    static constexpr int ExpMax = 999999999;

    // The need of a rank (0 or less: the rank cannot be passed).
    using NeedLookup = std::function<int(int rank)>;
    enum class Step { Running, RankUp, Done };

    ResultExpCounter(int& rank, int& exp, NeedLookup needOf) : m_Rank(rank), m_Exp(exp), m_NeedOf(std::move(needOf)) {}

    // Prepares an animation adding addExp to the stored experience.
    void Begin(int addExp);
    // One frame of dt seconds: Running, RankUp (the rank went up in this
    // frame) or Done (the stored experience has been updated; the animation
    // is over). A rank-up still due when the second has passed is made on a
    // later frame before Done, so no earned experience is left above the need.
    Step Update(float dt);

    // The rank an animation adding addExp to (rank, exp) ends at, without
    // changing anything: what the result screen will show once it is over.
    static int RankAfter(int rank, int exp, int addExp, const NeedLookup& needOf);

    int GetNeedExp() const { return m_NeedExp; }
    // Experience within the current rank as the gauge shows it.
    double GetShownExp() const { return m_BeforePlayerExp; }
    float GetGauge() const;
    bool IsRankUp() const { return m_IsRankUp; }
    int GetAddExp() const { return m_AddExp; }
    int GetRankUpUseExp() const { return m_RankUpUseExp; }

private:
    int LookUp(int rank) const;
    void RankUp(int step);

    int& m_Rank;
    int& m_Exp;
    NeedLookup m_NeedOf;
    int m_NeedExp = 0;
    int m_AddExp = 0;
    int m_AddMovingExp = 0;
    double m_BeforePlayerExp = 0;
    int m_RankUpUseExp = 0;
    float m_ProcTimer = 0;
    bool m_IsRankUp = false;
};

} // namespace game
