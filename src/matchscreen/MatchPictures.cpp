/*
 * Gathers the names of pictures a running match may need and loads them ahead of time. preload
 * collects the bomb skins of the model's characters, shownLater adds them to the fixed set of
 * items, special bombs and effects, and each resulting name goes into the texture cache. With no
 * characters, the fixed set is still loaded.
 */
#include "matchscreen/MatchPictures.h"

#include <algorithm>

#include "engine/Atlas.h"
#include "engine/SkeletonData.h"
#include "engine/TextureCache.h"
#include "match/GameChar.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "matchscreen/GameUI.h"
#include "wardrobe/Catalogue.h"

namespace MatchPictures {

std::vector<std::string> shownLater(const std::vector<int>& bombSkins) {
    std::vector<std::string> names;
    // Items on the board; the event item's picture is a download and stays
    // out.
    for (int item = 1; item < ITEM_EVENT; ++item) {
        // Items without a picture return an empty name and are left out.
        const std::string picture = getSpriteForTileItem(item);
        if (!picture.empty()) names.push_back(picture);
    }
    // Both ends are included, so a special item numbered between these two is picked up without a
    // change here.
    for (int item = ITEM_SPECIAL_TNT; item <= ITEM_SPECIAL_FLYINGTNT; ++item)
        if (const char* picture = GameUI::pictureForSpecialItem(item)) names.push_back(picture);
    std::vector<int> bombs = bombSkins;
    for (int special : {BOMBS::BOMB_DEFAULT, BOMBS::BOMB_TNT, BOMBS::BOMB_STUN, BOMBS::BOMB_SMOKE, BOMBS::BOMB_THROWN,
                        BOMBS::BOMB_SLOW, BOMBS::BOMB_FLYING_TNT})
        bombs.push_back(special);
    for (int bomb : bombs) {
        const std::string picture = "levels/" + BOMBS::getBombSprite(bomb);
        // Characters can share a skin, and a skin can equal one of the special bombs: two players
        // with BOMB_DEFAULT plus the entry above still give one name.
        if (std::find(names.begin(), names.end(), picture) == names.end()) names.push_back(picture);
    }
    for (const char* picture : {"levels/wing_back.png", "levels/grave.png", "levels/skull.png", "levels/shield.png",
                                "misc/hohteli.png", "misc/shadow_square.png", "bg/popup_kallo_vaalea.png",
                                "ui/bomb_button2_empty.png", "characters/ghost.png"})
        names.push_back(picture);
    return names;
}

void preload(const GameModel& model) {
    std::vector<int> skins;
    for (const ModelCharacter* record : model.getModelCharacters()) {
        // A record may have no character attached; it then adds neither a skin nor an atlas.
        if (!record || !record->mCharacter) continue;
        skins.push_back(record->mCharacter->getBombSkin());
        // A skeleton's atlas page is otherwise read on its first drawing.
        if (engine::SkeletonData* data = record->mCharacter->getSkeletonData())
            if (engine::Atlas* atlas = data->getAtlas()) atlas->getTexture();
    }
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& name : shownLater(skins)) cache->addImage(name);
}

}  // namespace MatchPictures
