// The regions of online play and the region the connection goes to.
//
// By default the connection measures the ping of every region and connects
// to the best one; a region the player chooses (ChooseRegionDialog) is stored
// under "tmp_region", becomes the connection's preselected region and is
// restored at the next start. The menus read the text of their region button
// here, and set up the region handling when the mode menu is built and on the
// main menu's first frame.
#pragma once

#include <string>

class VortPhotonImpl;

// Index 0 is "none"; 1 to 4 the regions.
inline constexpr int REGION_COUNT = 4;
extern const char* const REGION_NAMES[REGION_COUNT + 1];
// The localisation keys of the regions' names.
extern const char* const REGIONS_IN_UI[REGION_COUNT + 1];

// 1 to 4 for a known code, else 0.
int getRegionIndex(const std::string& code);
bool isValidRegion(const std::string& code);
// The localised name of a known code, else an empty text.
std::string getUINameForRegion(const std::string& code);

namespace Regions {

inline constexpr const char* REGION_SAVENAME = "tmp_region";

// The stored choice, or an empty text when it is shorter than 2 characters.
std::string getCurrentlyPreselectedRegionOrEmpty();
// Stores a non-empty code, makes it the connection's preselected region and
// disconnects the connection (the process-wide one when null), so that the
// next connection goes there.
void setPreselectedRegion(const std::string& code, VortPhotonImpl* connection = nullptr);
// A stored region becomes the connection's preselected region; without one,
// good completed pings choose the best region, and pings that never completed
// start a ping round.
void initRegionHandling(VortPhotonImpl* connection = nullptr);
// The region button's text: the localised name of the preselected (or else
// the connected) region, its first blank a line break when twoLines is set;
// "中国" in the China edition; two blanks when there is none.
std::string getCurrentRegionStringForUI(bool twoLines, VortPhotonImpl* connection = nullptr);
// The name with its first blank turned into a line break.
std::string twoLineName(std::string name);

}  // namespace Regions
