/*
 * Checks how the SaveDataManager component keeps to a single instance in a world of game objects.
 * The first copy stays the instance, later copies remove themselves without harming their object,
 * and a destroyed instance makes room for a new one. Removal takes effect when the world flushes
 * its destroyed objects, so the tests flush before they look. Handles are used for components that
 * may be freed, since a plain pointer could not tell.
 */
#include "game/save/SaveDataManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace game;

namespace {

// Stands for the other components of the system root.
class Neighbour : public eng::Component {
    ENG_COMPONENT(Neighbour)
};

class SaveDataManagerComponentTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetQuiet(true); }

    eng::GameObject& MakeRoot(const char* name) {
        eng::GameObject& g = eng::GameObject::Create(name);
        eng::GameObject::DontDestroyOnLoad(g);
        return g;
    }

    eng::World m_World;
    eng::LogCapture m_Log;
};

TEST_F(SaveDataManagerComponentTest, TheFirstCopyStaysAndLaterCopiesRemoveThemselves) {
    eng::GameObject& root = MakeRoot("ZeltSys");
    root.AddComponent<Neighbour>();
    SaveDataManager& first = root.AddComponent<SaveDataManager>();
    EXPECT_EQ(SaveDataManager::Instance(), &first);

    struct Row {
        const char* where;
        eng::GameObject* object;
    };
    eng::GameObject& other = eng::GameObject::Create("Other");
    other.AddComponent<Neighbour>();
    const Row rows[] = {
        {"another object in a scene", &other},
        {"the same object", &root},
    };
    // The copy is added beside a Neighbour both times, which shows that the component goes and not
    // its whole object. On the root this also shows that the copy is removed and not the first
    // one.
    for (const Row& r : rows) {
        eng::Handle<SaveDataManager> copy(&r.object->AddComponent<SaveDataManager>());
        m_World.DestroyFlush();
        EXPECT_FALSE(copy) << r.where;
        // Compares two truths: the root must still hold the first instance, and the other object
        // must not.
        EXPECT_EQ(r.object->GetComponent<SaveDataManager>() == &first, r.object == &root) << r.where;
        EXPECT_NE(r.object->GetComponent<Neighbour>(), nullptr) << r.where << ": the object keeps its other parts";
        EXPECT_EQ(SaveDataManager::Instance(), &first) << r.where;
    }
    EXPECT_EQ(m_Log.Errors(), 0) << m_Log.Text();
}

TEST_F(SaveDataManagerComponentTest, NoneFoundLogsAndGivesNull) {
    eng::GameObject& hidden = MakeRoot("Hidden");
    // The object is switched off before the component is added, so the component never wakes and
    // cannot register itself.
    hidden.SetActive(false);
    hidden.AddComponent<SaveDataManager>();   // not awake, not active: not found
    EXPECT_EQ(SaveDataManager::Instance(), nullptr);
    EXPECT_TRUE(m_Log.Contains("SaveDataManageris nothing")) << m_Log.Text();
    EXPECT_EQ(m_Log.Errors(), 1);
}

TEST_F(SaveDataManagerComponentTest, AFreedInstanceIsForgottenAndAReplacementFound) {
    eng::GameObject& root = MakeRoot("ZeltSys");
    eng::Handle<SaveDataManager> first(&root.AddComponent<SaveDataManager>());
    ASSERT_EQ(SaveDataManager::Instance(), first.Get());
    eng::GameObject::Destroy(first.Get());
    // The handle turns empty once the flush has freed the component; from then on the old instance
    // must not be handed out or block a successor.
    m_World.DestroyFlush();
    ASSERT_FALSE(first);

    SaveDataManager& next = root.AddComponent<SaveDataManager>();
    // A copy that took itself for a surplus one would be gone after this flush.
    m_World.DestroyFlush();
    EXPECT_EQ(root.GetComponent<SaveDataManager>(), &next) << "the new copy must not remove itself";
    EXPECT_EQ(SaveDataManager::Instance(), &next);
}

} // namespace
