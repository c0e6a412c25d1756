#pragma once
// Loaders that make the render module's assets loadable by resource path:
// textures from .png files, materials from .json files (Material::FromJson)
// and meshes from .mesh files holding one MeshKit shape line
// ("capsule radius=0.5 height=2"). Called once by the app at start, after
// InitAssets().
namespace eng {
void RegisterRenderAssetLoaders();
}
