// Masses and sizes in data files: values at or below zero (or not finite) are
// reported with their place and the previous value stays.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace eng;

namespace {

// Each row builds one object from JSON text and checks both what was reported and what the built
// component ended up holding.
TEST(PhysicsSettings, MassesAndSizesAtOrBelowZeroWarnWithThePlaceAndKeepTheDefault) {
    // The rows name their components as text, so the physics types are registered before the first
    // object is built.
    RegisterPhysicsComponents();
    World world;
    struct Row {
        const char* component;
        bool bad;
        // A fragment of the expected message, read only when bad is true; good rows leave it
        // empty.
        const char* problem;
    };
    const Row rows[] = {
        {R"({"type": "Rigidbody", "m_Mass": 0})", true, "Crate.json: (root).components[0].m_Mass (object \"Crate\", Rigidbody): must be above 0, found 0; keeping 1"},
        {R"({"type": "Rigidbody", "m_Mass": -2})", true, "m_Mass (object \"Crate\", Rigidbody): must be above 0, found -2"},
        {R"({"type": "Rigidbody", "m_Mass": 3})", false, ""},
        {R"({"type": "Rigidbody", "m_Mass": 1e308})", true,
         "m_Mass (object \"Crate\", Rigidbody): is too large (a float holds at most 3.4e+38), found 1e+308; keeping 1"},
        {R"({"type": "BoxCollider", "m_Size": [1, 1e300, 1]})", true, "m_Size (object \"Crate\", BoxCollider): is too large"},
        {R"({"type": "BoxCollider", "m_Size": [1, 0, 1]})", true, "m_Size (object \"Crate\", BoxCollider): must be above 0, found [1,0,1]; keeping [1,1,1]"},
        {R"({"type": "BoxCollider", "m_Size": [1, 2, 3]})", false, ""},
        {R"({"type": "SphereCollider", "m_Radius": -0.5})", true, "m_Radius (object \"Crate\", SphereCollider): must be above 0"},
        {R"({"type": "CapsuleCollider", "m_Height": 0})", true, "m_Height (object \"Crate\", CapsuleCollider): must be above 0"},
        {R"({"type": "CapsuleCollider", "m_Radius": 0.25})", false, ""},
    };
    for (const Row& r : rows) {
        Json obj;
        // The row's text becomes the sole element of the components array, which is why the
        // expected place reads components[0].
        ASSERT_TRUE(ParseJson(std::string(R"({"name": "Crate", "components": [)") + r.component + "]}", obj)) << r.component;
        std::vector<std::string> problems;
        std::unique_ptr<GameObject> built = SceneLoader::BuildRoot(obj, "Crate.json", problems);
        ASSERT_TRUE(built) << r.component;
        // One bad value gives exactly one problem, even inside a three-number size. Stopping here
        // on a wrong count also keeps problems[0] below from reading an empty list.
        ASSERT_EQ(problems.size(), r.bad ? 1u : 0u) << r.component << (problems.empty() ? "" : "\n" + problems[0]);
        if (r.bad) {
            EXPECT_NE(problems[0].find(r.problem), std::string::npos) << problems[0];
        }
        // Each row has a single component, so at most one lookup below replaces this 1. For the
        // size [1, 0, 1] the box should still hold [1, 1, 1], giving 1; had the zero been stored,
        // least would be 0 and the last check would fail.
        float least = 1;
        if (auto* body = built->GetComponent<Rigidbody>()) least = body->GetMass();
        if (auto* box = built->GetComponent<BoxCollider>()) least = std::min({box->GetSize().x, box->GetSize().y, box->GetSize().z});
        if (auto* s = built->GetComponent<SphereCollider>()) least = s->GetRadius();
        if (auto* c = built->GetComponent<CapsuleCollider>()) least = std::min(c->GetHeight(), c->GetRadius());
        EXPECT_GT(least, 0) << r.component;
    }
}

} // namespace
