#pragma once
// Sprites and textures drawn in code so screens need no image files for
// plain shapes, registered with the resource system under "UI/Builtin/":
// White (plain), RoundedRect (nine-sliced, 24 px corners), RoundedFrame (a
// nine-sliced outline), Circle (a disc, for knobs and radial fills) as
// sprites, and Stripes (a repeating diagonal pattern) as a texture for raw
// images. White with alpha edges, so the graphic's colour tints them.
// Called by RegisterUiComponents; main thread.
namespace eng {
void RegisterBuiltinSprites();
}
