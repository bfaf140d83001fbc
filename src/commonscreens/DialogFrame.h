// The common look of the game's dialogs: the screen dimmed behind the
// dialog, its panel, and the close or OK button on the panel's corner.
//
//  - dim: "common/graybackground.png" stretched over the whole window (a
//    child of the screen itself, behind its content layer), opacity 150 of
//    255, colour (50, 50, 50);
//  - panel: "bg/pause_background.png" in the content layer;
//  - corner button: placed against the panel with the sibling layout (1, 0)
//    and (0.3, -0.3), the gamepad selection showing the left arrow only.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/FONTSIZE.h"
#include "framework/VortLayout.h"

class VortButton;
class VortScreenBase;

namespace DialogFrame {

constexpr const char* DIM_PICTURE = "common/graybackground.png";
constexpr const char* PANEL_PICTURE = "bg/pause_background.png";
constexpr int DIM_OPACITY = 150;
inline const engine::Color3B DIM_COLOUR{50, 50, 50};

// The veil over the whole window, behind everything the screen holds.
engine::Sprite* addDim(VortScreenBase* screen);
// The panel laid out in `parent`: fitted with its aspect kept, or stretched
// to the box.
engine::Sprite* addPanel(engine::Node* parent, const VortLayout& layout, bool stretch, int z = 0);
// Moves the button onto the panel's corner and gives it the left-only
// gamepad arrow. Either may be null (nothing happens).
void placeOnCorner(engine::Node* panel, VortButton* button);

// A text in the default font at `fontSize`, wrapped at the box's width (the
// layout's size, fractions of `parent` on screen), shrunk when it is still
// higher than the box, and placed by the layout. Never larger than the font
// size; explicit line breaks stay.
engine::Label* addTextInBox(engine::Node* parent, const std::string& text, const VortLayout& layout, int z,
                            FONTSIZE::FontSizeEnum fontSize,
                            engine::TextHAlignment alignment = engine::TextHAlignment::CENTER);
// Shrinks `node` (never grows it) until it is at most (fw, fh) of
// `reference` on screen; the reference need not be its parent.
void shrinkToFit(engine::Node* node, const engine::Node* reference, float fw, float fh);

}  // namespace DialogFrame
