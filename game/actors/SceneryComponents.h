#pragma once
// Registration of the food and scenery actors (GameFoodCtrl, the buildings'
// fade and leapfrog, GameRainbowCtrl, GameParticleController, the wind
// streaks, ParticleSpeedChanger, GameFallFloorCtrl). Idempotent; called by
// RegisterActorsComponents, before any scene or template naming them loads.
namespace game {

void RegisterSceneryComponents();

} // namespace game
