/*
 * Turns a level number, a quest and a merchant's link tag into three goods for sale.
 * getMerchantItemsForLevel picks the source: the offer kept by the model, the robot quest's table
 * or the campaign table. The table functions report a missing level by returning false, and the
 * caller then chooses the default. Nothing is kept between calls and offers are returned by value,
 * so a caller may change its result without touching the tables.
 */
#include "campaign/MerchantOffers.h"

#include <initializer_list>

#include "engine/Log.h"
#include "match/GameDefinitions.h"

namespace MerchantOffers {
namespace {

const char* const kNoOfferOfItsOwn = "THIS LEVEL HAS NO MERCHANT ITEMS OF ITS OWN!";

// Builds an offer from rows of item, price and count, in that order, filling the slots from the
// first. There is no bounds check, so a row must not list more goods than the items member holds.
// {HEART, 50, 5} is a heart at price 50 with 5 in stock.
MerchantItemsInMap offer(std::initializer_list<MerchantSellableItem> goods) {
    MerchantItemsInMap result;
    int i = 0;
    for (const MerchantSellableItem& good : goods) result.items[i++] = good;
    return result;
}

constexpr int BOMBS = ITEM_BOMBAMOUNT;
constexpr int POWER = ITEM_BOMBPOWER;
constexpr int SPEED = ITEM_SPEEDUP;
constexpr int TNT = ITEM_SPECIAL_TNT;
constexpr int THROW = ITEM_SPECIAL_THROW;
constexpr int TIME = ITEM_SPECIAL_SLOWBOMB;  // sold as extra time
constexpr int FLYING_TNT = ITEM_SPECIAL_FLYINGTNT;
constexpr int KEY = ITEM_KEY;
constexpr int HEART = ITEM_HEALTH;
constexpr int SWORD = ITEM_ATTACKPOWER;
constexpr int PIERCING = ITEM_BOMBPIERCING;
constexpr int VEST = ITEM_IMMORTAL;

}  // namespace

// Writes to out only when it returns true; for a level without a row, out keeps what the caller
// had in it. Level 180, for example, gives sword, speed and heart, while level 181 falls to the
// default label and returns false.
bool campaignTableOffer(int level, int tag, MerchantItemsInMap& out) {
    switch (level) {
        case 161: out = offer({{THROW, 1, 300}, {POWER, 60, 5}, {SPEED, 50, 3}}); return true;
        case 162: out = offer({{BOMBS, 50, 3}, {POWER, 60, 5}, {SPEED, 50, 3}}); return true;
        case 170: out = offer({{HEART, 20, 20}, {SWORD, 50, 5}, {VEST, 100, 5}}); return true;
        case 172: out = offer({{KEY, 50, 1}, {SWORD, 50, 5}, {SPEED, 50, 5}}); return true;
        case 180: case 200: out = offer({{SWORD, 50, 5}, {SPEED, 70, 3}, {HEART, 40, 15}}); return true;
        // The same good fills two slots here, so code that handles an offer has to tell its goods
        // apart by slot and not by item number.
        case 182: out = offer({{TIME, 1, 99}, {TIME, 1, 99}, {SPEED, 50, 3}}); return true;
        case 184: out = offer({{PIERCING, 75, 5}, {VEST, 75, 5}, {POWER, 75, 5}}); return true;
        case 190:
            // The inner cases leave with break and share the return true below. The default label
            // gives unlisted tags a row as well, so level 190 never reports a missing offer: tag
            // 2007 gets power, heart and piercing, tag 5 gets bombs, vest and heart.
            switch (tag) {
                case 2003: case 7010: out = offer({{BOMBS, 50, 5}, {SPEED, 75, 3}, {SWORD, 50, 2}}); break;
                case 2007: case 4021: case 7032: out = offer({{POWER, 50, 5}, {HEART, 50, 5}, {PIERCING, 100, 2}}); break;
                case 2031: case 3041: out = offer({{HEART, 75, 5}, {SPEED, 80, 5}, {SWORD, 70, 5}}); break;
                case 3015: case 9045: out = offer({{HEART, 40, 3}, {ITEM_CURSE_FASTWALK, 10, 1}, {HEART, 10, 1}}); break;
                case 3039:
                    out = offer({{KEY, 500, 1}, {ITEM_CURSE_FASTBOMB, 10, 10}, {ITEM_CURSE_INVERTCONTROLS, 10, 10}});
                    break;
                case 6025: out = offer({{PIERCING, 60, 1}, {TNT, 100, 3}, {SWORD, 50, 5}}); break;
                default: out = offer({{BOMBS, 45, 3}, {VEST, 150, 1}, {HEART, 60, 10}}); break;
            }
            return true;
        case 192: out = offer({{THROW, 5, 50}, {PIERCING, 100, 1}, {HEART, 70, 10}}); return true;
        case 194: out = offer({{THROW, 3, 10}, {SPEED, 70, 3}, {HEART, 70, 10}}); return true;
        case 196: out = offer({{BOMBS, 50, 3}, {VEST, 10, 3}, {HEART, 60, 10}}); return true;
        case 198: out = offer({{THROW, 1, 20}, {SPEED, 70, 3}, {HEART, 70, 10}}); return true;
        case 202: case 204: out = offer({{THROW, 3, 15}, {PIERCING, 100, 1}, {HEART, 70, 10}}); return true;
        case 206: out = offer({{SPEED, 75, 10}, {VEST, 50, 5}, {PIERCING, 100, 2}}); return true;
        case 210: out = offer({{POWER, 50, 10}, {SPEED, 70, 3}, {HEART, 50, 15}}); return true;
        case 214: out = offer({{POWER, 50, 10}, {SPEED, 50, 5}, {SWORD, 50, 5}}); return true;
        case 216: out = offer({{THROW, 2, 50}, {PIERCING, 150, 2}, {HEART, 80, 10}}); return true;
        case 220: out = offer({{ITEM_CURSE_FASTWALK, 5, 20}, {POWER, 50, 10}, {HEART, 50, 20}}); return true;
        case 221: out = offer({{POWER, 50, 3}, {HEART, 50, 5}, {SWORD, 70, 5}}); return true;
        // A price of 0 is a valid price, not a mark for an empty slot: 15 pieces cost nothing
        // here, and the third slot sells 20 more of the same item at 1 each.
        case 247: out = offer({{FLYING_TNT, 0, 15}, {HEART, 50, 5}, {FLYING_TNT, 1, 20}}); return true;
        case 249: case 280: out = offer({{FLYING_TNT, 0, 20}, {HEART, 50, 5}, {FLYING_TNT, 1, 30}}); return true;
        case 250: out = offer({{FLYING_TNT, 0, 15}, {HEART, 50, 5}, {FLYING_TNT, 1, 15}}); return true;
        case 282: out = offer({{FLYING_TNT, 0, 20}, {HEART, 50, 5}, {SPEED, 100, 3}}); return true;
        case 283: out = offer({{FLYING_TNT, 0, 40}, {HEART, 50, 5}, {SPEED, 100, 3}}); return true;
        case 284: out = offer({{FLYING_TNT, 0, 80}, {HEART, 50, 5}, {SPEED, 100, 3}}); return true;
        case 294: out = offer({{FLYING_TNT, 0, 5}, {HEART, 50, 5}, {SWORD, 70, 5}}); return true;
        case 295: out = offer({{FLYING_TNT, 0, 20}, {HEART, 50, 5}, {SWORD, 70, 5}}); return true;
        case 296: out = offer({{FLYING_TNT, 0, 8}, {HEART, 50, 5}, {SWORD, 70, 5}}); return true;
        case 300: out = offer({{ITEM_CURSE_FASTBOMB, 0, 10}, {SWORD, 0, 2}, {PIERCING, 200, 1}}); return true;
        default: return false;
    }
}

// Follows the same contract as the campaign table: true with out filled, or false with out
// untouched. Its level numbers are the robot quest's own, so the quest must be known before either
// table is asked.
bool robotQuestTableOffer(int level, int tag, MerchantItemsInMap& out) {
    switch (level) {
        case 1: out = offer({{HEART, 5, 1}, {SWORD, 5, 1}, {BOMBS, 5, 1}}); return true;
        case 3: out = offer({{HEART, 8, 1}, {SWORD, 8, 1}, {BOMBS, 8, 1}}); return true;
        case 6: out = offer({{HEART, 10, 3}, {SWORD, 10, 1}, {POWER, 10, 1}}); return true;
        case 10: out = offer({{HEART, 12, 3}, {SWORD, 12, 1}, {POWER, 12, 1}}); return true;
        case 15: out = offer({{TNT, 15, 3}, {SWORD, 15, 2}, {POWER, 15, 1}}); return true;
        case 18: out = offer({{TNT, 15, 3}, {TNT, 15, 5}, {TNT, 15, 10}}); return true;
        case 20: out = offer({{HEART, 20, 10}, {TNT, 20, 3}, {TNT, 20, 10}}); return true;
        case 25: out = offer({{HEART, 25, 3}, {BOMBS, 25, 3}, {POWER, 25, 5}}); return true;
        case 29: out = offer({{HEART, 30, 3}, {BOMBS, 30, 5}, {POWER, 30, 5}}); return true;
        case 30:
            // Only tag 2 gets the three TNT stacks; any other tag on level 30 gets heart, speed
            // and power.
            out = tag == 2 ? offer({{TNT, 10, 10}, {TNT, 10, 20}, {TNT, 10, 30}})
                           : offer({{HEART, 10, 2}, {SPEED, 10, 5}, {POWER, 10, 10}});
            return true;
        default: return false;
    }
}

namespace {

// A stored good that would pay for being bought, or sell a negative count,
// is sold out instead.
MerchantItemsInMap checkedStoredOffer(MerchantItemsInMap stored, int level, int tag) {
    // The parameter is a copy, so the corrections below do not reach the offer held by the model,
    // and a bad good is logged again each time it is asked for.
    for (MerchantSellableItem& good : stored.items) {
        if (good.price >= 0 && good.limit >= 0) continue;
        // Logged before the fields are cleared, so the message shows the values as stored.
        engine::log("Merchant offer of level %d, tag %d: good %d with price %d and count %d sold out", level, tag,
                    good.item, good.price, good.limit);
        // Both fields are cleared even if only one was negative: price -5 with count 3 becomes
        // price 0 with count 0. The good stays in its slot, so the other two keep their positions.
        good.price = 0;
        good.limit = 0;
    }
    return stored;
}

}  // namespace

MerchantItemsInMap defaultOffer() { return offer({{PIERCING, 100, 2}, {HEART, 50, 5}, {SWORD, 70, 5}}); }

MerchantItemsInMap lateCampaignOffer() { return offer({{PIERCING, 100, 1}, {HEART, 50, 5}, {SWORD, 70, 5}}); }

MerchantItemsInMap robotQuestDefaultOffer() { return offer({{HEART, 10, 2}, {SWORD, 10, 5}, {BOMBS, 10, 5}}); }

MerchantItemsInMap getMerchantItemsForLevel(const GameModel* model, int linkTag) {
    if (!model) {
        engine::log("Merchant offer asked without a match; the default offer is sold");
        return defaultOffer();
    }
    const int level = model->getSinglePlayerLevel();
    const int quest = model->getQuest();
    MerchantItemsInMap result;
    // Tested before the robot quest, so a robot quest level above 300 also takes the stored offer.
    // Level 300 itself still belongs to the tables unless the quest is the medieval one.
    if (quest == QUEST_MEDIEVAL || level > 300) {
        if (const MerchantItemsInMap* stored = model->getMerchantItemsFromMapLoader(linkTag))
            return checkedStoredOffer(*stored, level, linkTag);
        // Reached when the model has no offer for this tag. The return after the assertion still
        // gives the merchant something to sell when execution continues.
        ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
        return defaultOffer();
    }
    if (quest == QUEST_ROBOT) {
        if (robotQuestTableOffer(level, linkTag, result)) return result;
        ENGINE_ASSERT(false, kNoOfferOfItsOwn);
        return robotQuestDefaultOffer();
    }
    // The table comes before the late default, so levels 247 or 300 keep their own rows. Level 223
    // has no row and silently gets the late offer; level 163 has none either, but is below 222, so
    // it asserts and gets the general default.
    if (campaignTableOffer(level, linkTag, result)) return result;
    if (level >= 222) return lateCampaignOffer();
    ENGINE_ASSERT(false, kNoOfferOfItsOwn);
    return defaultOffer();
}

}  // namespace MerchantOffers
