// The pictures a match shows only once something happens in it: an item
// uncovered, a bomb dropped (the skins of the match's characters and the
// special bombs), a special item picked up, a character dying (grave, skull,
// the ghost dialog), a shield or a curse. The match screen loads them (or
// makes their placeholders) while it sets a match up, so no frame of the
// running match pays for a picture made on first use.
#pragma once

#include <string>
#include <vector>

class GameModel;

namespace MatchPictures {

std::vector<std::string> shownLater(const std::vector<int>& bombSkins);
// Puts each of them into the texture cache, for the characters of `model`;
// cheap when they are there.
void preload(const GameModel& model);

}  // namespace MatchPictures
