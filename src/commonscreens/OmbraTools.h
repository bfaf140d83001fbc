// Text and reward effects shared by the edition's screens.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Types.h"
#include "framework/VortLayout.h"

namespace OmbraTools {

// Rounds whose results a between-rounds lobby reported since the menu last
// read the count.
extern int m_gamestartcount;

// An outlined text: a system-font label in `colour` over four black copies
// of it offset by `outline` points diagonally, added to `parent` by the text
// layout at `z` (the copies are children of the label). The font name is
// kept for the label's font when the font exists; the default system font
// otherwise. The flag is not used. Null without a parent.
engine::Label* textAddStroke(engine::Node* parent, const std::string& text, const std::string& fontName,
                             FONTSIZE::FontSizeEnum fontSize, const engine::Color3B& colour, float outline,
                             const VortTextLayout& layout, bool flag, int z = 0);

// Reward toasts: the text of `textKey` with "%d" replaced by the amount, as
// the scene's toast over the deepest screen, and the amount in the log.
void playCoinRain(const std::string& textKey, int amount);
void playGoldRain(const std::string& textKey, int amount);

}  // namespace OmbraTools
