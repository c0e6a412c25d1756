// Easing curves and the tween component.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "tests/support/Probe.h"

using namespace eng;

TEST(Ease, CurvesAtKeyPoints) {
    struct Row {
        Ease ease;
        float t, expected;
    };
    // At t = 0.5, EaseOutQuad gives 1 - 0.5² = 0.75 and EaseOutCirc gives √(1 - 0.25) = 0.866.
    // EaseOutBack passes 1 on the way but must still start at 0 and end at exactly 1.
    const Row rows[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::EaseOutQuad, 0.5f, 0.75f},
        {Ease::EaseOutCirc, 0.5f, 0.8660254f},
        {Ease::EaseOutBack, 0.5f, 1.0876975f},   // overshoots
        {Ease::EaseOutBack, 0.0f, 0.0f},
        {Ease::EaseOutQuad, 1.0f, 1.0f},
        {Ease::EaseOutCirc, 1.0f, 1.0f},
        {Ease::EaseOutBack, 1.0f, 1.0f},
    };
    for (const Row& r : rows) EXPECT_NEAR(EvaluateEase(r.ease, r.t), r.expected, 1e-5f) << int(r.ease) << " " << r.t;
}

TEST(TweenComponent, MovesInScaledTimeCompletesOnceAndCanBeStoppedWithoutCompleting) {
    World w;
    GameObject& g = GameObject::Create("t");
    int completed = 0;
    Tween::Move(g, {0, 0, 10}, 1.0f, Ease::Linear).OnComplete([&] { ++completed; });
    test::Frames(w, 30);   // half way
    // One frame moves the object 10 / 60 = 0.17, so the tolerance of 0.2 allows for being a frame
    // early or late.
    EXPECT_NEAR(g.GetTransform().GetPosition().z, 5.0f, 0.2f);
    test::Frames(w, 40);
    // Ten frames past the end the position must be exactly the target, with no overshoot.
    EXPECT_EQ(g.GetTransform().GetPosition().z, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(g.GetComponent<Tween>(), nullptr) << "a finished tween removes itself";

    float last = -1;
    Tween::Value(g, 0.0f, 1.0f, 1.0f).OnUpdateFloat([&](float v) { last = v; }).OnComplete([&] { ++completed; });
    test::Frames(w, 10);
    EXPECT_TRUE(Tween::StopFirst(g));
    // Enough frames to finish the one-second tween had it not been stopped, so a late update or
    // completion would show below.
    test::Frames(w, 100);
    EXPECT_LT(last, 0.5f);
    EXPECT_EQ(completed, 1);
}
