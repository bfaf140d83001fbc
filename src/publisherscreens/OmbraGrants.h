// How the edition's reward screens pay: each grant goes through the profile
// or the campaign store (which upload the new amounts themselves) and is
// logged once to the game server (a reward log) and, for coins and gold
// bars, to the data platform (an item event of log type 1, obtained).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ombragrants {

// Coins: the reward log ("金币", amount, 0, rewardReason) and the item event
// (1, 1, amount, itemReason); with a rain key, the coin rain and its toast.
void coins(int amount, const std::string& rewardReason, const std::string& itemReason,
           const std::string& rainKey = std::string());
// Gold bars: ("金条", amount, 0, rewardReason) and (1, 2, amount, itemReason);
// with a rain key, the coin rain and its toast.
void goldBars(int amount, const std::string& rewardReason, const std::string& itemReason,
              const std::string& rainKey = std::string());
// Adds gems of the colour at level index 0 and answers the new count (the
// store uploads it).
int gems(int colour, int amount);
// The gem's log text: "%d级红宝石", "%d级绿宝石" or "%d级蓝宝石" (colour 0, 1,
// 2) with "%d" as the given digit.
std::string gemLogText(int colour, int digit);
// The costume upload text of (item type, id) pairs: [{"type":T,"id":I},...].
std::string itemList(const std::vector<std::pair<int, int>>& items);
// An analytics event through the publisher bridge.
void event(const std::string& text);
// Whether the device has a network (the games-service bridge's answer).
bool online();

}  // namespace ombragrants
