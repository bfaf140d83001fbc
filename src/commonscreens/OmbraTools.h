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

// An outlined text: a system-font label in `colour` with four black copies
// of it behind it (its children at z -1, tags STROKE_TAG_FIRST to
// STROKE_TAG_FIRST + 3), 3 points above, below, left and right of its middle.
// The label goes on `parent` at `z` (20 by default), sized and placed by the
// text layout (VUU::setTextSizeTTF, VUU::calculatePosition with `flag`); the
// copies take the same size. The font name is the label's font when given,
// the default system font otherwise. `unused` has no effect. Null without a
// parent.
constexpr int STROKE_TAG_FIRST = 1001;
constexpr float STROKE_OFFSET = 3.f;
engine::Label* textAddStroke(engine::Node* parent, const std::string& text, const std::string& fontName,
                             FONTSIZE::FontSizeEnum fontSize, const engine::Color3B& colour, float unused,
                             const VortTextLayout& layout, bool flag, int z = 20);
// The same label and copies without a parent, layout or size adjustment,
// for the caller to place.
engine::Label* textAddStroke(const std::string& text, const std::string& fontName, FONTSIZE::FontSizeEnum fontSize,
                             const engine::Color3B& colour, float unused);
// The copies (found by their tags) take the text and are placed again
// around the middle of their new size. The label's own text is the
// caller's to set first; a label without the copies is left as it is.
void settextStrokeString(engine::Label* label, const std::string& text);

// Gives a label already laid out the same outline: four black copies of it
// (children at z -1) `pixels` window pixels off each corner. A label whose
// text changes later keeps its outline through setStrokedText.
void addStrokeToLabel(engine::Label* label, float pixels);
// A new text for the label and its outline copies.
void setStrokedText(engine::Label* label, const std::string& text);

}  // namespace OmbraTools

// --- reward feedbacks (OmbraRewardEffects.cpp; nothing happens before the scene exists) ---

namespace OmbraTools {

// A toast with the localised text of the key (nothing for a missing key).
void playTips(const std::string& key);
// With a key: a toast of its text with "%d" replaced by the amount (the
// plain text for amount 0); then, with or without a key, twenty coins (gold
// bars) falling over the scene with ten coin sounds.
void playCoinRain(const std::string& key, int amount);
void playGoldRain(const std::string& key, int amount);
// The rains alone over a node.
void playCoinRain(engine::Node* node);
void playGoldRain(engine::Node* node);
void initallurl();

}  // namespace OmbraTools
