// Text and reward effects shared by the edition's screens (the text helpers and the
// local data reset of the publisher services come with them).
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Types.h"
#include "framework/VortLayout.h"
#include "publisher/OmbraLocalData.h"
#include "publisher/OmbraToolsText.h"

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

// Gives a label already laid out the same outline: four black copies of it
// (children at z -1) `pixels` window pixels off each corner. A label whose
// text changes later keeps its outline through setStrokedText.
void addStrokeToLabel(engine::Label* label, float pixels);
// A new text for the label and its outline copies.
void setStrokedText(engine::Label* label, const std::string& text);

}  // namespace OmbraTools

// --- reward feedback (OmbraToolsRewards.cpp) ---------------------------------------------------
// Each does nothing before the scene exists.
namespace OmbraTools {

// A toast of the key's translation over the scene (nothing for a missing key).
void playTips(const std::string& key);
// With a key, a toast of its translation with "%d" as the amount (the plain
// translation for 0); then twenty coins (gold bars) rain over the scene.
void playCoinRain(const std::string& key, int amount);
void playGoldRain(const std::string& key, int amount);
// The rains alone, over a node.
void playCoinRain(engine::Node* node);
void playGoldRain(engine::Node* node);

}  // namespace OmbraTools

namespace OmbraTools {

void initallurl();

}  // namespace OmbraTools
