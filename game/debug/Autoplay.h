#pragma once
// The bot behind --autoplay: plays the main game with one finger, through
// the same scripted-touch path as --input. Each frame it reads the stage
// operator (title waiting, run, end overlay) and, in a run, the policy's
// steering, and hands back the touches for the next input pump. Owned by
// the run loop; call Step once before every frame. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/TouchScript.h"

namespace game {

enum class AutoplayPolicy { Idle, Random, Greedy };

class Autoplay {
public:
    // nullopt for a name that is not a policy ("greedy", "random", "idle").
    static std::optional<AutoplayPolicy> ParsePolicy(std::string_view name);
    static const char* PolicyName(AutoplayPolicy policy);

    // seed: the run's seed; random drags draw from their own stream seeded
    // from it (the course comes from the builder's stream of seed and stage number).
    Autoplay(AutoplayPolicy policy, std::uint64_t seed);

    // The touches to feed at the coming frame (fractions of a width x height screen).
    std::vector<eng::ScriptedTouch> Step(int width, int height);

    // What the greedy policy sees: her world x, z and fit point, and the
    // course ahead as laid out (food, mobs with their fit points, walls with
    // their z length, holes with their catch radius).
    struct Course {
        struct Item {
            float x = 0, z = 0;
            float size = 0;   // a mob's fit point, a wall's length, a hole's catch radius
        };
        float x = 0, z = 0;
        int fit = 0;
        bool rolling = false;        // on a slope
        bool inGoal = false;         // in the goal lane
        float goalX = 0;             // the pins' x (their middle ahead of her in the goal lane)
        float goalZ = 1e9f;          // where the goal lane begins
        float endZ = 1e9f;           // where this floor's running ends (the next slope)
        std::vector<Item> food, mobs, walls, holes;
    };
    // How far ahead of her (world units) the greedy policy reads the course:
    // about what a player makes out on the phone's screen while running (the
    // fit plates over mobs become unreadable farther off), not the whole floor.
    static constexpr float SightDistance = 35.0f;

    // The world x the greedy policy steers to. Running, it plans the lanes
    // as far as it sees, up to the floor's end: the most fit at the end of
    // its sight that she survives with.
    static float GreedyTargetX(const Course& course);
    // The course as the stage builder laid it out, with her state; nullopt outside a run.
    static std::optional<Course> ReadCourse();

private:
    void Down(std::vector<eng::ScriptedTouch>& out, double x, double y);
    void Move(std::vector<eng::ScriptedTouch>& out, double x, double y);
    void Up(std::vector<eng::ScriptedTouch>& out);
    void Steer(std::vector<eng::ScriptedTouch>& out);
    // Lets go, waits, then taps the first of the named buttons that can be pressed.
    void TapButtons(std::vector<eng::ScriptedTouch>& out, std::initializer_list<const char*> names, int width, int height);
    // A point on the named button (active, interactable), found by asking the UI what is under it.
    static std::optional<std::pair<double, double>> ButtonPoint(const char* name, int width, int height);

    AutoplayPolicy m_Policy;
    eng::RandomStream m_Random;
    bool m_Down = false;
    double m_X = 0.5, m_Y = 0.7;
    static constexpr int ReleaseWait = 5;   // frames from letting go of a button to the next tap
    int m_Wait = 0;              // frames before the next tap on an overlay
    bool m_LeavingResult = false;   // the result screen was shown last frame
    int m_RandomHold = 0;        // frames left of the current random drag
    double m_RandomTarget = 0.5; // its end point (screen fraction)
    int m_DownFrames = 0;        // frames the finger has been held
    bool m_Anchored = false;     // the run has taken the held finger (at m_AnchorX)
    double m_AnchorX = 0.5;
    bool m_HasGoalX = false;     // on the goal lane: her x as last taken (at m_GoalTime)
    float m_GoalX = 0;
    float m_GoalVx = 0;          // and her sideways speed, over at least a physics step
    double m_GoalTime = 0;       // when m_GoalX was taken
};

} // namespace game
