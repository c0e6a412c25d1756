#pragma once
// The runner's skins: nine outfits, each her own top, shorts and accent
// (hair tie, shoe stripe and soles follow the top) colours, bold enough to
// tell apart on a phone. The character generator bakes one body mesh per skin
// and level of detail from this table (skin 0 is her own outfit, under the
// plain mesh names); the game dresses her by swapping the meshes. The table
// is header-only so the generator reads it without linking the game.
// Static; main thread (Wear).
#include <array>
#include <string>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace game {

struct RunnerSkin {
    const char* name;
    eng::Color top, shorts, accent;
};

class RunnerSkins {
public:
    static constexpr int Count = 9;
    static constexpr std::array<RunnerSkin, Count> Table = {{
        {"Pink", eng::Color::Bytes(255, 72, 140), eng::Color::Bytes(46, 92, 224), eng::Color::Bytes(255, 214, 40)},
        {"Lime", eng::Color::Bytes(150, 225, 40), eng::Color::Bytes(34, 34, 40), eng::Color::Bytes(34, 34, 40)},
        {"Sunset", eng::Color::Bytes(255, 140, 30), eng::Color::Bytes(112, 52, 176), eng::Color::Bytes(255, 230, 90)},
        {"Ocean", eng::Color::Bytes(40, 200, 235), eng::Color::Bytes(18, 40, 112), eng::Color::Bytes(255, 255, 255)},
        {"Ruby", eng::Color::Bytes(214, 28, 44), eng::Color::Bytes(245, 245, 248), eng::Color::Bytes(30, 30, 36)},
        {"Violet", eng::Color::Bytes(150, 80, 240), eng::Color::Bytes(255, 120, 190), eng::Color::Bytes(255, 255, 255)},
        {"Gold", eng::Color::Bytes(250, 200, 40), eng::Color::Bytes(28, 28, 34), eng::Color::Bytes(28, 28, 34)},
        {"Mint", eng::Color::Bytes(90, 230, 170), eng::Color::Bytes(255, 104, 84), eng::Color::Bytes(255, 104, 84)},
        {"Shadow", eng::Color::Bytes(36, 36, 46), eng::Color::Bytes(214, 28, 44), eng::Color::Bytes(250, 200, 40)},
    }};

    // The body mesh of `skin` at level of detail `level` (0: full):
    // "Mesh/Human/_F_Sportswoman", "..._Lod1"; other skins "..._Skin3", "..._Skin3_Lod1".
    static std::string MeshPath(int skin, int level) {
        std::string path = "Mesh/Human/_F_Sportswoman";
        if (skin > 0 && skin < Count) path += "_Skin" + std::to_string(skin);
        if (level > 0) path += "_Lod" + std::to_string(level);
        return path;
    }

    // Dresses the runner (the root of her template) in `skin`: her body
    // renderer draws that skin's meshes. The shape and bounds are the same for
    // every skin, so nothing but the look changes. A skin out of range or a
    // mesh that does not load leaves her as she is (logged).
    static void Wear(eng::GameObject& runner, int skin);
};

} // namespace game
