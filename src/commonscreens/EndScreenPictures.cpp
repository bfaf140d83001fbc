#include "commonscreens/EndScreenPictures.h"

#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace EndScreenPictures {

const std::vector<std::string>& lobbyPictures() {
    // The largest first: the backgrounds are the costliest to read.
    static const std::vector<std::string> pictures = {
        "bg/bg_gameover.png", "bg/spotlight0.png", "bg/bg_gameover1.png", "misc/pixel_black.png",
        "ui/speechbubble_shadow1.png", "ui/speech_bubble_small.png", "ui/button_x.png", "common/graybackground.png",
        "ui/coin.png", "ui/trophy.png", "ui/wlan_great.png", "ui/rank_up.png", "ui/rank_down.png", "ui/lock.png",
        "misc/shadow.png", "ui/flagfilter.png", "tiles/ui/lattiasininen.png", "ui/classicbattle.png",
        "ui/teambattle.png", "common/slot.png", "common/slottap.png", "ui/blank_button1_iap.png",
        "ombraui/dialogue.png", "ui/button_EmptyShop.png", "levels/items/bombamount.png",
        "levels/items/bombpower.png", "levels/items/speedup.png", "ombraui/gameWin1.png", "ombraui/gameLose1.png",
        "ombraui/levelUp.png"};
    return pictures;
}

bool readNext(size_t* next) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const std::vector<std::string>& pictures = lobbyPictures();
    if (!cache->isDrawing() || *next >= pictures.size()) return false;
    // Loaded before anything was drawn (the match's opening lobby), a picture
    // is in the cache with its pixels still unread.
    if (engine::Texture2D* texture = cache->addImage(pictures[(*next)++])) texture->getImage();
    return *next < pictures.size();
}

}  // namespace EndScreenPictures
