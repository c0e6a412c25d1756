#pragma once
// The designer's stage map (--stage-map FILE.png): builds one stage headless
// with the real stage builder, walks what it placed (floors, food, walls, mob
// groups with their fit points and triggers, the slope's glass walls and
// holes, floor 1, the goal's pins) and draws it top-down on the CPU into a
// portrait RGBA picture with a legend. Static; main thread only, with a
// stage built (Collect) or a fresh headless world (Run).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class World;
}

namespace game {

class StageMap {
public:
    enum class Kind { Ground, Goal, Wall, Glass, Hole, MobCheck, Food, Mob, Pin };
    // One placed thing in world x/z: a footprint box, or a disc of radius r
    // about (x0, z0). number: a mob's fit point, a hole's largest fit that
    // still drops through (-1: none shown).
    struct Shape {
        Kind kind = Kind::Ground;
        int floor = 0;
        float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        float r = 0;
        int number = -1;
    };
    using Rgb = std::array<std::uint8_t, 3>;
    static Rgb Colour(Kind kind);

    // RGBA8, top row first; columns: floor 0 on the left, floor 1 on the right.
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        // The pixel where world (x, z) of a floor is drawn.
        std::pair<int, int> PixelOf(int floor, float x, float z) const;
        Rgb At(int px, int py) const;
        // Lays the two columns out on a picture of width x height: floor f's
        // world z from zMin[f] up to zMax[f] at pxPerZ pixels a unit.
        void SetColumns(const float (&zLow)[2], const float (&zHigh)[2], float pixelsPerZ);
        // Layout of the columns (set by SetColumns).
        float zMin[2] = {0, 0}, zMax[2] = {0, 0};
        int left[2] = {0, 0}, bottom = 0;
        float pxPerX = 1, pxPerZ = 1;
    };

    // What the registered stage builder placed; empty without a built stage.
    static std::vector<Shape> Collect();
    static Picture Draw(const std::vector<Shape>& shapes, int stage, std::uint64_t seed);
    static bool Write(const Picture& picture, const std::string& file, std::string& error);

    // In a world with headless systems without rendering and no scene yet, builds stage
    // `stage` (1-based) of "MainGameTest" (the builder draws it from the stream of
    // the seed and the stage number, so it is the stage N a played run meets),
    // writes the map to file and returns the exit status (0, or 1 when the stage
    // cannot be built or the file cannot be written). With the event log open
    // the build writes its layout line, as in play.
    static int Run(eng::World& world, const std::string& file, int stage, std::uint64_t seed);
};

} // namespace game
