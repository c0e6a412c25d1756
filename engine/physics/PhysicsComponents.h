#pragma once
// Registers the physics component types by name so scene files and templates
// can create them. The app calls it once at start.
namespace eng {

void RegisterPhysicsComponents();

} // namespace eng
