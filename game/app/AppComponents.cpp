/*
 * A static flag lets the registration run once; later calls return at once.
 */
#include "game/app/GameComponents.h"

namespace game {

void RegisterAppComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

} // namespace game
