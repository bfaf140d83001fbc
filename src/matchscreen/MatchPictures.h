// The pictures a match shows only once something happens in it: an item
// uncovered, a bomb of any skin dropped, a special item picked up, a
// character dying (grave, skull, the ghost dialog), a shield or a curse.
// The match screen loads them (or makes their placeholders) while it sets a
// match up, so no frame of the running match pays for a picture made on
// first use.
#pragma once

#include <string>
#include <vector>

namespace MatchPictures {

std::vector<std::string> shownLater();
// Puts each of them into the texture cache; cheap when they are there.
void preload();

}  // namespace MatchPictures
