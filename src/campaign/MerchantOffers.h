// What a merchant inside a level sells: three goods, each with its price in
// gold bars and how many the merchant has. The campaign and the robot quest
// have fixed tables by level (level 190 by the merchant's link tag too); the
// medieval quest and the levels above 300 take the offer stored with the
// level's map file for the merchant's tag.
//
// A level the tables lack logs a failed assertion and takes a default offer,
// except the late campaign levels (222 to 299), whose default is silent. The
// chest that turns merchants hostile throws the model's own stock
// (GameModel::getMerchantItemsForLevel): these tables but for two rows.
#pragma once

#include "match/GameModel.h"

namespace MerchantOffers {

inline constexpr int QUEST_ROBOT = 1;
inline constexpr int QUEST_MEDIEVAL = 2;

// Piercing, heart, sword: campaign levels up to 220 the table lacks, and
// missing map data.
MerchantItemsInMap defaultOffer();
// Piercing (one only), heart, sword: campaign levels 222 to 299 the table
// lacks.
MerchantItemsInMap lateCampaignOffer();
// Heart, sword, bomb amount: robot-quest levels the table lacks.
MerchantItemsInMap robotQuestDefaultOffer();

// The row of the campaign table (levels 161 to 300, level 190 by tag) or of
// the robot quest's table (its levels, level 30 by tag); false for a level
// the table lacks.
bool campaignTableOffer(int level, int tag, MerchantItemsInMap& out);
bool robotQuestTableOffer(int level, int tag, MerchantItemsInMap& out);

// The offer of a merchant with the link tag in the model's level. A null
// model logs and gives the default offer. A good stored with the map file
// whose price or count is negative is logged and sold out, so that a bad
// file never pays gold bars for a purchase.
MerchantItemsInMap getMerchantItemsForLevel(const GameModel* model, int linkTag);

}  // namespace MerchantOffers
