// Every picture path the game's code loads, gathered from where the names
// come from: the costume catalogue (with the folders its callers put in
// front), the picture-size manifest, the skeleton atlases, the particle
// descriptions, the sprite sheets and the full picture names written in
// the game's sources.
#pragma once

#include <map>
#include <set>
#include <string>

namespace arttest {

// Picture path -> where the name was found (for messages).
std::map<std::string, std::string> picturesTheCodeLoads();

// True when the picture has a file of its name or a cooked texture.
bool hasSource(const std::string& picture);

}  // namespace arttest
