// The stage's flow in the real scene: built behind the title, started by a
// tap, ended, and on into the next stage with nothing of the old one left.
#include "StageWorld.h"

#include <set>

using namespace stagetest;

namespace {
// Objects in the subtrees of `roots`, each counted once (floors hold course pieces).
int Objects(const std::vector<eng::GameObject*>& roots) {
    std::set<const eng::GameObject*> seen;
    std::vector<const eng::GameObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        const eng::GameObject* g = stack.back();
        stack.pop_back();
        if (!seen.insert(g).second) continue;
        for (const auto& c : g->Children()) stack.push_back(c.get());
    }
    return int(seen.size());
}
} // namespace

TEST_F(StageWorld, ANextStageCycleDestroysEverythingTheOldBuilderMade) {
    LoadStage();
    std::vector<eng::Handle<eng::GameObject>> made;
    for (eng::GameObject* g : Builder()->CreatedObjects()) made.emplace_back(g);
    const int madeObjects = Objects(Builder()->CreatedObjects());
    ASSERT_GT(made.size(), 20u);
    const int fixedBefore = Total(CountByName()) - madeObjects;

    // Start the run, end it at once, and leave the end overlay.
    Tap(0.5, 0.8);
    for (int i = 0; i < 10 && !Ope()->IsGame(); ++i) Step();
    ASSERT_TRUE(Ope()->IsGame());
    Ope()->SetGameOver_WaitTime(0);
    Step(3);
    Ope()->SetEnd();
    for (int i = 0; i < 600 && !TitleShownWithBuilder(); ++i) Step();
    ASSERT_TRUE(TitleShownWithBuilder());

    for (const auto& h : made) EXPECT_FALSE(h) << "an object of the old stage survived";
    const int madeAfter = Objects(Builder()->CreatedObjects());
    EXPECT_EQ(Total(CountByName()) - madeAfter, fixedBefore)
        << "the scene outside the builder's objects grew or shrank over one cycle";
    const auto after = CountByName();
    for (const char* once : {"Floor_0", "Floor_1", "Goal", "Player", "Slope", "Pin_0", "Pin_99"})
        EXPECT_EQ(after.count(once) ? after.at(once) : 0, 1) << once;
    EXPECT_EQ(after.count("Pin_100"), 0u);
}
