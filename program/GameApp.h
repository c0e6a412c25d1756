#pragma once
// The fitrun program: reads the options, builds the world with its engine
// systems, registers every component type, opens the first scene and runs
// frames until quit or --frames, then writes the run report.
#include <string>
#include <vector>

namespace game {

// Returns the process exit code: 0, 1 on a run-time failure, 2 on bad options.
int RunGame(const std::vector<std::string>& args);

// Registers the game's component types for data files.
void RegisterGameComponents();

} // namespace game
