#pragma once
// Textures made in code: small images that repeat seamlessly in both directions, tinted
// white so that a renderer's colour gives them their hue. No image files ship with the game.
//
//   clouds    soft puffs, transparent between them
//   stars     dots of different brightness, a few with a glint, on transparent
//   stripes   diagonal white bands, half of the image
//   checker   a board of opaque and translucent squares (the record line)
//   dashes    one horizontal band of dashes through the middle (the height marks)
//   snow      a few soft flakes, for a slow drifting layer
//   graves    headstones and crosses along the bottom edge, in a low mist (the graveyard)

#include "platform/Renderer.h"

#include <string_view>

// The pattern of this name, always the same pixels for the same name. Throws
// std::invalid_argument naming the unknown text and the known names.
PixelImage makePattern(std::string_view name);
