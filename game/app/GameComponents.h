#pragma once
// One registration function per game folder: each registers its folder's
// component types (and asset loaders) with the engine, once per process.
// Each folder defines its own in its library; RegisterGameComponents (the
// program) calls every one that exists. Declared here so that the program
// needs no header of the other folders.
namespace game {

void RegisterAppComponents();
void RegisterSaveComponents();
void RegisterDataComponents();
void RegisterStageComponents();
void RegisterActorsComponents();
void RegisterCameraComponents();
void RegisterDeviceComponents();
void RegisterMenusComponents();
void RegisterUiComponents();
void RegisterDebugComponents();

} // namespace game
