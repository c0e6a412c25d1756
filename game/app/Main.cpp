/*
 * Hands the arguments after the program name to RunGame, whose result becomes the exit code.
 */
#include <string>
#include <vector>

#include "game/app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::RunGame(args);
}
