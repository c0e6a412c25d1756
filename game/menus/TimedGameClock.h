#pragma once
// The timed game's count-down and clock, free of the UI: the 3-2-1-START
// count with its digit animation, the one-minute clock and its text, the
// pop-up count of the last five seconds and the finish. The operator runs
// one per showing and copies what it exposes into its texts each frame.
// Main thread; plain values.
#include <string>

namespace game {

// What a count text shows this frame.
struct CountLook {
    std::string text;
    float scale = 1;
    float alpha = 1;
};

class TimedGameClock {
public:
    static constexpr float GameTime = 60.0f;
    static constexpr int CountDownStartTime = 5;

    enum class Phase { StartCount, StartAnim, Running, Finished };

    // The clock text of the time left: ceil(time) as "M : SS"; 60 and 59.5 s
    // give "1 : 00", 59 s "0 : 59", 8.2 s "0 : 09".
    static std::string ClockText(float timeLeft);

    // skipCount: the debug main-game mode, where the count is skipped and the clock stands still.
    explicit TimedGameClock(bool debugMode = false);

    // One frame of dt seconds at this target frame rate (the per-frame
    // growth of the animations is given for 60 frames per second).
    void Update(float dt, int targetFrameRate = 60);
    // Sets the time left to 0: the game finishes on the next frame of the clock.
    void SetEnd() { m_Time = 0; }

    Phase GetPhase() const { return m_Phase; }
    bool IsGame() const { return m_Phase == Phase::Running; }
    // Finished in this frame (the operator tells the scene controller once).
    bool JustFinished() const { return m_JustFinished; }
    float GetTime() const { return m_Time; }
    const std::string& GetClockText() const { return m_ClockText; }
    const CountLook& GetStart() const { return m_Start; }
    const CountLook& GetEndCount() const { return m_End; }
    bool IsDimShown() const { return m_Dim; }
    bool IsFinishShown() const { return m_Finish; }

private:
    void UpdateStartCount(float dt);
    void UpdateStartAnim(float dt, float perFrame);
    void UpdateClock(float dt, float perFrame);

    bool m_DebugMode;
    Phase m_Phase = Phase::StartCount;
    float m_Time = GameTime;
    float m_CountTime = 3;
    int m_StartCounter = 3;
    int m_CountDownCount = CountDownStartTime;
    bool m_JustFinished = false;
    bool m_Dim = false;
    bool m_Finish = false;
    std::string m_ClockText = "1 : 00";
    CountLook m_Start{"", 1, 1};
    CountLook m_End{"", 1, 1};
};

} // namespace game
