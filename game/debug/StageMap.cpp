/*
 * Draws a built stage as a flat picture seen from above and writes it as a PNG. Run loads the
 * stage scene, steps the world until the course stands, then passes the data along: Collect walks
 * both floors' object trees into a list of shapes, Draw scales and paints them, and Write saves
 * the pixels. The shapes hold world coordinates; Picture keeps the column layout that PixelOf uses
 * to turn them into pixels. Draw therefore has to fix the picture's size and columns before it
 * places a shape.
 */
#include "game/debug/StageMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/PngFile.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/app/AppCommon.h"
#include "game/app/RunFault.h"
#include "game/app/TransitionSys.h"
#include "game/stage/MainGameTestObjOpe.h"
#include "game/stage/MainGameTestOpe.h"
#include "game/stage/MainGameTestStaticInfo.h"

namespace game {
namespace {

// The width holds two columns and three margins: (600 - 3 * 28) / 2 leaves 258 pixels per column.
// With 7.2 world units across, that is about 35.8 pixels per unit of x.
constexpr int Width = 600;
constexpr int LegendHeight = 200;
constexpr int Margin = 28;
constexpr float HalfWidthX = 3.6f;   // world x drawn each side of a column's middle
// Caps the columns' height in pixels; long stages are squeezed in z to fit it.
constexpr int MaxMapHeight = 1900;

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

// The footprint (world x/z extent) of a box collider, or of the object's unit box without one.
void Footprint(const eng::GameObject& g, StageMap::Shape& s) {
    eng::Vec3 c{}, half{0.5f, 0.5f, 0.5f};
    if (const auto* box = g.GetComponent<eng::BoxCollider>()) {
        c = box->GetCenter();
        half = box->GetSize() * 0.5f;
    }
    const eng::Transform& t = g.GetTransform();
    // The bounds start inside out, so the first corner replaces all four.
    s.x0 = s.z0 = 1e9f;
    s.x1 = s.z1 = -1e9f;
    // The three low bits of k pick the sign on x, y and z, so k = 5 is the corner at +x, -y, +z.
    // All eight are needed because under a rotation, as on a slope, any corner can be the
    // outermost one. The result is the upright rectangle around the turned box.
    for (int k = 0; k < 8; ++k) {
        const eng::Vec3 corner{c.x + ((k & 1) ? half.x : -half.x), c.y + ((k & 2) ? half.y : -half.y),
                               c.z + ((k & 4) ? half.z : -half.z)};
        const eng::Vec3 w = t.TransformPoint(corner);
        s.x0 = std::min(s.x0, w.x);
        s.x1 = std::max(s.x1, w.x);
        s.z0 = std::min(s.z0, w.z);
        s.z1 = std::max(s.z1, w.z);
    }
}

// A disc stores its centre as a rectangle without size and its extent in r. A number of -1 means
// that no label is drawn.
StageMap::Shape Disc(StageMap::Kind kind, int floor, eng::Vec3 p, float r, int number = -1) {
    StageMap::Shape s;
    s.kind = kind;
    s.floor = floor;
    s.x0 = s.x1 = p.x;
    s.z0 = s.z1 = p.z;
    s.r = r;
    s.number = number;
    return s;
}

// The largest fit point with which she still drops through a hole of this scale (-1: none).
int LargestFitThrough(float holeScaleX) {
    // Tries each whole fit point and keeps the last one that passes, so the answer follows the
    // player's own fall rule instead of a copy of it.
    int best = -1;
    for (int fit = 0; fit <= 100; ++fit)
        if (GamePlayerCtrl::FallAllowance(fit) + GamePlayerCtrl::HoleReach(holeScaleX) > 0) best = fit;
    return best;
}

// Visits an object and then its children, adding at most one shape for each object. The tests run
// in order and the first match wins. Food, mobs, pins, holes and walls end the descent, so their
// child parts are not added as floor; everything else is searched further down.
void Walk(const eng::GameObject& g, int floor, bool isFloorRoot, std::vector<StageMap::Shape>& out) {
    // An inactive object takes its whole subtree with it. The floor's root is exempt, so a floor
    // that is switched off as a whole is still mapped.
    if (!isFloorRoot && !g.ActiveSelf()) return;   // switched off by the builder: not part of the course
    const std::string& n = g.GetName();
    const eng::Transform& t = g.GetTransform();
    const eng::Vec3 p = t.GetPosition();
    using K = StageMap::Kind;
    if (StartsWith(n, "Food_")) {
        out.push_back(Disc(K::Food, floor, p, 0.3f));
        return;
    }
    if (g.CompareTag("Enemy")) {
        // A tagged enemy without the component is still drawn, only without a number.
        const auto* mob = g.GetComponent<GameEnemyCtrl>();
        out.push_back(Disc(K::Mob, floor, p, 0.4f, mob ? mob->GetFitPoint() : -1));
        return;
    }
    if (StartsWith(n, "Pin_")) {
        out.push_back(Disc(K::Pin, floor, p, 0.16f));
        return;
    }
    if (g.CompareTag("FollHoll") && t.GetParent()) {
        // The tagged object is a child of the hole, so position and scale come from its parent.
        // The drawn radius is the reach the player code computes for that scale.
        const eng::Transform& hole = *t.GetParent();
        const float scale = hole.GetLocalScale().x;
        out.push_back(Disc(K::Hole, floor, hole.GetPosition(), GamePlayerCtrl::HoleReach(scale), LargestFitThrough(scale)));
        return;
    }
    StageMap::Shape s;
    s.floor = floor;
    bool keep = false;
    const auto* box = g.GetComponent<eng::BoxCollider>();
    if (n == "Check") {
        // The mob group's trigger: a line across the lanes where the group starts to run.
        s.kind = K::MobCheck;
        Footprint(g, s);
        keep = true;
    } else if (g.CompareTag("Wall")) {
        // The partition itself is a thin board along z in the middle of its collider.
        s.kind = K::Wall;
        Footprint(g, s);
        // Narrows only x: at a world scale of 1 the board is 0.2 wide, at 2 it is 0.4. The length
        // along z stays that of the collider.
        const float mid = 0.5f * (s.x0 + s.x1), half = 0.1f * std::abs(t.GetLossyScale().x);
        s.x0 = mid - half;
        s.x1 = mid + half;
        keep = true;
    } else if (g.CompareTag("WallGreat")) {
        s.kind = K::Glass;
        Footprint(g, s);
        keep = true;
    } else if (g.CompareTag("Goal") || (g.CompareTag("Stage") && box && box->IsTrigger())) {
        // Reached by the goal tag or by a stage object whose box is a trigger; a solid stage box
        // falls through to the ground case.
        s.kind = K::Goal;
        Footprint(g, s);
        keep = true;
    } else if (box && !box->IsTrigger()) {
        // Any other solid box counts as floor. A trigger that matches no case adds nothing, but
        // its children are still visited.
        s.kind = K::Ground;
        Footprint(g, s);
        keep = true;
    }
    if (keep) out.push_back(s);
    if (s.kind == K::Wall && keep) return;   // a wall's parts are the wall
    for (int i = 0; i < t.GetChildCount(); ++i) Walk(t.GetChild(i)->GetGameObject(), floor, false, out);
}

// ---- a tiny 3x5 pixel font (upper case, digits, a few signs)
const char* GlyphRows(char ch) {
    // Each glyph is fifteen cells, three to a row with the top row first; Text reads them as
    // rows[r * 3 + k] and fills the cells marked 1.
    static const char* const Digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                           "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                           "111101111101111", "111101111001111"};
    static const char* const Letters[26] = {
        "010101111101101", "110101110101110", "011100100100011", "110101101101110", "111100110100111",
        "111100110100100", "011100101101011", "101101111101101", "111010010010111", "001001001101010",
        "101101110101101", "100100100100111", "101111111101101", "110101101101101", "010101101101010",
        "110101110100100", "010101101110011", "110101110101101", "011100010001110", "111010010010010",
        "101101101101111", "101101101101010", "101101111111101", "101101010101101", "101101010010010",
        "111001010100111"};
    if (ch >= '0' && ch <= '9') return Digits[ch - '0'];
    // Lower case is folded into upper case, so both draw the same glyph.
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return Letters[ch - 'A'];
    switch (ch) {
    case '.': return "000000000000010";
    case ':': return "000010000010000";
    case '-': return "000000111000000";
    case '(': return "010100100100010";
    case ')': return "010001001001010";
    case '/': return "001001010100100";
    case ',': return "000000000010100";
    case '=': return "000111000111000";
    case '<': return "001010100010001";
    // A space and any unknown character have no glyph; Text leaves a gap of one character for
    // them.
    default: return nullptr;
    }
}

// A pixel buffer of four bytes per pixel with the top row first, opaque white at the start. The
// drawing methods all end in Set.
class Canvas {
public:
    Canvas(int w, int h) : m_W(w), m_H(h), m_Px(std::size_t(w) * std::size_t(h) * 4, 255) {}
    void Set(int x, int y, StageMap::Rgb c) {
        // Dropping pixels outside the canvas here lets the other methods draw over the edge
        // without checks of their own.
        if (x < 0 || y < 0 || x >= m_W || y >= m_H) return;
        std::uint8_t* p = &m_Px[(std::size_t(y) * std::size_t(m_W) + std::size_t(x)) * 4];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    }
    // Takes its corners in either order and includes both, so 0 to 18 fills 19 pixels and equal
    // ends still give a line one pixel thick.
    void Rect(int x0, int y0, int x1, int y1, StageMap::Rgb c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, StageMap::Rgb c) {
        Rect(x0, y0, x1, y0, c);
        Rect(x0, y1, x1, y1, c);
        Rect(x0, y0, x0, y1, c);
        Rect(x1, y0, x1, y1, c);
    }
    // An ellipse with radii rx, ry about (cx, cy); filled, or its outline.
    void Ellipse(float cx, float cy, float rx, float ry, StageMap::Rgb c, bool filled) {
        // A radius of at least one pixel keeps small things visible and the division below away
        // from zero.
        rx = std::max(rx, 1.0f);
        ry = std::max(ry, 1.0f);
        for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
            for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
                const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                // This is the squared distance with the rim at 1. The outline keeps 0.75 to 1,
                // roughly the outer 13 % of the radius, so a radius of 20 gives a ring nearly 3
                // pixels thick.
                const float d = dx * dx + dy * dy;
                if (filled ? d <= 1.0f : (d <= 1.0f && d >= 0.75f)) Set(x, y, c);
            }
    }
    // A character takes three cells and a gap, and the last gap is left off: three characters at
    // scale 2 are 3 * 8 - 2 = 22 pixels wide.
    int TextWidth(std::string_view s, int scale) const { return int(s.size()) * 4 * scale - scale; }
    void Text(int x, int y, std::string_view s, int scale, StageMap::Rgb c) {
        for (char ch : s) {
            if (const char* rows = GlyphRows(ch))
                for (int r = 0; r < 5; ++r)
                    for (int k = 0; k < 3; ++k)
                        if (rows[r * 3 + k] == '1') Rect(x + k * scale, y + r * scale, x + k * scale + scale - 1, y + r * scale + scale - 1, c);
            x += 4 * scale;
        }
    }
    // Text on a backing box so it reads over anything.
    void Label(int cx, int cy, std::string_view s, int scale, StageMap::Rgb fg, StageMap::Rgb bg) {
        const int w = TextWidth(s, scale), h = 5 * scale;
        Rect(cx - w / 2 - 1, cy - h / 2 - 1, cx - w / 2 + w, cy - h / 2 + h, bg);
        Text(cx - w / 2, cy - h / 2, s, scale, fg);
    }
    // Moves the pixels out and leaves the canvas without a buffer, so nothing may be drawn after
    // this call.
    std::vector<std::uint8_t> Take() { return std::move(m_Px); }

private:
    int m_W, m_H;
    std::vector<std::uint8_t> m_Px;
};

const StageMap::Rgb Paper{250, 248, 242}, Ink{30, 30, 36}, LaneLine{180, 180, 190};

} // namespace

StageMap::Rgb StageMap::Colour(Kind kind) {
    switch (kind) {
    case Kind::Ground: return {220, 220, 226};
    case Kind::Goal: return {236, 214, 160};
    case Kind::Wall: return {150, 70, 40};
    case Kind::Glass: return {60, 180, 230};
    case Kind::Hole: return {40, 40, 48};
    case Kind::MobCheck: return {240, 150, 40};
    case Kind::Food: return {40, 170, 60};
    case Kind::Mob: return {210, 40, 50};
    case Kind::Pin: return {120, 60, 170};
    }
    return Ink;
}

// Needs width and height set beforehand, since the column width and the bottom edge come from
// them. At a width of 600 the columns start at 28 and 314. Draw passes the picture's own z arrays,
// which are then simply copied onto themselves.
void StageMap::Picture::SetColumns(const float (&zLow)[2], const float (&zHigh)[2], float pixelsPerZ) {
    const int colWidth = (width - 3 * Margin) / 2;
    for (int f = 0; f < 2; ++f) {
        zMin[f] = zLow[f];
        zMax[f] = zHigh[f];
    }
    pxPerX = float(colWidth) / (2 * HalfWidthX);
    pxPerZ = pixelsPerZ;
    left[0] = Margin;
    left[1] = 2 * Margin + colWidth;
    bottom = height - Margin;
}

// World x = 0 lies in the middle of a column, and z grows upwards while pixel rows grow downwards,
// hence the subtraction from bottom. On floor 0 of a 600 wide picture, x = 0 gives column 157 and
// x = 1 gives 193.
std::pair<int, int> StageMap::Picture::PixelOf(int floor, float x, float z) const {
    const int f = std::clamp(floor, 0, 1);
    const float colWidth = 2 * HalfWidthX * pxPerX;
    const int px = int(std::lround(float(left[f]) + colWidth * 0.5f + x * pxPerX));
    const int py = int(std::lround(float(bottom) - (z - zMin[f]) * pxPerZ));
    return {px, py};
}

StageMap::Rgb StageMap::Picture::At(int px, int py) const {
    // A point outside the picture reads as black instead of touching the buffer.
    if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0};
    const std::uint8_t* p = &rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
    return {p[0], p[1], p[2]};
}

// Returns an empty list while there is no operator or builder, and skips a floor that does not
// exist.
std::vector<StageMap::Shape> StageMap::Collect() {
    std::vector<Shape> out;
    MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
    const MainGameTestObjOpe* builder = ope ? ope->GetObjOperator() : nullptr;
    if (!builder) return out;
    for (int f = 0; f < 2; ++f)
        if (const eng::GameObject* floor = builder->GetNextStage(f)) Walk(*floor, f, true, out);
    return out;
}

StageMap::Picture StageMap::Draw(const std::vector<Shape>& shapes, int stage, std::uint64_t seed) {
    Picture pic;
    // Each floor's column runs from its first to its last placed z.
    bool any[2] = {false, false};
    for (const Shape& s : shapes) {
        const int f = std::clamp(s.floor, 0, 1);
        // For a disc both z values are its centre, so the radius is added to keep its rim inside
        // the column.
        const float lo = std::min(s.z0, s.z1) - s.r, hi = std::max(s.z0, s.z1) + s.r;
        if (s.kind == Kind::Ground) continue;   // floors run on far behind and ahead: clipped to what stands on them
        pic.zMin[f] = any[f] ? std::min(pic.zMin[f], lo) : lo;
        pic.zMax[f] = any[f] ? std::max(pic.zMax[f], hi) : hi;
        any[f] = true;
    }
    // Floor 0 from her start; a little room around every column.
    if (any[0]) pic.zMin[0] = std::min(pic.zMin[0], 0.0f);
    for (int f = 0; f < 2; ++f) {
        pic.zMin[f] -= 3;
        pic.zMax[f] += 3;
    }
    // Both floors share the longer extent and thus one z scale, which keeps lengths comparable
    // between the columns. The minimum of 1 also keeps the division below away from zero.
    const float extent = std::max({1.0f, pic.zMax[0] - pic.zMin[0], pic.zMax[1] - pic.zMin[1]});
    const int colWidth = (Width - 3 * Margin) / 2;
    // Up to about 211 units the scale stays at 9 pixels per unit; an extent of 380 is squeezed to
    // 1900 / 380 = 5.
    const float pxPerZ = std::min(9.0f, float(MaxMapHeight) / extent);
    pic.width = Width;
    // An extent of 100 at 9 pixels per unit gives 200 + 900 + 56 = 1156 rows. The columns then end
    // at row 1128 and begin at 228, just below the legend and a margin.
    pic.height = LegendHeight + int(std::ceil(extent * pxPerZ)) + 2 * Margin;
    pic.SetColumns(pic.zMin, pic.zMax, pxPerZ);

    Canvas cv(pic.width, pic.height);
    cv.Rect(0, 0, pic.width - 1, pic.height - 1, Paper);
    auto box = [&](const Shape& s, Rgb c, bool filled) {
        auto [ax, ay] = pic.PixelOf(s.floor, s.x0, s.z0);
        auto [bx, by] = pic.PixelOf(s.floor, s.x1, s.z1);
        // Clipped to the floor's column.
        const int top = pic.bottom - int(std::lround((pic.zMax[s.floor] - pic.zMin[s.floor]) * pic.pxPerZ));
        // A larger z is a smaller row, so the two ends are compared through min and max. A shape
        // wholly outside the column is skipped; clamping it instead would leave a stray line on
        // the edge.
        if (std::max(ay, by) < top || std::min(ay, by) > pic.bottom) return;
        const int y0 = std::clamp(ay, top, pic.bottom), y1 = std::clamp(by, top, pic.bottom);
        if (filled) cv.Rect(ax, y0, bx, y1, c);
        else cv.Frame(ax, y0, bx, y1, c);
    };
    auto disc = [&](const Shape& s, Rgb c, bool filled) {
        auto [cx, cy] = pic.PixelOf(s.floor, s.x0, s.z0);
        // Pixels per z are far fewer than per x, so flat discs get a minimum height. At the top
        // scale of 9 a mob would reach only 3.6 pixels from its centre and is raised to 6.
        const float minRy = s.kind == Kind::Mob ? 6.0f : s.kind == Kind::Food ? 3.5f : 2.0f;
        cv.Ellipse(float(cx), float(cy), s.r * pic.pxPerX, std::max(s.r * pic.pxPerZ, minRy), c, filled);
    };
    // Column frames, z ticks every 10 units (world z) and the lane lines.
    for (int f = 0; f < 2; ++f) {
        // A floor on which nothing but ground was found gets no frame or ticks.
        if (!any[f]) continue;
        cv.Frame(pic.left[f] - 1, pic.bottom - int(extent * pic.pxPerZ) - 1, pic.left[f] + colWidth, pic.bottom + 1, LaneLine);
        // Starts at the first multiple of ten inside the column: a lower end of -3 starts at 0.
        // Only every second tick is labelled.
        for (float z = std::ceil(pic.zMin[f] / 10) * 10; z <= pic.zMax[f]; z += 10) {
            auto [x, y] = pic.PixelOf(f, -HalfWidthX, z);
            cv.Rect(x - 4, y, x - 1, y, Ink);
            const std::string t = std::to_string(int(z));
            if (int(z) % 20 == 0) cv.Text(x - 5 - cv.TextWidth(t, 1), y - 2, t, 1, Ink);
        }
    }
    // Paints one kind at a time, and later passes cover earlier ones. The order of the calls below
    // is therefore the stacking order, from the ground up to the labels.
    auto pass = [&](Kind kind, auto draw) {
        for (const Shape& s : shapes)
            if (s.kind == kind) draw(s);
    };
    pass(Kind::Ground, [&](const Shape& s) { box(s, Colour(Kind::Ground), true); });
    // Lane lines on the ground: the five lanes sit at whole x from -2 to 2.
    pass(Kind::Ground, [&](const Shape& s) {
        for (float x = -1.5f; x <= 1.5f; x += 1.0f) {
            // A line is drawn only where the piece reaches past it: ground from x = -1 to 1 gets
            // the lines at -0.5 and 0.5.
            if (x <= s.x0 || x >= s.x1) continue;
            Shape line = s;
            line.x0 = line.x1 = x;
            box(line, LaneLine, true);
        }
        box(s, LaneLine, false);
    });
    pass(Kind::Goal, [&](const Shape& s) { box(s, Colour(Kind::Goal), true); });
    pass(Kind::MobCheck, [&](const Shape& s) {
        // The trigger's depth is collapsed to its middle, which leaves a line one pixel high
        // across its width.
        Shape line = s;
        line.z0 = line.z1 = 0.5f * (s.z0 + s.z1);
        box(line, Colour(Kind::MobCheck), true);
    });
    pass(Kind::Wall, [&](const Shape& s) { box(s, Colour(Kind::Wall), true); });
    pass(Kind::Glass, [&](const Shape& s) {
        Shape thick = s;
        // Two pixels expressed in world units. At 5 pixels per unit that is 0.4, so a pane 0.1
        // thick at z = 50 is drawn from 49.8 to 50.2.
        const float minDz = 2.0f / pic.pxPerZ;
        if (thick.z1 - thick.z0 < minDz) thick.z0 = thick.z1 = 0.5f * (s.z0 + s.z1), thick.z0 -= minDz / 2, thick.z1 += minDz / 2;
        box(thick, Colour(Kind::Glass), true);
    });
    pass(Kind::Hole, [&](const Shape& s) { disc(s, Colour(Kind::Hole), false); });
    pass(Kind::Food, [&](const Shape& s) { disc(s, Colour(Kind::Food), true); });
    pass(Kind::Pin, [&](const Shape& s) { disc(s, Colour(Kind::Pin), true); });
    pass(Kind::Mob, [&](const Shape& s) { disc(s, Colour(Kind::Mob), true); });
    // Numbers last so nothing covers them: a mob's fit point on it, a hole's
    // largest fit that drops through beside its centre.
    pass(Kind::Mob, [&](const Shape& s) {
        if (s.number < 0) return;
        auto [cx, cy] = pic.PixelOf(s.floor, s.x0, s.z0);
        cv.Label(cx, cy, std::to_string(s.number), 2, {255, 255, 255}, Colour(Kind::Mob));
    });
    pass(Kind::Hole, [&](const Shape& s) {
        if (s.number < 0) return;
        auto [cx, cy] = pic.PixelOf(s.floor, s.x0, s.z0);
        // Fit points are whole numbers, so a largest passing fit of 7 can be written as <8. A hole
        // that lets no fit through has -1 and was skipped above.
        cv.Label(cx, cy, "<" + std::to_string(s.number + 1), 1, {255, 255, 255}, Colour(Kind::Hole));
    });

    // Title and legend.
    char title[96];
    // The cast matches %llu on platforms where the 64-bit type is a different integer type.
    std::snprintf(title, sizeof title, "STAGE %d  SEED %llu", stage, static_cast<unsigned long long>(seed));
    cv.Text(Margin, 10, title, 3, Ink);
    cv.Text(Margin, 34, "LEFT: FLOOR 0 (START AT THE BOTTOM, SLOPE)   RIGHT: FLOOR 1, GOAL", 1, Ink);
    struct Entry { Kind kind; const char* text; };
    const Entry entries[] = {{Kind::Food, "FOOD"},
                             {Kind::Wall, "WALL"},
                             {Kind::Mob, "MOB: FIT POINT"},
                             {Kind::MobCheck, "MOB GROUP TRIGGER"},
                             {Kind::Glass, "GLASS WALL"},
                             {Kind::Hole, "HOLE: <FIT THAT DROPS"},
                             {Kind::Pin, "PIN"},
                             {Kind::Goal, "GOAL LANE"},
                             {Kind::Ground, "FLOOR / RAMP"}};
    int row = 0;
    for (const Entry& e : entries) {
        // Entries fill two columns row by row, 22 pixels apart. Nine entries take five rows and
        // the last swatch ends at 153, above the notes that begin at 162; an eleventh entry would
        // run into them.
        const int x = Margin + (row % 2) * 280, y = 52 + (row / 2) * 22;
        cv.Rect(x, y, x + 18, y + 13, Colour(e.kind));
        cv.Frame(x, y, x + 18, y + 13, Ink);
        cv.Text(x + 26, y + 2, e.text, 2, Ink);
        ++row;
    }
    cv.Text(Margin, LegendHeight - 38, "HOLES AT THEIR CATCH RADIUS FOR A RUNNER UNDER FIT 8", 1, Ink);
    // The figures are cut to whole pixels, so 35.8 reads as 35; Run prints the scale with four
    // decimals for measuring.
    cv.Text(Margin, LegendHeight - 26, "X STRETCHED: 1 LANE = " + std::to_string(int(pic.pxPerX)) + " PX, 10 Z = " +
                                           std::to_string(int(10 * pic.pxPerZ)) + " PX. Z TICKS EVERY 10",
            1, Ink);
    pic.rgba = cv.Take();
    return pic;
}

bool StageMap::Write(const Picture& picture, const std::string& file, std::string& error) {
    // The PNG writer takes the bottom row first.
    std::vector<std::uint8_t> flipped(picture.rgba.size());
    // Copies whole rows in reverse order into a second buffer, so the picture itself keeps its top
    // row first and At stays valid.
    const std::size_t row = std::size_t(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.rgba[std::size_t(y) * row], row, &flipped[std::size_t(picture.height - 1 - y) * row]);
    return eng::PngFile::Write(file, flipped.data(), picture.width, picture.height, false, error);
}

// Returns 0 once the picture is written and 1 on a fault, a timeout or a failed write.
int StageMap::Run(eng::World& world, const std::string& file, int stage, std::uint64_t seed) {
    eng::Screen::Set(1080, 2340);
    // The stage argument counts from 1 and this counter from 0: stage 3 becomes 2, while 1 and
    // anything lower become 0.
    AppCommon::m_StageNo = std::max(0, stage - 1);
    AppCommon::m_StagesBuilt = AppCommon::m_StageNo;
    eng::SceneManager::LoadScene("MainGameTest");
    // Ready means that the operator, its builder and the goal exist, the title waits, and neither
    // a rebuild nor a transition is running. The pointer tests come first because the later calls
    // go through them.
    auto built = [] {
        MainGameTestOpe* ope = MainGameTestStaticInfo::GetOperator();
        return ope && ope->GetObjOperator() && ope->GetObjOperator()->GetGoal() && ope->IsTitleWaiting() &&
               !ope->IsRebuilding() && TransitionSys::IsTransitionEnd();
    };
    // Steps at most 600 frames of 1/60 s, ten seconds of game time, and stops early when the stage
    // is ready or a fault is raised.
    for (int i = 0; i < 600 && !built() && !RunFault::Raised(); ++i) world.Frame(1.0 / 60);
    // Checked before the timeout so that a fault is reported with its own message.
    if (RunFault::Raised()) {
        std::fprintf(stderr, "fitrun: --stage-map: %s\n", RunFault::First().c_str());
        return 1;
    }
    // Asked again because the loop also ends on its frame limit; a stage that becomes ready in the
    // last frame still passes.
    if (!built()) {
        eng::Log::Error("--stage-map: the stage was not built within 600 frames");
        return 1;
    }
    const std::vector<Shape> shapes = Collect();
    const Picture pic = Draw(shapes, stage, seed);
    std::string error;
    if (!Write(pic, file, error)) {
        std::fprintf(stderr, "fitrun: --stage-map: cannot write %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // Indexed by the kind's numeric value, so the array must have a slot for every Kind and has to
    // grow along with the enum.
    int counts[9] = {};
    for (const Shape& s : shapes) ++counts[int(s.kind)];
    // The columns' scale, for measuring on the picture (and for tests).
    std::printf("stage map columns: floor 0 z %.2f to %.2f, floor 1 z %.2f to %.2f, %.4f px per x, %.4f px per z\n",
                double(pic.zMin[0]), double(pic.zMax[0]), double(pic.zMin[1]), double(pic.zMax[1]), double(pic.pxPerX),
                double(pic.pxPerZ));
    std::printf("stage map of stage %d, seed %llu: %s (%dx%d; %d food, %d walls, %d mobs, %d glass walls, %d holes, %d pins)\n",
                stage, static_cast<unsigned long long>(seed), file.c_str(), pic.width, pic.height, counts[int(Kind::Food)],
                counts[int(Kind::Wall)], counts[int(Kind::Mob)], counts[int(Kind::Glass)], counts[int(Kind::Hole)],
                counts[int(Kind::Pin)]);
    return 0;
}

} // namespace game
