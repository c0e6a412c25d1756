#include "game/debug/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Profile.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GamePinCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"
#include "game/stage/StageShell.h"

namespace game {
namespace {

// Where the finger taps the title (clear of the title's buttons) and holds for a run.
constexpr double TapX = 0.5, TapY = 0.7;
// Screen width fraction per world unit of steering (she follows 6.75 units per 0.99 width).
constexpr double FingerPerUnit = 0.99 / double(GamePlayerCtrl::RLMoveSpped);
constexpr float Lanes[] = {-2, -1, 0, 1, 2};
constexpr float FoodFit = 2.0f;       // what one food item is worth
constexpr float DuelMargin = 1.0f;    // a duel is taken on only when she leads by this much
constexpr float LaneDz = 1.5f;        // run length she needs to move over by one lane
constexpr int LaneCount = 5;
// On the goal lane: how far ahead (seconds) the finger aims by her sideways speed.
constexpr float GoalLead = 2.0f;
// The room beside a hole's catch radius that she needs to roll past it.
constexpr float ThreadMargin = 0.1f;

void CollectHoles(const eng::Transform& t, std::vector<Autoplay::Course::Item>& out, int fit) {
    const eng::GameObject& go = t.GetGameObject();
    if (!go.ActiveInHierarchy()) return;
    if (go.CompareTag("FollHoll") && t.GetParent()) {
        const eng::Transform& root = *t.GetParent();
        const eng::Vec3 c = root.GetPosition();
        const float reach = GamePlayerCtrl::FallAllowance(fit) + GamePlayerCtrl::HoleReach(root.GetLocalScale().x);
        out.push_back({c.x, c.z, reach});
    }
    for (int i = 0; i < t.GetChildCount(); ++i) CollectHoles(*t.GetChild(i), out, fit);
}

} // namespace

std::optional<AutoplayPolicy> Autoplay::ParsePolicy(std::string_view name) {
    if (name == "greedy") return AutoplayPolicy::Greedy;
    if (name == "random") return AutoplayPolicy::Random;
    if (name == "idle") return AutoplayPolicy::Idle;
    return std::nullopt;
}

const char* Autoplay::PolicyName(AutoplayPolicy policy) {
    switch (policy) {
    case AutoplayPolicy::Greedy: return "greedy";
    case AutoplayPolicy::Random: return "random";
    case AutoplayPolicy::Idle: return "idle";
    }
    return "?";
}

Autoplay::Autoplay(AutoplayPolicy policy, std::uint64_t seed) : m_Policy(policy), m_Random(seed ^ 0x9E3779B97F4A7C15ull) {}

void Autoplay::Down(std::vector<eng::ScriptedTouch>& out, double x, double y) {
    m_X = std::clamp(x, 0.0, 1.0);
    m_Y = std::clamp(y, 0.0, 1.0);
    m_Down = true;
    m_DownFrames = 0;
    out.push_back({0, eng::ScriptPhase::Down, m_X, m_Y});
}

void Autoplay::Move(std::vector<eng::ScriptedTouch>& out, double x, double y) {
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);
    if (x == m_X && y == m_Y) return;
    m_X = x;
    m_Y = y;
    out.push_back({0, eng::ScriptPhase::Move, m_X, m_Y});
}

void Autoplay::Up(std::vector<eng::ScriptedTouch>& out) {
    if (!m_Down) return;
    m_Down = false;
    m_Anchored = false;
    out.push_back({0, eng::ScriptPhase::Up, m_X, m_Y});
}

std::vector<eng::ScriptedTouch> Autoplay::Step(int width, int height) {
    ENG_PROFILE_SCOPE("Autoplay.Step");
    std::vector<eng::ScriptedTouch> out;
    if (m_Down) ++m_DownFrames;
    MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
    if (!ope) {
        Up(out);
        return out;
    }
    if (ope->IsGame()) {
        if (m_Policy == AutoplayPolicy::Idle) Up(out);
        else Steer(out);
        return out;
    }
    if (ope->IsEndWait()) {
        // The end overlay: let go, then tap its button once it shows.
        TapButtons(out, {"Button_End"}, width, height);
        return out;
    }
    if (ope->IsResultShown()) {
        // The result screen: BONUS x2 while it is offered, then NEXT once it
        // shows; a review request is answered "not now".
        TapButtons(out, {"Button_Ads", "Button_Title", "Button_NotNow"}, width, height);
        m_LeavingResult = true;
        return out;
    }
    if (m_LeavingResult) {
        // The next title is tapped as long after the result's last tap as after
        // the end overlay's (whose wait runs out while the stage is rebuilt),
        // so a stage starts at the frame it did without the result screen.
        m_LeavingResult = false;
        m_Wait = ReleaseWait;
    }
    if (ope->IsTitleWaiting() && stageshell::IsTransitionEnd()) {
        // The title: a tap clear of its buttons starts the run; a steering
        // policy keeps the finger down into it.
        if (m_Down && m_DownFrames < 30) return out;
        if (m_Down) {
            Up(out);
            m_Wait = 10;
        } else if (m_Wait > 0) {
            --m_Wait;
        } else {
            Down(out, TapX, TapY);
        }
        return out;
    }
    // Transitions and the goal's show: hands off.
    Up(out);
    return out;
}

void Autoplay::Steer(std::vector<eng::ScriptedTouch>& out) {
    GamePlayerCtrl* player = MainGameTestStaticInfo::GetPlayerCtrl().Get();
    if (!player) return;
    if (m_Policy == AutoplayPolicy::Random) {
        if (!m_Down) {
            if (m_RandomHold-- > 0) return;
            Down(out, m_Random.Range(0.2f, 0.8f), TapY);
            m_RandomHold = m_Random.Range(20, 90);
            m_RandomTarget = m_Random.Range(0.05f, 0.95f);
            return;
        }
        // Drag towards the target at up to 2 % of the width a frame; lift now and then.
        Move(out, m_X + std::clamp(m_RandomTarget - m_X, -0.02, 0.02), m_Y);
        if (--m_RandomHold <= 0) {
            if (m_Random.Range(0, 3) == 0) {
                Up(out);
                m_RandomHold = m_Random.Range(5, 40);
            } else {
                m_RandomHold = m_Random.Range(20, 90);
                m_RandomTarget = m_Random.Range(0.05f, 0.95f);
            }
        }
        return;
    }
    std::optional<Course> course = ReadCourse();
    if (!course) return;
    const float target = GreedyTargetX(*course);
    // The steering anchors where the run takes the touch: from then on she
    // goes to where she stood (m_PrevTapPosition) plus the drag from that
    // finger point times the steering rate. Until it takes it, hold still.
    if (!m_Down) {
        Down(out, 0.5, TapY);
        return;
    }
    const MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
    const MainGameTestObjOpe* builder = ope ? ope->GetObjOperator() : nullptr;
    if (!m_Anchored) {
        if (!builder || !builder->IsInputAgree()) return;
        m_Anchored = true;
        m_AnchorX = m_X;
    }
    double x = m_AnchorX + (target - player->GetPrevTapPosition().x) * FingerPerUnit;
    if (course->inGoal) {
        // On the goal lane she follows the finger slowly, and a held drag
        // carries her on: steer by where she is heading, or the finger runs
        // ahead of her and she swings from side to side.
        // (She moves by the physics step: her speed is taken over a step or more.)
        const double now = eng::Time::Now();
        if (!m_HasGoalX) {
            m_GoalVx = 0;
            m_GoalX = course->x;
            m_GoalTime = now;
            m_HasGoalX = true;
        } else if (now - m_GoalTime >= double(eng::Time::FixedDeltaTime()) - 1e-6) {
            m_GoalVx = float((course->x - m_GoalX) / (now - m_GoalTime));
            m_GoalX = course->x;
            m_GoalTime = now;
        }
        const float vx = m_GoalVx;
        // At most 0.6 of the screen's width a second, whatever the frame rate.
        const double reach = 0.6 * double(eng::Time::DeltaTime());
        x = m_X + std::clamp((target - (course->x + vx * GoalLead)) * FingerPerUnit, -reach, reach);
    } else {
        m_HasGoalX = false;
    }
    if (x < 0.02 || x > 0.98) {
        // Out of the screen's reach from this anchor: lift, the next touch re-anchors.
        Up(out);
        return;
    }
    // A little below the touch's start: a finger back exactly on its start
    // point does not steer (the drag has no length), so keep one.
    Move(out, x, TapY + 0.01);
}

std::optional<Autoplay::Course> Autoplay::ReadCourse() {
    ENG_PROFILE_SCOPE("Autoplay.ReadCourse");
    MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
    const GamePlayerCtrl* player = MainGameTestStaticInfo::GetPlayerCtrl().Get();
    const MainGameTestObjOpe* builder = ope ? ope->GetObjOperator() : nullptr;
    if (!player || !builder) return std::nullopt;
    Course c;
    const eng::Vec3 me = player->GetTransform().GetPosition();
    c.x = me.x;
    c.z = me.z;
    c.fit = player->GetFitPoint();
    c.rolling = player->GetActionProc() == GamePlayerCtrl::Roll;
    c.inGoal = player->GetActionProc() == GamePlayerCtrl::GoalIn || player->IsGoalIn();
    const eng::GameObject* goal = builder->GetGoal();
    if (goal) {
        c.goalX = goal->GetTransform().GetPosition().x;
        c.goalZ = goal->GetTransform().GetPosition().z;
    }
    if (goal && c.inGoal) {
        // Into the pins (they matter only in the lane): the middle of those still standing ahead of her.
        float sum = 0;
        int n = 0;
        for (const GamePinCtrl* pin : goal->GetComponentsInChildren<GamePinCtrl>()) {
            const eng::Vec3 p = pin->GetTransform().GetPosition();
            if (pin->IsBreak() || p.z < c.z) continue;
            sum += p.x;
            ++n;
        }
        if (n > 0) c.goalX = std::clamp(sum / float(n), -2.0f, 2.0f);
    }
    for (const auto& h : builder->GetSetObjList()) {
        const eng::GameObject* g = h.Get();
        if (!g || !g->ActiveInHierarchy()) continue;
        const eng::Vec3 p = g->GetTransform().GetPosition();
        const std::string& n = g->GetName();
        // On the ramp the slope's root lies behind her; its holes are judged by their own place.
        if (c.rolling && n == "Slope") {
            CollectHoles(g->GetTransform(), c.holes, c.fit);
            continue;
        }
        if (p.z < c.z - 1 || p.z > c.z + SightDistance) continue;
        if (n == "Slope" && p.z > c.z) c.endZ = std::min(c.endZ, p.z);
        if (n.rfind("Food_", 0) == 0) c.food.push_back({p.x, p.z, 0});
        else if (n.rfind("Wall", 0) == 0) c.walls.push_back({p.x, p.z, g->GetTransform().GetLossyScale().z});
    }
    for (const auto& h : builder->GetEnemyList()) {
        const GameEnemyCtrl* m = h.Get();
        if (!m || !m->GetGameObject().ActiveInHierarchy() || m->GetFitPoint() <= 0 || m->IsOut()) continue;
        const eng::Vec3 p = m->GetTransform().GetPosition();
        if (p.z < c.z - 1 || p.z > c.z + SightDistance) continue;
        c.mobs.push_back({p.x, p.z, float(m->GetFitPoint())});
    }
    return c;
}

float Autoplay::GreedyTargetX(const Course& c) {
    ENG_PROFILE_SCOPE("Autoplay.Plan");
    if (c.inGoal) return c.goalX;
    if (c.rolling) {
        // She rolls as far as she can, for the glass and its grade: the rows
        // of holes ahead she can thread she passes where they all leave a
        // gap (the nearest such place to her), set before she meets the
        // first; the first row that leaves none with them will take her, so
        // she makes for its hole nearest her. Every row threaded, she rolls
        // off the end: PERFECT.
        std::vector<std::vector<const Course::Item*>> rows;
        for (const Course::Item& h : c.holes) {
            if (h.z < c.z - 0.3f) continue;
            auto at = std::find_if(rows.begin(), rows.end(), [&h](const auto& r) { return std::abs(r[0]->z - h.z) < 0.5f; });
            if (at == rows.end()) rows.push_back({&h});
            else at->push_back(&h);
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[0]->z < b[0]->z; });
        // The best place to pass the first n rows: enough room beside every
        // catch radius is as good as more, then the nearest to her.
        auto passing = [&](std::size_t n, float& bestX) {
            float best = -10;
            bestX = c.x;
            for (float x = -2; x <= 2.001f; x += 0.05f) {
                float clear = ThreadMargin;
                for (std::size_t r = 0; r < n; ++r)
                    for (const Course::Item* h : rows[r]) clear = std::min(clear, std::abs(h->x - x) - std::max(h->size, 0.0f));
                if (clear > best + 1e-4f || (std::abs(clear - best) < 1e-4f && std::abs(x - c.x) < std::abs(bestX - c.x))) {
                    best = clear;
                    bestX = x;
                }
            }
            return best >= ThreadMargin - 1e-3f;
        };
        std::size_t threaded = 0;
        float x = c.x;
        while (threaded < rows.size() && passing(threaded + 1, x)) ++threaded;
        if (threaded > 0 || rows.empty()) {
            passing(threaded, x);
            return x;
        }
        const Course::Item* hole = nullptr;
        for (const Course::Item* h : rows[0])
            if (h->size > 0 && (!hole || std::abs(h->x - c.x) < std::abs(hole->x - c.x))) hole = h;
        return hole ? std::clamp(hole->x, -2.0f, 2.0f) : c.x;
    }
    // Plan over the rows ahead (every distinct z where something stands),
    // lane by lane: food adds, a weaker mob costs its fit, a stronger one or
    // a wall in the lane ends the plan; moving over k lanes needs k * LaneDz
    // of run between rows. Keep the most fit at the end of her sight (or the floor's end).
    struct Row {
        float z;
        float gain[LaneCount] = {};
        bool blocked[LaneCount] = {};
        std::vector<float> mobs[LaneCount];
    };
    const float endZ = std::min(c.endZ, c.z + SightDistance);
    auto laneOf = [](float x) { return int(std::lround(std::clamp(x, -2.0f, 2.0f))) + 2; };
    std::vector<Row> rows;
    auto rowAt = [&rows](float z) -> Row& {
        for (Row& r : rows)
            if (std::abs(r.z - z) < 0.5f) return r;
        rows.push_back(Row{z});
        return rows.back();
    };
    for (const Course::Item& f : c.food)
        if (f.z > c.z - 0.3f && f.z < endZ) rowAt(f.z).gain[laneOf(f.x)] += FoodFit;
    for (const Course::Item& m : c.mobs)
        if (m.z > c.z - 0.3f && m.z < endZ) rowAt(m.z).mobs[laneOf(m.x)].push_back(m.size);
    for (const Course::Item& w : c.walls) {
        // A wall stands in its lane over its length.
        const float z0 = w.z - w.size * 0.5f, z1 = w.z + w.size * 0.5f;
        for (float z = std::max(z0, c.z + 0.5f); z <= std::min(z1, endZ); z += 1.0f) rowAt(z).blocked[laneOf(w.x)] = true;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.z < b.z; });

    constexpr float Dead = -1e9f;
    const int here = laneOf(c.x);
    float fit[LaneCount];
    int first[LaneCount];   // the lane of the first row on the way to this state
    for (int l = 0; l < LaneCount; ++l) {
        fit[l] = Dead;
        first[l] = l;
    }
    fit[here] = float(c.fit);
    float prevZ = c.z;
    bool started = false;
    // The best way into each lane at z from the states at prevZ: the lanes
    // within reach over that distance, the nearest of equals (a lane change
    // costs a little), and the lane of the first row taken on the way.
    auto reachRow = [&](float z, float next[LaneCount], int nextFirst[LaneCount]) {
        const int reach = int((z - prevZ) / LaneDz + (started ? 0.0f : 0.5f));
        for (int l = 0; l < LaneCount; ++l) {
            next[l] = Dead;
            nextFirst[l] = l;
            for (int from = std::max(0, l - reach); from <= std::min(LaneCount - 1, l + reach); ++from) {
                if (fit[from] <= Dead) continue;
                const float v = fit[from] - 0.01f * float(std::abs(l - from));
                if (v > next[l]) {
                    next[l] = v;
                    nextFirst[l] = started ? first[from] : l;
                }
            }
        }
    };
    for (const Row& r : rows) {
        float next[LaneCount];
        int nextFirst[LaneCount];
        reachRow(r.z, next, nextFirst);
        for (int l = 0; l < LaneCount; ++l) {
            if (next[l] <= Dead) continue;
            if (r.blocked[l]) {
                next[l] = Dead;
                continue;
            }
            next[l] += r.gain[l];
            for (float m : r.mobs[l]) {
                if (next[l] < m + DuelMargin) {
                    next[l] = Dead;
                    break;
                }
                next[l] -= m;
            }
        }
        bool any = false;
        for (int l = 0; l < LaneCount; ++l) any = any || next[l] > Dead;
        if (!any) break;   // nothing survives this row: keep the plan up to it
        std::copy(next, next + LaneCount, fit);
        std::copy(nextFirst, nextFirst + LaneCount, first);
        prevZ = r.z;
        started = true;
    }
    // The goal in sight (nothing stops the plan before it): reach its lane
    // where the pins are, not at the edge, where the lane's drift tips her
    // off before the first pin. Only a tie-break: food still comes first.
    float bias[LaneCount] = {};
    if (c.goalZ > prevZ && c.goalZ < c.z + SightDistance && c.goalZ < c.endZ) {
        float next[LaneCount];
        int nextFirst[LaneCount];
        reachRow(c.goalZ, next, nextFirst);
        for (int l = 0; l < LaneCount; ++l) bias[l] = -0.1f * std::abs(Lanes[l] - c.goalX);
        std::copy(next, next + LaneCount, fit);
        std::copy(nextFirst, nextFirst + LaneCount, first);
    }
    int best = here;
    for (int l = 0; l < LaneCount; ++l)
        if (fit[l] > Dead && fit[l] + bias[l] > fit[best] + bias[best] + 1e-4f) best = l;
    return Lanes[first[best]];
}

void Autoplay::TapButtons(std::vector<eng::ScriptedTouch>& out, std::initializer_list<const char*> names, int width,
                          int height) {
    if (m_Down) {
        Up(out);
        m_Wait = ReleaseWait;
        return;
    }
    if (m_Wait > 0) {
        --m_Wait;
        return;
    }
    for (const char* name : names)
        if (auto p = ButtonPoint(name, width, height)) {
            Down(out, p->first, p->second);
            m_Wait = 20;
            return;
        }
}

std::optional<std::pair<double, double>> Autoplay::ButtonPoint(const char* name, int width, int height) {
    eng::GameObject* button = eng::GameObject::Find(name);
    if (!button || !button->ActiveInHierarchy() || width <= 0 || height <= 0) return std::nullopt;
    // Ask the UI what lies under a grid of points; the first that lands on an
    // interactable selectable under the overlay is where a finger would tap.
    // One layout serves every point: nothing runs between them, and a layout
    // of a laid-out UI changes nothing.
    eng::Canvas::UpdateAll();
    for (int row = 0; row < 24; ++row)
        for (int col = 0; col < 9; ++col) {
            const double fx = (col + 0.5) / 9.0, fy = (row + 0.5) / 24.0;
            const eng::Vec2 p{float(fx * width), float((1.0 - fy) * height)};
            std::vector<eng::Graphic*> hits = eng::EventSystem::RaycastAll(p, false);
            if (hits.empty()) continue;
            for (eng::GameObject* go = &hits.front()->GetGameObject(); go; go = go->GetParent()) {
                auto* s = go->GetComponent<eng::Selectable>();
                if (!s || !s->IsActiveAndEnabled() || !s->IsInteractable()) continue;
                for (eng::GameObject* up = go; up; up = up->GetParent())
                    if (up == button) return std::make_pair(fx, fy);
                break;
            }
        }
    return std::nullopt;
}

} // namespace game
