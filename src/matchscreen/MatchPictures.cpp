#include "matchscreen/MatchPictures.h"

#include "engine/TextureCache.h"
#include "match/GameDefinitions.h"
#include "matchscreen/GameUI.h"
#include "wardrobe/Catalogue.h"

namespace MatchPictures {

std::vector<std::string> shownLater() {
    std::vector<std::string> names;
    // Items on the board; the event item's picture is a download and stays
    // out.
    for (int item = 1; item < ITEM_EVENT; ++item) {
        const std::string picture = getSpriteForTileItem(item);
        if (!picture.empty()) names.push_back(picture);
    }
    for (int item = ITEM_SPECIAL_TNT; item <= ITEM_SPECIAL_FLYINGTNT; ++item)
        if (const char* picture = GameUI::pictureForSpecialItem(item)) names.push_back(picture);
    for (int bomb = 0; bomb < BOMBS::getAmountOfBombs(); ++bomb) names.push_back("levels/" + BOMBS::getBombSprite(bomb));
    for (const char* picture : {"levels/wing_back.png", "levels/grave.png", "levels/skull.png", "levels/shield.png",
                                "misc/hohteli.png", "misc/shadow_square.png", "bg/popup_kallo_vaalea.png",
                                "ui/bomb_button2_empty.png"})
        names.push_back(picture);
    return names;
}

void preload() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& name : shownLater()) cache->addImage(name);
}

}  // namespace MatchPictures
