#pragma once
// The 32 object layers and their names. Cameras and physics use layer masks
// (bit i = layer i). Names are set once at start-up by the game; data files
// may give a layer by name or number. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static std::uint32_t Mask(int layer) { return layer >= 0 && layer < Count ? (1u << layer) : 0u; }
    static constexpr std::uint32_t Everything = 0xFFFFFFFFu;
};

} // namespace eng
