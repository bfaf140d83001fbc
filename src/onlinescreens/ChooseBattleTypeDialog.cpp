/*
 * Builds the three battle-type buttons, adapts them to the player's progress and turns a press
 * into the next screen. The init step creates the buttons from kButtons first, because the rank,
 * guide and lock rules then work on the stored pointers. Those rules read the profile once, so a
 * change of rank shows only when the menu is built again. The press handler passes the multiplay
 * type and the connection on to the search, and only the connection to the room browser.
 */
#include "onlinescreens/ChooseBattleTypeDialog.h"

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "commonscreens/LogInDialog.h"
#include "onlinescreens/BattleTypeIcon.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "onlinescreens/OnlineScreens.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "publisher/OmbraJniCall.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// The id comes back in vortButtonPressed_OverrideThis, the title is a localization key and the
// icon is a battle type for addBattleTypeIconToNode.
struct BattleButton {
    int id;
    const char* title;
    int icon;
};

// The order matters: it sets the columns from left to right, and init_OverrideThis reads
// mButtons[0], [1] and [2] as classic, team and battle hall.
const BattleButton kButtons[3] = {
    {ChooseBattleTypeDialog::BUTTON_CLASSIC, "classic", 0},
    {ChooseBattleTypeDialog::BUTTON_TEAM, "teambattletopic", 2},
    {ChooseBattleTypeDialog::BUTTON_BATTLE_HALL, "battlehall", BATTLE_TYPE_ICON_BATTLE_HALL},
};

// Languages other than English and traditional Chinese get the cn picture.
const char* battleHallBadge(int language) {
    if (language == LANGUAGE_ENGLISH) return "ombraui/battlehall_en.png";
    if (language == LANGUAGE_CHINESE_TRADITIONAL) return "ombraui/battlehall_tw.png";
    return "ombraui/battlehall_cn.png";
}

}  // namespace

ChooseBattleTypeDialog::ChooseBattleTypeDialog(int multiplayType, VortPhotonImpl* connection)
    : mMultiplayType(multiplayType), mConnection(OnlineScreens::connectionOrDefault(connection)) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

// Finds only the three battle-type buttons, and only after init_OverrideThis has run; the close
// button is not kept in mButtons, so BUTTON_CLOSE gives null.
VortButton* ChooseBattleTypeDialog::getButton(int id) const {
    for (VortButton* b : mButtons)
        if (b && b->getIdentifier() == id) return b;
    return nullptr;
}

void ChooseBattleTypeDialog::addLockToButton(VortButton* button, const Size& lockSize) {
    if (!button) return;
    button->setEnabled(false);
    button->setColorForSprites(OnlineScreens::STANDARD_GREY);
    // The high z of 10000 keeps the lock above the title and icon at the front of the look, and
    // above the battle hall's badge at 1000 when a button carries both.
    engine::Sprite* lock = VUU::addSprite(button->getBgNode(), "ui/lock.png", Vec2(0.5f, 0.45f), LAYOUT_CENTER,
                                          lockSize, 10000);
    if (!lock) return;
    lock->setName("lock");
    // The shadow is a child of the lock, so its size of 4 is measured against the lock, and z -1
    // puts it behind its parent.
    if (engine::Sprite* shadow =
            VUU::addSprite(lock, "ui/lock_hohde.png", LAYOUT_CENTER, Vec2(0.52f, 0.5f), Size(4.f, 4.f), -1))
        shadow->setOpacity(200);
}

void ChooseBattleTypeDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Node* panel = VUU::addNode(layer, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.8f), 0);
    engine::Sprite* picture = VUU::addSpriteStreched(panel, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                     LAYOUT_FULL_SIZE, 0);
    VUU::addLabel(panel, Localization::getStr("choosebattletype"), Vec2(0.5f, 0.93f), Vec2(0.5f, 1.f),
                  FONTSIZE::SIZE_6, 10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // The close button hangs on the corner of the background picture; if that picture could not be
    // created it falls back to the panel, so the menu can still be closed.
    if (VortButton* close = VUU::addVortButton(picture ? static_cast<engine::Node*>(picture) : panel,
                                               "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(1.f, 0.f),
                                               Vec2(0.8f, 0.2f), Size(0.14f, 0.14f), 100))
        close->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);

    for (int i = 0; i < 3; ++i) {
        // The columns are centred at 0.2, 0.5 and 0.8 of the panel: for i = 2 the sum is 0.5 + 0.3
        // * 1 = 0.8. A width of 0.28 leaves a gap of 0.02 between neighbours.
        VortButton* button = VUU::addVortButton(panel, "ui/button_EmptyShop_bigger.png", nullptr, this, kButtons[i].id,
                                                Vec2(0.5f + 0.3f * static_cast<float>(i - 1), 0.45f), LAYOUT_CENTER,
                                                Size(0.28f, 0.9f), 1001);
        mButtons[i] = button;
        if (!button) continue;
        engine::Node* look = button->getBgNode();
        VUU::addLabel(look, Localization::getStr(kButtons[i].title), Vec2(0.5f, 0.2f), LAYOUT_CENTER, Size(0.8f, 0.2f),
                      10);
        addBattleTypeIconToNode(kButtons[i].icon, look, false);
    }

    PlayerData* profile = PlayerData::getInstance();
    // Despite its name, getCurrentRank gives a score here, which getRankForScore turns into the
    // rank that is compared with 3.
    const int rank = RANKS::getRankForScore(profile->getCurrentRank());
    VortButton* classic = mButtons[0];
    VortButton* team = mButtons[1];
    VortButton* hall = mButtons[2];
    if (rank <= 3) {
        if (hall) {
            hall->setEnabled(false);
            hall->setColorForSprites(engine::Color3B(127, 127, 127));
            mBadge = VUU::addSprite(hall->getBgNode(), battleHallBadge(Localization::getLanguage()), Vec2(0.7f, 0.88f),
                                    LAYOUT_CENTER, Size(0.5f, 0.5f), 1000);
        }
    } else if (!profile->getOmbra5LevelGuide()) {
        mGuideArrow = VUU::addSprite(layer, "ui/tutoarrow.png", Vec2(0.78f, 0.5f), LAYOUT_CENTER, Size(0.15f, 0.15f), 100);
        if (mGuideArrow) {
            // The arrow travels a quarter of its drawn height, so the content size has to be
            // multiplied by the scale. Both moves use the same distance with opposite signs;
            // otherwise the endless repeat would let the arrow drift away.
            const float drop = mGuideArrow->getContentSize().height * mGuideArrow->getScaleY() / 4.f;
            auto* down = engine::EaseInOut::create(engine::MoveBy::create(0.55f, Vec2(0.f, -drop)), 2.f);
            auto* up = engine::EaseInOut::create(engine::MoveBy::create(0.55f, Vec2(0.f, drop)), 2.f);
            mGuideArrow->runAction(engine::RepeatForever::create(engine::Sequence::create({down, up})));
        }
    }
    // This check is independent of the rank: with 0 or 1 rounds played, team and hall are locked
    // whatever the branches above did.
    if (profile->getProperty(PD::ONLINE_ROUNDS_PLAYED) <= 1) {
        addLockToButton(team, Size(0.45f, 0.35f));
        addLockToButton(hall, Size(0.45f, 0.35f));
        if (classic) VU::throbbingAnim(classic, 1.f, 1.02f, 1.f);
    } else if (profile->getCurrentRank() <= 49) {
        // The 49 is compared with the raw score, not with the rank computed above. These players
        // have no locks from the round count, only the hint towards classic.
        if (classic) VU::throbbingAnim(classic, 1.f, 1.02f, 1.f);
    }
    if (classic) setActiveMogaButton(classic, false);
}

void ChooseBattleTypeDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
        return;
    }
    if (id == BUTTON_CLASSIC || id == BUTTON_TEAM) {
        const int battleType = id == BUTTON_CLASSIC ? 0 : 2;
        // The menu offers team battles as type 2 only; type 3 is not reachable from here.
        auto* search = new SearchingQuickGameDialogPhoton(mMultiplayType, battleType, mConnection);
        // Replacing puts the search in this menu's place under the parent, while without a parent
        // it opens on top of the menu. The code after this uses only the id and no member, so it
        // does not depend on the menu outliving the swap.
        if (VortScreenBase* parent = getParentScreen()) parent->replaceChildScreen(search);
        else addChildScreen(search);
        OmbraJniCall::GetInstance()->TD_OnEvent(id == BUTTON_CLASSIC ? "选择个人赛" : "选择2VS2团战");
        return;
    }
    if (id != BUTTON_BATTLE_HALL) return;
    // Without a network the handler stops here, so the guide flag stays unset and the arrow keeps
    // pointing at the hall.
    if (!OnlineScreens::isNetworkAvailable()) {
        addChildScreen(new LogInDialog(LogInDialog::KIND_NO_NETWORK));
        return;
    }
    addChildScreen(new FriendsScreenPhoton(mConnection));
    OmbraJniCall::GetInstance()->TD_OnEvent("选择大厅玩法接口");
    PlayerData* profile = PlayerData::getInstance();
    // The limit of 4 matches the rank check in init_OverrideThis, so the flag is set only for
    // players who could be shown the arrow. The arrow is hidden rather than removed, which keeps
    // the pointer behind getGuideArrow usable.
    if (RANKS::getRankForScore(profile->getCurrentRank()) >= 4 && !profile->getOmbra5LevelGuide()) {
        profile->setOmbra5LevelGuide(true);
        if (mGuideArrow) mGuideArrow->setVisible(false);
    }
}
