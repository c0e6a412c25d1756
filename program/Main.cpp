#include <string>
#include <vector>

#include "program/GameApp.h"

// Under the sanitizers: allocations SDL keeps for the whole process are not
// leaks of ours (the same exceptions as the test programs').
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libSDL2_mixer\n"; }

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::RunGame(args);
}
