#pragma once
// A software contact sheet of the characters, for checking the content
// without a GPU: each cell draws one character in one animation state at one
// fat weight, skinned on the CPU, in a three-quarter front view, and the
// sheet is written as a PNG. Main thread (it builds objects in a world).
#include <string>
#include <vector>

#include "tools/charactergen/CharacterRig.h"

namespace chargen {

struct PreviewCell {
    CharacterKind kind = CharacterKind::Sportswoman;
    std::string state;          // controller state to pose; empty: an empty cell
    std::string parameter;      // the bool that holds the state
    float normalizedTime = 0.3f;
    float fat = 0;              // blend shape weight 0..100
    float yaw = 25;             // degrees, 0 faces the viewer
    int bodyMaterial = -1;      // the mob's band material 0..5 ("Material/Mat_M_Human_001" is 0)
    Vec3 bodyPartsPosition;     // the behaviour scripts' placement of "BodyParts" and "BodyParts2"
    Vec3 bodyParts2Position;
    Vec3 bodyParts2Euler;
};

// Draws rows x columns cells of cellPixels each; false if the file cannot be written.
bool RenderContactSheet(const std::vector<PreviewCell>& cells, int columns, int cellPixels, const std::string& file,
                        std::string& error);

} // namespace chargen
