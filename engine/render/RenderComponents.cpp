/*
 * Makes one template call per component type, so a new render component is added by including its
 * header here and giving it a line in the function.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

void RegisterRenderComponents() {
    RegisterComponent<Camera>();
    RegisterComponent<Light>();
    RegisterComponent<RenderEnvironment>();
    RegisterComponent<MeshRenderer>();
    RegisterComponent<SkinnedMeshRenderer>();
    RegisterComponent<ParticleSystem>();
    RegisterComponent<BlobShadow>();
}

} // namespace eng
