#pragma once
// The characters' data files: clips and controllers (Animation/Human/...),
// the body materials (Material/...), the two templates (Prefab/Human/...)
// and the showcase scene (scenes/CharacterShowcase), written as JSON under an
// assets folder. Also the showcase's layout of states and fat weights.
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "tools/charactergen/CharacterRig.h"
#include "tools/charactergen/Preview.h"

namespace chargen {

// The template document of a character (see the scene loader's format).
eng::Json MakeTemplate(CharacterKind kind);
// Colours of "Material/Mat_M_Human_001" to "_006", thin to fat.
extern const eng::Color MobBandColors[6];
// Every state of both characters at fat 0 and 100, row by row.
std::vector<PreviewCell> ShowcaseCells();
int ShowcaseColumns();
eng::Json MakeShowcaseScene();

// Writes every file; false with a message naming the file that failed.
bool WriteCharacterAssets(const std::string& assetsDir, std::string& error);

} // namespace chargen
