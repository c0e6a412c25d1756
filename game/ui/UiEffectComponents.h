#pragma once
// Registration of the text mesh effects and loading widgets (GradationController,
// TextVertexController, TestLoadingImage, TestLoadingText, LoadingBarCtrl).
// Idempotent; called by the folder's RegisterUiComponents (and by the debug
// tools, which use them), before any scene naming them is loaded.
namespace game {

void RegisterUiEffectComponents();

} // namespace game
