/*
 * Hands the inherited colours to the shared gradient step at each mesh rebuild.
 */
#include "game/ui/GradationController.h"

namespace game {

void GradationController::ModifyMesh(std::vector<eng::DrawVertex>& vertices) {
    ApplyGradient(vertices, colorTop, colorBottom);
}

} // namespace game
