#pragma once
// Registration of the development device tools (the screenshot tool).
// Idempotent; called by the folder's RegisterDeviceComponents and by the
// debug tools, before any scene naming them is loaded.
namespace game {

void RegisterDeviceToolComponents();

} // namespace game
