#include "game/save/SaveDataManager.h"

namespace game {

void SaveDataManager::Awake() {
    // Only the copy the singleton settles on stays; the object carrying a
    // duplicate keeps its other components.
    if (Instance() != this) eng::GameObject::Destroy(this);
}

} // namespace game
