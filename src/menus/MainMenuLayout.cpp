// The plain main menu's layout (positions, anchors and boxes are fractions
// of the content layer, the window).
#include <array>
#include <string>

#include "commonscreens/DrawingHelpers.h"
#include "commonscreens/EffectPool.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuState.h"
#include "online/VoteDialogStatic.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/GameTheme.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;
using namespace GameTheme;
using namespace mainmenu;

namespace {

// The offer button's look of each pack.
struct OfferLook {
    int pack;
    const char* bomb;  // null: the running president heads
    const char* textKey;
};

// Looked up by pack, so the order of rows does not matter; what is offered first is decided by
// themePackOfferOrder. Each pack in that list needs a row here. One without a row would still be
// chosen while locked, buildThemePackOffer would then build no button, and the packs after it
// would never get their turn.
const OfferLook kOfferLooks[] = {
    {THEME_HALLOWEEN, "levels/hw_pumpkin_bomb.png", "halloweenpack"},
    {THEME_ARMY, "levels/ar_bomb_keltanen.png", "armypack"},
    {THEME_XMAS, "levels/cp_bomb12.png", "xmaspack"},
    {THEME_SNOWMAN, "levels/sp_bomb.png", "snowmanpack"},
    {THEME_ORC, "levels/orc_bomb.png", "orcpack"},
    {THEME_CAMPAIGN, "levels/cmp_bomb.png", "campaignpack"},
    {THEME_SPORTS, "levels/nfl_bomb1.png", "sportspack"},
    {THEME_HORROR, "levels/horror_bomb.png", "horrorpack"},
    {THEME_ROBOT, "levels/robot_bomb.png", "robotpack"},
    {THEME_PRESIDENT, nullptr, "presidentpacklong"},
    {THEME_MEDIEVAL, "levels/medieval_bomb.png", "medievalpack"},
    {THEME_XMAS2016, "levels/xm_bomb1.png", "xmas2016pack"},
    {THEME_VALENTINE, "levels/VD_Rose_bomb.png", "vdpack"},
};

// Linear search by pack number. Null is a normal result: NO_PACK_TO_OFFER has no row, and
// buildThemePackOffer takes null to mean that no button is built.
const OfferLook* offerLookOf(int pack) {
    for (const OfferLook& look : kOfferLooks)
        if (look.pack == pack) return &look;
    return nullptr;
}

// Shared z-order of the exit button and the left column, above the play buttons at 10 and the
// badge and name plate at 20 to 22.
constexpr int kZButtons = 50;

// Stretches an invisible button over the bounding box of `target`, a sibling.
void coverWith(VortButton* button, engine::Node* target) {
    // Either node may be null because the callers pass on what the VUU builders returned; the
    // button is then left as it was.
    if (!button || !target) return;
    const engine::Rect box = target->getBoundingBox();
    const Size cs = button->getContentSize();
    // The two axes scale separately, so the picture's proportions are given up to match the box: a
    // 100 x 100 button over a 260 x 50 box gets scales 2.6 and 0.5. The test avoids dividing by a
    // zero size.
    if (cs.width > 0.f && cs.height > 0.f) button->setScale(box.size.width / cs.width, box.size.height / cs.height);
    // Sets the position to the middle of the box, which only lines up for a button anchored at its
    // centre, as both callers create theirs. The box is read once, so the target must already
    // stand in its final place.
    button->setPosition(Vec2(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f));
    button->setOpacityForSprites(0);
}

}  // namespace

// Priority list of the offers: the first entry the player has not unlocked wins. The length 12 is
// part of the return type, so adding a pack means changing it here and in the declaration. A
// larger length without a new entry would leave a trailing 0 that is treated as a pack number.
const std::array<int, 12>& MainMenu::themePackOfferOrder() {
    static const std::array<int, 12> order = {THEME_VALENTINE, THEME_XMAS2016, THEME_MEDIEVAL, THEME_ROBOT,
                                              THEME_HORROR,    THEME_HALLOWEEN, THEME_SPORTS,  THEME_ARMY,
                                              THEME_CAMPAIGN,  THEME_XMAS,      THEME_SNOWMAN, THEME_ORC};
    return order;
}

// Walks the priority list and returns the first locked pack. With THEME_VALENTINE and
// THEME_XMAS2016 unlocked the answer is THEME_MEDIEVAL, whatever the state of the later ones.
// NO_PACK_TO_OFFER comes back once the whole list is unlocked.
int MainMenu::chooseOfferedThemePack() {
    PlayerData* profile = PlayerData::getInstance();
    for (int pack : themePackOfferOrder())
        if (!profile->isThemePackUnlocked(pack)) return pack;
    return NO_PACK_TO_OFFER;
}

// Builds the menu from back to front and then decides which dialog, if any, opens over it.
// buildRankAndName must run before buildThemePackOffer, which reads rankBadge and rankName from
// mState to find its place.
void MainMenu::init_OverrideThis() {
    URLHelper::setTargetFPS(-1);
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    engine::Node* layer = getContentLayer();
    buildBackground(layer);
    buildPlayButtons(layer);
    buildLeftColumn(layer);
    buildRankAndName(layer);
    if (!mState->startText.empty()) addChildScreen(new ErrorDialog(mState->startText, "", ""));
    buildThemePackOffer(layer);
    buildShopButton(layer);

    // The flag belongs to the process, not to this menu object, and is set before the factory is
    // asked. A refusal therefore uses up the chance too, and later menus of the same run skip the
    // question.
    if (!gDailyPromptShown) {
        gDailyPromptShown = true;
        if (Factory::shouldCreateDailySpinnerDialog()) openChild(Factory::createClaimDailyDialog());
    }
    VoteDialogStatic::resetVotes();
    // An error dialog or daily prompt opened above takes precedence. In that case the stored rank
    // flag is not touched, so the upgrade screen waits for a later menu that opens without a
    // dialog.
    if (!getChildScreen()) {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        if (store->getBoolForKey("tmp_rankwasupgraded", false)) {
            // Cleared and flushed before the screen opens, so one upgrade is shown once, even if
            // the game ends while the screen is up.
            store->setBoolForKey("tmp_rankwasupgraded", false);
            store->flush();
            openChild(Factory::createRankUpgradeScreen());
        } else {
            // Only counts as one question toward the rate prompt's test.
            Factory::shouldShowRateUsDialog();
        }
    }
}

// Picks a picture and its extras by theme. Themes without a case leave picture null and get the
// plain background, filled in without the no-stretch variant. The hero and the logo are added for
// every theme.
void MainMenu::buildBackground(engine::Node* layer) {
    const char* picture = nullptr;
    bool snow = false;
    bool glow = false;
    switch (GAME_THEME) {
        case THEME_HALLOWEEN:
        case THEME_HORROR: picture = "bg/halloweentausta1.jpg"; break;
        case THEME_XMAS:
            picture = "bg/xmas_simple.jpg";
            snow = true;
            break;
        case THEME_CAMPAIGN:
        case THEME_SPORTS: picture = "singleplay/bg_alkuruutu.jpg"; break;
        case THEME_ROBOT: picture = "bg/bg_robot.png"; break;
        case THEME_MEDIEVAL: picture = "bg/bg_medieval.png"; break;
        case THEME_XMAS2016:
            picture = "bg/bg_revontulet.jpg";
            snow = glow = true;
            break;
        default: break;
    }
    if (picture) {
        // The glow is added to the background sprite itself, so it needs that sprite to exist and
        // covers exactly the same area.
        engine::Sprite* background = VUU::addSprite_FillParent_DontStretch(layer, picture, -1);
        if (background && glow) showNorthernLightsEffect(background);
    } else {
        // The orc theme hangs the picture on the screen itself instead of the content layer; the
        // other themes without a picture of their own use the layer.
        VUU::addSprite_FillParent(GAME_THEME == THEME_ORC ? static_cast<engine::Node*>(this) : layer,
                                  "bg/bg_test.png", -1);
    }
    if (snow) {
        if (engine::ParticleSystem* flakes = EffectPool::getInstance()->initSnowEffect()) {
            const Size win = engine::Director::getInstance()->getWinSize();
            flakes->setPosition(Vec2(win.width * 0.5f, win.height));
            layer->addChild(flakes, 1);
            // Runs the effect 100 steps of 0.1 s, ten seconds in all, before the first frame.
            // Without this the menu would open on an empty sky with flakes only starting at the
            // top edge.
            for (int i = 0; i < 100; ++i) flakes->update(0.1f);
        }
    }

    engine::Sprite* hero =
        VUU::addSprite(layer, "ui/menu_hahmofix.png", Vec2(1.f, 0.4f), Vec2(1.f, 0.5f), Size(0.55f, 1.f), -1);
    if (hero) {
        // Closes a gap below the figure. The box is in layer coordinates, where 0 is the lower
        // edge: a bottom of 30 moves the sprite down by 30, while a bottom at or below 0 is left
        // alone.
        const float bottom = hero->getBoundingBox().getMinY();
        if (bottom > 0.f) hero->setPositionY(hero->getPositionY() - bottom);
    }
    if (engine::Sprite* logo =
            VUU::addSprite(layer, "ui/logo_ver1.png", Vec2(0.85f, 0.1f), Vec2(1.f, 0.f), Size(0.24f, 1.1f), 2))
        logo->setRotation(-10.f);
}

// Lays the glow picture over the background, fully transparent at first, and keeps it in
// mState->glow. That pointer stays null for the other themes and when the picture fails to load,
// so users of it must check.
void MainMenu::showNorthernLightsEffect(engine::Sprite* background) {
    if (!background) return;
    engine::Sprite* glow = VUU::addSprite_FillParent(background, "bg/bg_revontulet_glow.jpg", 1);
    if (!glow) return;
    glow->setOpacity(0);
    mState->glow = glow;
}

// Stacks three tilted buttons: multiplayer on top, single player under it, customise at the
// bottom. Each is placed against the one above, so they must be created in that order. If
// multiplayer is missing the method stops there, with only the exit button built.
void MainMenu::buildPlayButtons(engine::Node* layer) {
    VortButton* exit = keep(BUTTON_EXIT, VUU::addVortButton(layer, "ui/button_x.png", nullptr, this, BUTTON_EXIT,
                                                            Vec2(0.02f, 0.02f), Vec2(0.f, 0.f), Size(0.07f, 1.f),
                                                            kZButtons, true));
    if (exit) exit->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);

    VortButton* multi = keep(BUTTON_MULTIPLAYER,
                             VUU::addTextButton(layer, Localization::getStr("multiplay"), Vec2(0.33f, 0.66f),
                                                LAYOUT_CENTER, Size(0.42f, 0.242f), 10, this, BUTTON_MULTIPLAYER));
    if (!multi) return;
    multi->setRotation(-11.f);
    setActiveMogaButton(multi, false);
    VortButton* single = keep(BUTTON_SINGLEPLAYER,
                              VUU::addTextButton(layer, Localization::getStr("singleplay"), Vec2(0.33f, 0.66f),
                                                 LAYOUT_CENTER, Size(0.42f, 0.242f), 10, this, BUTTON_SINGLEPLAYER));
    if (single) {
        single->setRotation(-10.f);
        // The French caption is reduced to 85% of its fitted size on both axes, which keeps the
        // letters' proportions.
        if (Localization::getLanguage() == LANGUAGE_FRENCH)
            if (engine::Label* label = single->getLabelFromBGnode())
                label->setScale(label->getScaleX() * 0.85f, label->getScaleY() * 0.85f);
        // Single player is created at the same spot as multiplayer and then hung below it: the
        // point at 95% of its height meets the lower edge of multiplayer, a slight overlap. The
        // sibling layout also changes x, so the saved x is put back to keep the column aligned.
        const float x = single->getPositionX();
        VUU::relayoutSibling(multi, single, VortLayoutSibling(Vec2(0.5f, 0.f), Vec2(0.5f, 0.95f)));
        single->setPositionX(x);
    }

    VortButton* friends = keep(BUTTON_FRIENDS, VUU::addVortButton(layer, "ui/Friends_button.png", nullptr, this,
                                                                  BUTTON_FRIENDS, Vec2(0.95f, 0.7f), LAYOUT_CENTER,
                                                                  Size(0.15f, 0.15f), 10));
    (void)friends;
    VortButton* customise = keep(BUTTON_CUSTOMIZE, VUU::addVortButton(layer, "ui/customize_grn_notext.png", nullptr,
                                                                      this, BUTTON_CUSTOMIZE, Vec2(0.33f, 0.3f),
                                                                      LAYOUT_CENTER, Size(0.275f, 0.198f), 10));
    // Without the single player button there is nothing to hang this one from, so it stays at its
    // own position with neither hat, caption nor tilt.
    if (!customise || !single) return;
    // The picture carries no text, so the hat and the translated caption are added to the button's
    // background node and move with it.
    if (engine::Node* look = customise->getBgNode()) {
        if (engine::Sprite* hat = VUU::addSprite(look, "characters/hats_new/" + HATS::getHatSprite(2, 1, false),
                                                 Vec2(1.f, 0.9f), LAYOUT_CENTER, Size(1.f, 1.4f), 2))
            hat->setRotation(25.f);
        VUU::addLabel(look, Localization::getStr("customize"), Vec2(0.45f, 0.5f), LAYOUT_CENTER, Size(0.8f, 0.6f), 3);
    }
    customise->setRotation(-8.f);
    // Same step as for single player, but the anchor of 1.02 lies just above the button's top and
    // leaves a gap of 2% of its height instead of an overlap.
    const float x = customise->getPositionX();
    VUU::relayoutSibling(single, customise, VortLayoutSibling(Vec2(0.5f, 0.f), Vec2(0.5f, 1.02f)));
    customise->setPositionX(x);
}

// Builds the buttons along the left edge from a table. They share x, size and z-order; only the
// id, picture and height differ. The first hangs down from y 0.74 by its top edge, the others are
// centred on their y.
void MainMenu::buildLeftColumn(engine::Node* layer) {
    const struct {
        int id;
        const char* picture;
        float y;
        float anchorY;
    } column[] = {{BUTTON_SOCIAL_PAGE, "ui/blank_button_nelio.png", 0.74f, 1.f},
                  {BUTTON_LEADERBOARDS, "ui/button_leaderboards.png", 0.47f, 0.5f},
                  {BUTTON_ACHIEVEMENTS, "ui/button_achievements.png", 0.33f, 0.5f},
                  {BUTTON_SETTINGS, "ui/options_button1.png", 0.19f, 0.5f}};
    for (const auto& c : column) {
        VortButton* b = keep(c.id, VUU::addVortButton(layer, c.picture, nullptr, this, c.id, Vec2(0.02f, c.y),
                                                      Vec2(0.f, c.anchorY), Size(0.07f, 1.f), kZButtons));
        if (!b) continue;
        b->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);
        // This button uses a blank picture, so its icon has to be added on top; the other pictures
        // in the table are used as they are.
        if (c.id == BUTTON_SOCIAL_PAGE) b->addButtonIconToCenter("ui/fb_logo.png", Size(0.7f, 0.7f), LAYOUT_CENTER, 1);
    }
}

// Builds the badge, the name plate and the flag button as a chain of siblings, each placed against
// an earlier one. Without a badge the method ends at once, so the plate, statistics and flag
// buttons are missing and mState->flagButton stays null.
void MainMenu::buildRankAndName(engine::Node* layer) {
    PlayerData* profile = PlayerData::getInstance();
    // getCurrentRank gives a score here, not a rank number; it has to pass through getRankForScore
    // before the icon and name can be looked up.
    const int rank = RANKS::getRankForScore(profile->getCurrentRank());
    engine::Sprite* badge =
        VUU::addSprite(layer, RANKS::getRankIconForRank(rank), Vec2(0.97f, 1.01f), Vec2(1.f, 1.f), Size(0.12f, 1.f), 20);
    if (!badge) return;
    mState->rankBadge = badge;
    mState->rankName =
        VUU::addLabel(badge, RANKS::getRankNameForRank(rank), Vec2(0.5f, 0.02f), Vec2(0.5f, 1.f), Size(1.3f, 0.22f), 1);
    // Outlined: it stands on the sky of the background.
    if (mState->rankName) OmbraTools::addStrokeToLabel(mState->rankName, 2.f);

    // The name plate left of the badge, with the name, the invisible button
    // over it and the pen.
    engine::Sprite* plate = VUU::addSprite(layer, "common/black.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.26f, 0.1f), 20);
    if (plate) {
        // Sets width and height separately, so the plate is exactly 26% by 10% of the layer
        // whatever the shape of its picture.
        VUU::scaleNodeNoAspect(layer, plate, 0.26f, 0.1f);
        plate->setOpacity(100);
        VUU::relayoutSibling(badge, plate, VortLayoutSibling(Vec2(-0.05f, 0.6f), Vec2(1.f, 0.5f)));
        mNameLabel = VUU::addLabel(plate, profile->getPlayerName(), Vec2(0.45f, 0.5f), LAYOUT_CENTER,
                                   FONTSIZE::SIZE_5, 2);
        // Names wider than 80% of the plate are shrunk to fit and moved to start 2% from its left
        // end, which leaves the right end to the pen. On a plate 200 wide the limit is 160;
        // shorter names keep their place near the middle.
        if (mNameLabel && VUU::getWTotal(mNameLabel) > 0.8f * VUU::getWTotal(plate)) {
            VUU::makeSureChildFitsInsideParent(mNameLabel, 0.8f, 0.9f);
            VUU::calculatePosition(plate, mNameLabel, Vec2(0.02f, 0.5f), Vec2(0.f, 0.5f), mNameLabel->getAnchorPoint(),
                                   false);
        }
        VortButton* cover = keep(BUTTON_NAME, VUU::addVortButton(layer, "ui/blank_button1.png", nullptr, this,
                                                                 BUTTON_NAME, LAYOUT_CENTER, LAYOUT_CENTER,
                                                                 Size(0.1f, 0.1f), 21));
        if (cover) {
            coverWith(cover, plate);
            cover->setMogaIndex(15);
            cover->setMogaScale(Size(0.62f, 0.62f));
        }
        // The pen sends the same id as the cover below it, so either one triggers the same action.
        // It is taken out of gamepad navigation so that the action is not offered there twice.
        VortButton* pen = VUU::addVortButton(layer, "ui/button_pen.png", nullptr, this, BUTTON_NAME, LAYOUT_CENTER,
                                             LAYOUT_CENTER, Size(0.04f, 0.08f), 22);
        if (pen) {
            VUU::relayoutSibling(plate, pen, VortLayoutSibling(Vec2(0.9f, 0.5f), Vec2(0.f, 0.f)));
            removeButtonFromMoga(pen);
        }
    }
    // Moves the badge to the layer's top right corner; the anchor of 1.05 keeps it 5% of its own
    // size away from both edges. The plate, placed earlier, does not follow. The statistics cover
    // must come after this line because it copies the badge's box.
    VUU::relayoutChildOnlyPosition(badge, VortLayout(Vec2(1.f, 1.f), Vec2(1.05f, 1.05f), Size(0.12f, 1.f)));

    VortButton* statistics = keep(BUTTON_STATISTICS, VUU::addVortButton(layer, "ui/blank_button_nelio.png", nullptr,
                                                                        this, BUTTON_STATISTICS, LAYOUT_CENTER,
                                                                        LAYOUT_CENTER, Size(0.1f, 0.1f), 21));
    if (statistics) {
        coverWith(statistics, badge);
        statistics->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
        statistics->setMogaIndex(16);
    }

    VortButton* flag = keep(BUTTON_FLAG, VUU::addVortButton(layer, "ui/button_EmptyShop.png", nullptr, this,
                                                            BUTTON_FLAG, LAYOUT_CENTER, LAYOUT_CENTER,
                                                            Size(0.065f, 0.11f), 77));
    // Stored before refreshFlagButton is called, since that method finds the button through mState
    // and would return without drawing a flag.
    mState->flagButton = flag;
    if (flag) {
        // Puts the flag to the left of the plate; the anchor of 1.1 leaves a gap of a tenth of the
        // flag button's width. The gamepad indices 14, 15 and 16 follow the row from left to
        // right: flag, name, badge.
        if (plate) VUU::relayoutSibling(plate, flag, VortLayoutSibling(Vec2(0.f, 0.5f), Vec2(1.1f, 0.5f)));
        flag->setMogaIndex(14);
        flag->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
        refreshFlagButton();
    }
}

// Redraws the active flag on the existing button and can be called repeatedly. It does nothing
// while the button has not been built.
void MainMenu::refreshFlagButton() {
    VortButton* button = mState->flagButton;
    engine::Node* look = button ? button->getBgNode() : nullptr;
    if (!look) return;
    // The old flag must go first, or each refresh would stack another sprite on the last one.
    look->removeAllChildren();
    engine::Sprite* flag = VUU::addSprite(look, FLAGS::getFlagForId(FLAGS::getActiveFlag()), LAYOUT_CENTER,
                                          LAYOUT_CENTER, Size(0.75f, 0.75f), 1);
    if (flag) FLAGS::addFlagFilterToFlag(flag);
}

// Chooses a pack, hangs its button below the rank badge and decorates it. The tilt and the throb
// come last, so the box measurements above them see the button upright and at rest.
void MainMenu::buildThemePackOffer(engine::Node* layer) {
    const int pack = chooseOfferedThemePack();
    // Stored before any early return, so the state tells which pack was chosen even when no button
    // is built.
    mState->offeredPack = pack;
    engine::log("Using theme pack: %d", pack);
    const OfferLook* look = offerLookOf(pack);
    if (!look) return;
    VortButton* offer = keep(BUTTON_THEME_PACK, VUU::addVortButton(layer, "ui/halloween_button_bg.png", nullptr, this,
                                                                   BUTTON_THEME_PACK, Vec2(0.95f, 0.75f),
                                                                   Vec2(1.f, 1.f), Size(1.f, 0.2f), 30));
    if (!offer) return;
    // The Halloween offer keeps the fixed position at the right edge given above, as does any
    // offer when there is no badge.
    if (pack != THEME_HALLOWEEN && mState->rankBadge) {
        VUU::relayoutSibling(mState->rankBadge, offer, VortLayoutSibling(Vec2(0.8f, 0.f), Vec2(0.5f, 0.9f)));
        // The rank's name under the badge stays readable above the offer.
        if (engine::Label* name = mState->rankName) {
            // The label is a child of the badge, so its lower left corner goes through world space
            // into the layer's coordinates, the ones the offer's box uses.
            const float nameBottom = layer->convertToNodeSpace(name->convertToWorldSpace(engine::Vec2())).y;
            // This is the top of the box less half its height, so the middle of the button. With a
            // box from 100 to 200 and a name bottom of 130 the value is 150, and the offer moves
            // down by 20. If the middle is already lower, nothing moves.
            const float offerTop = offer->getBoundingBox().getMaxY() - offer->getBoundingBox().size.height * 0.5f;
            if (offerTop > nameBottom) offer->setPositionY(offer->getPositionY() - (offerTop - nameBottom));
        }
    }
    offer->setOpacityForSprites(150);
    engine::Node* face = offer->getBgNode();
    if (!face) return;
    if (look->bomb) {
        engine::Sprite* bomb = VUU::addSprite(face, look->bomb, Vec2(0.53f, 1.15f), Vec2(0.5f, 1.f), Size(1.f, 0.95f), 100);
        if (bomb) {
            bomb->setFlippedX(true);
            if (engine::ParticleSystem* fuse = EffectPool::getInstance()->initFireEffect(Vec2(206.f, 250.f))) {
                fuse->setScale(5.f);
                // The pool may hand out an effect that is still attached elsewhere; it has to
                // leave that parent before it can be added to the bomb.
                if (fuse->getParent()) fuse->removeFromParent();
                bomb->addChild(fuse, 1);
            }
        }
    } else {
        addRunningPresidentIconsToNode(face, 0.3f, 0.9f, Vec2(0.53f, 0.7f), Size(0.3f, 0.35f), false);
    }
    VUU::addLabel(face, Localization::getStr(look->textKey), Vec2(0.5f, 0.02f), Vec2(0.5f, 0.f), Size(0.9f, 0.3f), 200);
    offer->setMogaIndex(19);
    offer->setRotation(10.f);
    VU::throbbingAnim(offer, 0.98f, 1.05f, 0.75f);
}

// Builds the shop button and leaves it hidden. mState->shopButton is set before the null check, so
// it is null when the button could not be created.
void MainMenu::buildShopButton(engine::Node* layer) {
    VortButton* shop = keep(BUTTON_SHOP_IAP, VUU::addVortButton(layer, "ui/offerbuttonlong.png", nullptr, this,
                                                                BUTTON_SHOP_IAP, Vec2(0.03f, 0.97f), Vec2(0.f, 1.f),
                                                                Size(0.4f, 0.19f), 1000));
    mState->shopButton = shop;
    if (!shop) return;
    if (engine::Node* look = shop->getBgNode()) {
        // The shadow is the button's own picture in half-transparent black, shifted 6 units right
        // and down and drawn behind by its z-order of -1. As a child of the background node it
        // follows the throb.
        if (engine::Sprite* shadow = engine::Sprite::create("ui/offerbuttonlong.png")) {
            shadow->setColor(engine::Color3B(0, 0, 0));
            shadow->setOpacity(140);
            shadow->setAnchorPoint(Vec2(0.f, 0.f));
            shadow->setPosition(Vec2(6.f, -6.f));
            look->addChild(shadow, -1);
        }
        VUU::addLabel(look, Localization::getStr("shop"), LAYOUT_CENTER, LAYOUT_CENTER, Size(0.6f, 0.5f), 2);
    }
    VU::throbbingAnim(shop, 0.98f, 1.02f, 0.5f);
    shop->setVisible(false);
    // Hiding alone does not take the button out of gamepad navigation, so it is removed there as
    // well; whoever shows it has to undo both.
    removeButtonFromMoga(shop);
}
