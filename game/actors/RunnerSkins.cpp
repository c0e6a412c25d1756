/*
 * Changes the runner's outfit by loading the chosen skin's full mesh and its detail meshes first,
 * and handing them to her body renderer only when the whole set is there.
 */
#include "game/actors/RunnerSkins.h"

#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

void RunnerSkins::Wear(eng::GameObject& runner, int skin) {
    if (skin < 0 || skin >= Count) {
        eng::Log::Warn("RunnerSkins: no skin ", skin, "; she keeps her outfit");
        return;
    }
    eng::Transform* body = runner.GetTransform().Find("BodyParts/BodyParts2/_F_Sportswoman");
    auto* renderer = body ? body->GetGameObject().GetComponent<eng::SkinnedMeshRenderer>() : nullptr;
    if (!renderer) {
        eng::Log::Warn("RunnerSkins: ", runner.GetPath(), " has no body renderer (BodyParts/BodyParts2/_F_Sportswoman)");
        return;
    }
    std::shared_ptr<eng::Mesh> mesh = eng::Resources::Load<eng::Mesh>(MeshPath(skin, 0));
    std::vector<std::shared_ptr<eng::Mesh>> lods;
    // The renderer's present list sets how many levels to load: with two entries this asks for
    // _Lod1 and _Lod2.
    for (std::size_t level = 1; level <= renderer->m_LodMeshes.size(); ++level)
        lods.push_back(eng::Resources::Load<eng::Mesh>(MeshPath(skin, int(level))));
    // One missing level drops the full mesh too, so a swap never mixes two skins.
    for (const auto& m : lods)
        if (!m) mesh = nullptr;
    if (!mesh) {
        eng::Log::Warn("RunnerSkins: the meshes of skin ", skin, " (", MeshPath(skin, 0), ") do not load; she keeps her outfit");
        return;
    }
    // Already worn: nothing to swap.
    if (renderer->GetMesh() == mesh) return;
    renderer->m_LodMeshes = std::move(lods);
    renderer->SetMesh(std::move(mesh));
}

} // namespace game
