/*
 * Builds a theme pack's offer on a poster and carries out its purchase. The constructor only
 * stores its arguments; init_OverrideThis finds the pack's look, lays out the texts and then ends
 * early for packs that are owned or not sold for game currency. What it leaves in mLocked and
 * mBuyButton decides how a press is answered. A purchase closes the dialog before anything else,
 * so later screens are attached elsewhere, and the closing state is tested wherever a child screen
 * is opened or has closed.
 */
#include "menus/SeasonalStoreDialog.h"

#include <string>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/OmbraTools.h"
#include "commonscreens/RewardDialog.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "menus/GetMoreCoins.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;
using namespace GameTheme;

namespace {

// A pack without a row here gets no offer. A new pack also needs a case in unlockPack, or
// reapplying it does nothing.
const SeasonalStoreDialog::PackLook kPacks[] = {
    {THEME_HALLOWEEN, "bg/halloween_mainos_notext.png", "halloweenpack", "halloweenpackdesc"},
    {THEME_ARMY, "bg/army_mainos.png", "armypack", "armypackdesc"},
    {THEME_XMAS, "bg/joulumainos.png", "xmaspack", "xmaspackdesc"},
    {THEME_SNOWMAN, "bg/lumiukko.png", "snowmanpack", "snowmanpackdesc"},
    {THEME_ORC, "bg/orc_mainos.png", "orcpack", "orcpackdesc"},
    {THEME_CAMPAIGN, "bg/popup_campaign_pack2.png", "campaignpack", "campaignpackdesc"},
    {THEME_SPORTS, "bg/sports_mainos.png", "sportspack", "sportspackdesc"},
    {THEME_HORROR, "bg/horrorpack_mainos.png", "horrorpack", "horrorpackdesc"},
    {THEME_ROBOT, "bg/mech_mainos_notext.png", "robotpack", "robotpackdesc"},
    {THEME_PRESIDENT, "bg/president_mainos_notext.png", "presidentpack", "presidentpackdesc"},
    {THEME_MEDIEVAL, "bg/medieval_pack_mainos.png", "medievalpack", "medievalpackdesc"},
    {THEME_XMAS2016, "bg/xm_mainos.png", "xmas2016pack", "xmas2016packdesc"},
    {THEME_VALENTINE, "bg/valentinesday_pack_mainos2.png", "vdpack", "vdpackdesc"},
};

// Both are z orders on the poster or layer; the buttons lie above the texts.
constexpr int kZTexts = 10;
constexpr int kZButtons = 20;

// Capitals of the Latin and Cyrillic letters; other characters stay.
std::string toCapitals(const std::string& text) {
    // The shifts work on code points, so the UTF-8 bytes are decoded first. For example é (0xE9)
    // becomes É (0xC9) and ё (0x451) becomes Ё (0x401). The division sign 0xF7 sits among the
    // Latin letters and is left out, or it would turn into the multiplication sign 0xD7. ß (0xDF)
    // and ÿ (0xFF) lie outside the range and stay as they are.
    std::u32string cps = engine::utf8::decode(text);
    for (char32_t& c : cps) {
        if (c >= U'a' && c <= U'z') c -= 0x20;
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 0x20;
        else if (c >= 0x430 && c <= 0x44F) c -= 0x20;
        else if (c >= 0x450 && c <= 0x45F) c -= 0x50;
    }
    return engine::utf8::encode(cps);
}

// The pack's unlocks (every item with the pack's prefix and the pack's flag).
void unlockPack(int pack) {
    PlayerData* p = PlayerData::getInstance();
    switch (pack) {
        case THEME_HALLOWEEN: p->unlockHalloweenPack(); break;
        case THEME_ARMY: p->unlockArmyPack(); break;
        case THEME_XMAS: p->unlockXmasPack(); break;
        case THEME_SNOWMAN: p->unlockSnowmanPack(); break;
        case THEME_ORC: p->unlockOrcPack(); break;
        case THEME_CAMPAIGN: p->unlockCampaignPack(); break;
        case THEME_SPORTS: p->unlockSportsPack(); break;
        case THEME_HORROR: p->unlockHorrorPack(); break;
        case THEME_ROBOT: p->unlockRobotPack(); break;
        case THEME_PRESIDENT: p->unlockPresidentPack(); break;
        case THEME_MEDIEVAL: p->unlockMedievalPack(); break;
        case THEME_XMAS2016: p->unlockXmasPack2016(); break;
        case THEME_VALENTINE: p->unlockVdPack(); break;
        default: break;
    }
}

}  // namespace

const SeasonalStoreDialog::PackLook* SeasonalStoreDialog::lookOf(int pack) {
    // The result points into the static table, so callers may keep it and must not free it.
    for (const PackLook& look : kPacks)
        if (look.pack == pack) return &look;
    return nullptr;
}

SeasonalStoreDialog::SeasonalStoreDialog(Theme theme, bool reapply) : mTheme(theme), mReapply(reapply) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void SeasonalStoreDialog::init_OverrideThis() {
    PlayerData* profile = PlayerData::getInstance();
    // Read once, before the unlocks are applied again; the same answer later chooses between the
    // owned text and a buy button.
    const bool owned = profile->isThemePackUnlocked(mTheme);
    // Both conditions are needed: without the ownership test, merely opening the offer would give
    // the pack away.
    if (mReapply && owned) unlockPack(mTheme);
    DialogFrame::addDim(this);
    const PackLook* look = lookOf(mTheme);
    if (!look) {
        engine::log("SeasonalStoreDialog: pack %d has no offer", static_cast<int>(mTheme));
        // Only the dimmed background is there in this case. The poster, button and label pointers
        // stay null, so users of the getters must allow for that; the back key still closes the
        // screen.
        return;
    }
    engine::Node* layer = getContentLayer();
    mPoster = VUU::addSprite(layer, look->poster, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.86f)));
    if (!mPoster) return;
    mCloseButton = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, LAYOUT_CENTER,
                                      LAYOUT_CENTER, Size(0.08f, 1.f), kZButtons);
    if (mCloseButton) {
        VUU::relayoutSibling(mPoster, mCloseButton, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.f, 0.f)));
        mCloseButton->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
    }

    // The name in capitals on one line.
    std::string name = Localization::replaceAllReturn(Localization::getStr(look->nameKey), "\n", " ");
    // The three tests below name different themes, so at most one of them replaces this default
    // box.
    Size titleBox(0.45f, 0.14f);
    if (mTheme == THEME_HALLOWEEN) titleBox = Size(0.6f, 0.14f);
    if (mTheme == THEME_CAMPAIGN || mTheme == THEME_SPORTS || mTheme == THEME_HORROR || mTheme == THEME_PRESIDENT)
        titleBox = Size(0.5f, 0.16f);
    if ((mTheme == THEME_MEDIEVAL || mTheme == THEME_XMAS2016) && Localization::getLanguage() == LANGUAGE_RUSSIAN)
        titleBox = Size(0.55f, 0.14f);
    // Anchored at its top edge, so a taller title grows downwards from 0.96 of the poster, towards
    // the description.
    mTitle = VUU::addLabel(mPoster, toCapitals(name), Vec2(0.5f, 0.96f), Vec2(0.5f, 1.f), titleBox, kZTexts);
    if (mTitle && (mTheme == THEME_HALLOWEEN || mTheme == THEME_ARMY)) mTitle->setColor(engine::Color3B(255, 0, 0));

    Size descriptionBox(0.4f, 0.4f);
    if (mTheme == THEME_CAMPAIGN || mTheme == THEME_PRESIDENT) descriptionBox = Size(0.4f, 0.5f);
    if (mTheme == THEME_HORROR) descriptionBox = Size(0.4f, 0.45f);
    const float descriptionTop = mTheme == THEME_HALLOWEEN ? 0.83f : 0.8f;
    engine::Label* description = DialogFrame::addTextInBox(
        mPoster, Localization::getStr(look->descriptionKey),
        VortLayout(Vec2(0.5f, descriptionTop), Vec2(0.5f, 1.f), descriptionBox), kZTexts, FONTSIZE::SIZE_5,
        engine::TextHAlignment::LEFT);
    // A title that fills its box's height reaches below the description's
    // top: the description then starts under it.
    if (description && mTitle) {
        // Both boxes are measured in the poster's coordinates. With a poster 600 high and a title
        // ending at 480, the foot is 480 - 6 = 474; a description whose top is at 480 moves down
        // by 6, and one at 470 stays. The inner descriptionTop is such a coordinate, unlike the
        // fraction of the same name above.
        const float titleFoot = mTitle->getBoundingBox().getMinY() - mPoster->getContentSize().height * 0.01f;
        const float descriptionTop = description->getBoundingBox().getMaxY();
        if (descriptionTop > titleFoot) description->setPositionY(description->getPositionY() - (descriptionTop - titleFoot));
    }
    // Laid out against the description, so this has to come after the shift above to follow it.
    if (mTheme == THEME_HALLOWEEN && description) {
        engine::Label* more = DialogFrame::addTextInBox(mPoster, Localization::getStr("hallotext3"),
                                                        VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.32f, 0.18f)),
                                                        kZTexts, FONTSIZE::SIZE_3, engine::TextHAlignment::LEFT);
        if (more) VUU::relayoutSibling(description, more, VortLayoutSibling(Vec2(0.1f, 0.f), Vec2(0.f, 1.1f)));
    }

    // Set ahead of the early returns, so isLocked() answers for an owned campaign pack as well.
    // With 9 completed levels the pack is locked, with 10 it is not; other packs are never locked.
    // The value is not worked out again while the dialog is open.
    mLocked = mTheme == THEME_CAMPAIGN &&
              SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() < CAMPAIGN_PACK_LEVELS;
    if (owned) {
        mOwned = VUU::addLabel(mPoster, Localization::getStr("alreadyowned"), Vec2(0.5f, 0.18f), LAYOUT_CENTER,
                               Size(0.6f, 0.18f), kZTexts);
        if (mOwned) {
            mOwned->setColor(engine::Color3B(50, 255, 50));
            OmbraTools::addStrokeToLabel(mOwned, 2.f);  // green on the poster's light sky
        }
        // There is no buy button on this path, so the close button becomes the active one for the
        // controller.
        if (mCloseButton) setActiveMogaButton(mCloseButton, false);
        return;
    }
    // The remaining packs are shown without a buy button, and mBuyButton stays null.
    if (mTheme != THEME_SNOWMAN && mTheme != THEME_CAMPAIGN) {
        if (mCloseButton) setActiveMogaButton(mCloseButton, false);
        return;
    }

    // The default texture is shared by all code that adds text buttons. It is saved here and put
    // back before the null check on the new button, so no return leaves the changed one behind.
    const std::string texture = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/button_medium2.png");
    // Only two packs get this far, so false means the campaign pack and gold bars in all the
    // choices below.
    const bool coins = mTheme == THEME_SNOWMAN;
    mBuyButton = coins ? VUU::addTextButton(mPoster, Localization::getStr("buybig"), Vec2(0.5f, 0.08f), LAYOUT_CENTER,
                                            Size(1.f, 0.16f), kZButtons, this, BUTTON_BUY_WITH_COINS)
                       : VUU::addTextButton(mPoster, Localization::getStr("buybig"), Vec2(0.5f, 0.26f),
                                            Vec2(0.5f, 1.f), Size(1.f, 0.18f), kZButtons, this,
                                            BUTTON_BUY_WITH_GOLD_BARS);
    VUU::setDefaultButtonTexture(texture);
    if (!mBuyButton) return;
    engine::Node* buttonLook = mBuyButton->getBgNode();
    if (engine::Label* label = mBuyButton->getLabelFromBGnode()) {
        // The factor multiplies the scale the label already has. It is 0.65 for the snowman pack;
        // for the campaign pack it is 0.65 * 0.9 = 0.585 in English and 0.85 * 0.9 = 0.765 in
        // other languages.
        const float k = coins ? 0.65f : (Localization::getLanguage() == LANGUAGE_ENGLISH ? 0.65f : 0.85f) * 0.9f;
        label->setScale(label->getScaleX() * k, label->getScaleY() * k);
        // Placed again after scaling, in the upper part of the button, which leaves the lower part
        // for the price.
        VUU::calculatePosition(buttonLook, label, Vec2(0.5f, coins ? 0.6f : 0.65f), LAYOUT_CENTER,
                               label->getAnchorPoint(), false);
    }
    // These texts are written out separately from SNOWMAN_PACK_PRICE and CAMPAIGN_PACK_PRICE,
    // which buy() charges. Change them together, or the button shows one price and takes another.
    engine::Label* price = VUU::addLabel(buttonLook, coins ? "5000" : "2000", Vec2(0.45f, 0.25f), LAYOUT_CENTER,
                                         coins ? FONTSIZE::SIZE_5 : FONTSIZE::SIZE_3, 2);
    if (price && !coins) price->setScale(price->getScaleX() * 0.9f, price->getScaleY() * 0.9f);
    if (price) {
        engine::Sprite* icon = VUU::addSprite(buttonLook, coins ? "ui/coin.png" : "ui/gold.png", LAYOUT_CENTER,
                                              LAYOUT_CENTER, coins ? Size(0.3f, 0.3f) : Size(0.4f, 0.4f), 2);
        if (icon) VUU::relayoutSibling(price, icon, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.1f, 0.5f)));
    }
    VU::throbbingAnim(mBuyButton, 0.98f, 1.02f, 1.f);
    // Must follow the throbbing animation: lockButton stops the button's running actions, so in
    // the other order a locked button would throb.
    if (mLocked) lockButton(mBuyButton);
    setActiveMogaButton(mBuyButton, false);
}

// The button is not disabled, because its press must still reach buy(), which answers with the
// locked message. The lock is hung on the button's background node, or on the button itself when
// there is none.
void SeasonalStoreDialog::lockButton(VortButton* button) {
    if (!button) return;
    button->stopAllActions();
    engine::Node* look = button->getBgNode();
    engine::Sprite* lock = VUU::addSprite(look ? look : button, "ui/lock.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                          Size(0.9f, 0.9f), 1000);
    if (lock)
        VU::jiggleAnim(lock, RandomEngine::randomFloat(25.f, 35.f), -10.f, RandomEngine::randomFloat(0.7f, 0.9f));
}

void SeasonalStoreDialog::showLockedScreen() {
    openInMyPlace(new ErrorDialog(Localization::getStr("campaignpacklocked"), Localization::getStr("campaignpack"),
                                  "ui/lock.png"));
}

void SeasonalStoreDialog::openInMyPlace(VortScreenBase* screen) {
    // buy() has already called closeScreen() when it gets here, so the new screen goes to the
    // parent, which remains. Without a parent, or while this dialog is still open, it becomes a
    // child of this dialog.
    if (isClosing() && getParentScreen()) getParentScreen()->addChildScreen(screen);
    else addChildScreen(screen);
}

void SeasonalStoreDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        // These events belong to the close button alone; the back key calls closeScreen() directly
        // and sends none.
        if (mTheme == THEME_SPORTS) OmbraJniCall::GetInstance()->TD_OnEvent("玩家关闭限定礼包");
        if (mTheme == THEME_ORC) OmbraJniCall::GetInstance()->TD_OnEvent("玩家关闭超值礼包");
        closeScreen();
    } else if (id == BUTTON_BUY_WITH_COINS || id == BUTTON_BUY_WITH_GOLD_BARS) {
        buy(id);
    }
}

// Each purchase keeps one order: test the funds, take the price, report it, unlock the pack, show
// the reward. The tests return before anything is changed, so a refused purchase costs and reports
// nothing.
void SeasonalStoreDialog::buy(int id) {
    closeScreen();
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    if (mTheme == THEME_SNOWMAN) {
        PlayerData* profile = PlayerData::getInstance();
        // The exact price is enough: 4999 coins lead to the coin screen, 5000 buy the pack and
        // leave 0.
        if (profile->getCoins() < SNOWMAN_PACK_PRICE) {
            openInMyPlace(new GetMoreCoins(false));
            return;
        }
        profile->modifyCoins(-SNOWMAN_PACK_PRICE, true);
        reports->sendupLoadCostLog("金币", SNOWMAN_PACK_PRICE, 0, "雪人主题包");
        reports->sendgameevent_item(2, 1, SNOWMAN_PACK_PRICE, "雪人主题包");
        profile->unlockSnowmanPack();
        // Handed to the scene rather than added as a child here, since this dialog is already
        // closing.
        VortScene::addChildScreen_toBottomOfScreenHierarchy(
            RewardDialog::createRewardDialogWithDefaults(Localization::getStr("snowmanpack"), "levels/sp_bomb.png",
                                                         Localization::getStr("snowmanpackreceived"),
                                                         Size(0.6f, 0.6f)),
            true);
    } else if (mTheme == THEME_CAMPAIGN && id == BUTTON_BUY_WITH_GOLD_BARS) {
        // Comes before the funds test, so a player short of levels gets the locked message however
        // many gold bars there are.
        if (mLocked) {
            showLockedScreen();
            return;
        }
        // Gold bars are kept in SinglePlayerData, while coins are kept in PlayerData.
        SinglePlayerData* store = SinglePlayerData::getInstance();
        if (store->getAmountOfGoldBars() < CAMPAIGN_PACK_PRICE) {
            openInMyPlace(new GetMoreCoins(true));
            return;
        }
        store->modifyAmountOfGoldBars(-CAMPAIGN_PACK_PRICE, true);
        reports->sendupLoadCostLog("金条", CAMPAIGN_PACK_PRICE, 0, "战役主题包");
        reports->sendgameevent_item(2, 2, CAMPAIGN_PACK_PRICE, "战役主题包");
        PlayerData::getInstance()->unlockCampaignPack();
        VortScene::addChildScreen_toBottomOfScreenHierarchy(
            RewardDialog::createRewardDialogWithDefaults(Localization::getStr("campaignpack"), "levels/cmp_bomb.png",
                                                         Localization::getStr("campaignpackreceived"),
                                                         Size(0.6f, 0.6f)),
            true);
    } else {
        // Reached by a buy id for a theme not sold here, or by the coin id for the campaign pack;
        // init_OverrideThis creates no button for either.
        ENGINE_ASSERT(false, "UNKNOWN THEMEPACK");
    }
}

void SeasonalStoreDialog::childScreenClosed_OverrideThis(VortScreenBase*) {
    // The closing test keeps a child that ends during the closing from starting it a second time.
    if (!isClosing() && PlayerData::getInstance()->isThemePackUnlocked(mTheme)) closeScreen();
}
