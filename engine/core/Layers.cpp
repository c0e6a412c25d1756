#include "engine/core/Layers.h"

#include <array>

namespace eng {
namespace {
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> n = [] {
        std::array<std::string, Layers::Count> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        // User layers every game of ours shares: the player character (for
        // collision filtering) and distant backdrop scenery (drawn by its own camera).
        a[8] = "Player";
        a[9] = "Backdrop";
        return a;
    }();
    return n;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < Count; ++i)
        if (n[std::size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < Count ? Names()[std::size_t(layer)] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) Names()[std::size_t(layer)] = std::move(name);
}

} // namespace eng
