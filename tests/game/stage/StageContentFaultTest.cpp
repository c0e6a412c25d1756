// Broken templates the builder uses, shadowing the real content: a piece the
// stage can go without is left out, named with its file; one it cannot be
// played without ends the run by name. Never a crash, never a silent stall.
#include <fstream>

#include "StageWorld.h"
#include "engine/assets/Resources.h"
#include "engine/ui/UiBuiltinSprites.h"
#include "game/app/RunFault.h"

using namespace stagetest;

namespace {

struct BrokenTemplate {
    const char* path;       // resource path, as the builder names it
    const char* text;       // the file's bytes
    bool essential;         // the run cannot go on without it
    const char* says;       // in the log
};

void PrintTo(const BrokenTemplate& c, std::ostream* os) { *os << c.path << " <- " << c.text; }

class StageContentFault : public StageWorld, public ::testing::WithParamInterface<BrokenTemplate> {
protected:
    void SetUp() override {
        StageWorld::SetUp();
        game::RunFault::Reset();
        m_Saved = eng::Resources::Roots();
        m_Dir = std::filesystem::path(std::getenv("TMPDIR")) / "shadow";
        std::filesystem::remove_all(m_Dir);
        const std::filesystem::path file = m_Dir / (std::string(GetParam().path) + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << GetParam().text;
        eng::Resources::AddRootFirst(m_Dir.string());
        eng::Resources::ClearCache();
        eng::RegisterBuiltinSprites();   // assets made in code go with the cache
    }
    void TearDown() override {
        eng::Resources::SetRoots(m_Saved);
        eng::Resources::ClearCache();
        eng::RegisterBuiltinSprites();
        std::filesystem::remove_all(m_Dir);
        game::RunFault::Reset();
        StageWorld::TearDown();
    }
    std::vector<std::string> m_Saved;
    std::filesystem::path m_Dir;
};

const BrokenTemplate Cases[] = {
    {"Prefab/Food/Food_Pie_Cherry", "[]", false, "Food_Pie_Cherry.json: (root): a template is an object, not array"},
    {"Prefab/Human/Human_Man_Pre_001", "42", false, "\"Prefab/Human/Human_Man_Pre_001\" did not load"},
    {"Prefab/Stage/Prefab_Wall_001", "null", false, "\"Prefab/Stage/Prefab_Wall_001\" did not load"},
    {"Prefab/Slope/Slope_004 Copy", "{}", false,
     "Slope_004 Copy.json) has no object \"SlopeArea_Top\"; the stage is built without it"},
    {"Prefab/Human/Human_Woman_Pre_003", "{}", true, "Human_Woman_Pre_003.json) has no Rigidbody on its root"},
    {"Prefab/Human/Human_Woman_Pre_003", "\"x\"", true, "\"Prefab/Human/Human_Woman_Pre_003\" (Prefab/Human/Human_Woman_Pre_003.json) did not load"},
    {"Prefab/Stage/Stage_001", "{}", true, "Stage_001.json) has no object \"MainDeck\""},
    {"Prefab/Goal/Goal_002", "{}", true, "Goal_002.json) has no object \"Goal1\""},
    {"Prefab/Goal/Goal_002", "[]", true, "\"Prefab/Goal/Goal_002\" (Prefab/Goal/Goal_002.json) did not load"},
};

} // namespace

TEST_P(StageContentFault, IsNamedAndTheStageGoesOnWithoutItOrTheRunEnds) {
    const BrokenTemplate& c = GetParam();
    eng::LogCapture log;
    eng::SceneManager::LoadScene("MainGameTest");
    for (int i = 0; i < 600 && !TitleShownWithBuilder() && !game::RunFault::Raised(); ++i) Step();
    EXPECT_EQ(game::RunFault::Raised(), c.essential) << log.Text();
    EXPECT_EQ(TitleShownWithBuilder(), !c.essential) << "built, or ended by the fault";
    EXPECT_TRUE(log.Contains(c.says)) << log.Text();
    if (c.essential) {
        EXPECT_NE(game::RunFault::First().find(c.path), std::string::npos) << game::RunFault::First() << "\n" << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, StageContentFault, ::testing::ValuesIn(Cases));
