#pragma once
// Registers the render module's component types by name for data files
// (Camera, Light, RenderEnvironment, MeshRenderer, SkinnedMeshRenderer,
// ParticleSystem, BlobShadow). Called once by the app at start.
namespace eng {
void RegisterRenderComponents();
}
