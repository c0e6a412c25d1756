#pragma once
// The catalogue of particle effects that actors ask for by kind: one
// template slot per kind (a kind whose template is missing stays empty, so
// the others keep their place), and the parent object effects go under.
// Static; main thread only. Setup is called by the title screen at start
// and again, harmlessly, by anything that creates an effect first.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Template;
} // namespace eng

namespace game {
class GameParticleGenerator {
public:
    enum PtNo { Clash = 0, Smoke1, Confetti, Glitter, Landing, Wind_001, Wind_002, Glass, GoalRoll, Confetti_Loop, PtNoMax };
    static inline const std::vector<std::string> ParticlePrefabs = {
        "Prefab/Effect/Effect_Particle_Clash_002",   "Prefab/Effect/Effect_Particle_Smoke_001",
        "Prefab/Effect/Effect_Particle_Confetti_001", "Prefab/Effect/Effect_Particle_Glitter_001",
        "Prefab/Effect/Effect_Particle_Landing_001",  "Prefab/Effect/Effect_Particle_Wind_001",
        "Prefab/Effect/Effect_Particle_Wind_002",     "Prefab/Effect/Effect_Particle_Glass_001",
        "Prefab/Effect/Effect_Particle_GoalRoll_001", "Prefab/Effect/Effect_Particle_Confetti_003"};
    static inline const std::string GoParticleName = "Particle";

    // Loads the templates once, one slot per kind (empty where a template is missing, with a log line).
    static void Setup();
    static void SetRoot(eng::GameObject* go);
    static eng::GameObject* GetRoot();
    // An effect of that kind at pos (and rotation); nullptr when its template is missing.
    static eng::GameObject* Create(PtNo ptNo, eng::Vec3 pos, std::optional<eng::Quat> rotation = std::nullopt);
    // As Create, starting after waitTime.
    static eng::GameObject* Create_SetWait(PtNo ptNo, eng::Vec3 pos, float waitTime);
    static const std::vector<std::shared_ptr<eng::Template>>& GetPrefabs() { return m_Prefabs; }
    static void ResetForTest();

private:
    static eng::GameObject* Instantiate(PtNo ptNo);
    static inline std::vector<std::shared_ptr<eng::Template>> m_Prefabs;
    static inline bool m_IsSetup = false;
    static inline eng::Handle<eng::GameObject> m_goRoot;
};

} // namespace game
