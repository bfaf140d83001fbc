#include "publisherscreens/OmbraMainMenu.h"

#include "commonscreens/OmbraTools.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisherscreens/OnlineAccountDialog.h"
#include "publisherscreens/PlayerInfoAndRecord.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Once per process: the account-type check of the first build.
bool gFirstBuildDone = false;

// The outlined name's font size by the name's length in bytes.
FONTSIZE::FontSizeEnum nameSize(const std::string& name) {
    if (name.size() <= 8) return FONTSIZE::SIZE_7;
    if (name.size() <= 16) return FONTSIZE::SIZE_6;
    if (name.size() <= 24) return FONTSIZE::SIZE_5;
    return FONTSIZE::SIZE_4;
}

}  // namespace

bool OmbraMainMenu::m_fristStart = true;
bool OmbraMainMenu::sTempCreate = false;

OmbraMainMenu* OmbraMainMenu::createMainMenu(bool flag) {
    sTempCreate = flag;
    Audio::playMusicIfSameMusicNotAlreadyPlaying(MUSIC);
    return new OmbraMainMenu();
}

void OmbraMainMenu::resetForTests() {
    gFirstBuildDone = false;
    m_fristStart = true;
    sTempCreate = false;
}

OmbraMainMenu::OmbraMainMenu() { setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE); }

OmbraMainMenu::~OmbraMainMenu() = default;

OmbraMainMenu::OmbraMainMenu(const std::string& message) : mMessage(message) {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
}

void OmbraMainMenu::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent_DontStretch(layer, "ombraui/bg_main.png", 0);
    VUU::addSpriteStreched(layer, "ombraui/topblack.png", Vec2(0.f, 0.87f), Vec2(0.f, 0.f), Size(1.f, 0.13f), 1,
                           false, Vec2(0.f, 0.f));
    mMenu = VUU::addNode_FillParent(layer, 2);

    if (!gFirstBuildDone) {
        gFirstBuildDone = true;
        if (PlayerData::getInstance()->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST)
            addChildScreen(new OnlineAccountDialog());
    }
    m_fristStart = false;

    VUU::addSprite(mMenu, "ombraui/playerhead.png", Vec2(0.038f, 0.94f), LAYOUT_CENTER, Size(0.1f, 0.1f), 70);
    mButtons[0] = VUU::addVortButton(mMenu, "ombraui/main_top_textbg.png", nullptr, this, BUTTON_NAME,
                                     Vec2(0.15f, 0.935f), Vec2(0.f, 0.5f), Size(0.24f, 0.1f), 5);
    const std::string name = PlayerData::getInstance()->getOnlineAccountUserName();
    mName = OmbraTools::textAddStroke(mMenu, name, "", nameSize(name), engine::Color3B(255, 255, 255), 3.f,
                                      VortTextLayout(Vec2(0.168f, 0.93f), Vec2(0.f, 0.5f), nameSize(name)), false, 6);
    const int rank = RANKS::getRankForScore(PlayerData::getInstance()->getCurrentRank());
    if (engine::Sprite* icon = VUU::addSprite(mMenu, RANKS::getRankIconForRank(rank), Vec2(0.45f, 0.935f),
                                              LAYOUT_CENTER, Size(0.1f, 0.11f), 10))
        VUU::addLabel(icon, RANKS::getRankNameForRank(rank), Vec2(1.1f, 0.5f), Vec2(0.f, 0.5f), Size(0.9f, 0.35f), 1,
                      false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    VUU::addSprite(mMenu, "ui/coin.png", Vec2(0.62f, 0.94f), LAYOUT_CENTER, Size(0.1f, 0.08f), 100);
    VUU::addSpriteStreched(mMenu, "ombraui/main_top_textbg.png", Vec2(0.7f, 0.935f), LAYOUT_CENTER, Size(0.12f, 0.08f),
                           5);
    mCoins = VUU::addLabel(mMenu, "0", Vec2(0.7f, 0.935f), LAYOUT_CENTER, Size(0.1f, 0.055f), 10);
    VUU::addSprite(mMenu, "ui/gold.png", Vec2(0.82f, 0.94f), LAYOUT_CENTER, Size(0.1f, 0.08f), 100);
    VUU::addSpriteStreched(mMenu, "ombraui/main_top_textbg.png", Vec2(0.9f, 0.935f), LAYOUT_CENTER, Size(0.12f, 0.08f),
                           5);
    mGoldBars = VUU::addLabel(mMenu, "0", Vec2(0.9f, 0.935f), LAYOUT_CENTER, Size(0.1f, 0.055f), 10);

    struct Entry {
        int id;
        const char* picture;
        Vec2 pos;
        Size size;
        const char* textKey;
    };
    const Entry entries[] = {
        {BUTTON_CAMPAIGN, "ombraui/battlehall.png", Vec2(0.55f, 0.26f), Size(0.2f, 0.26f), "ombramenucampaign"},
        {BUTTON_CLASSIC, "ombraui/roundRank.png", Vec2(0.55f, 0.58f), Size(0.2f, 0.26f), "ombramenuclassic"},
        {BUTTON_TRAINING, "ombraui/customspass.png", Vec2(0.78f, 0.26f), Size(0.2f, 0.26f), "ombramenutraining"},
        {BUTTON_WARDROBE, "ombraui/maincustomize.png", Vec2(0.23f, 0.12f), Size(0.2f, 0.16f), "maincustomize"},
    };
    int slot = 1;
    for (const Entry& e : entries) {
        VortButton* b = VUU::addVortButton(mMenu, e.picture, nullptr, this, e.id, e.pos, LAYOUT_CENTER, e.size, 5);
        if (b)
            b->addButtonIconTextToCenter(Localization::getStr(e.textKey).c_str(), FONTSIZE::SIZE_9, Vec2(0.5f, 0.2f),
                                         0.85f, 0.22f);
        mButtons[slot++] = b;
    }
    if (mButtons[2]) setActiveMogaButton(mButtons[2], false);
    // The player in the active costume, idling.
    mCostume = std::make_unique<PlayerCostume>();
    const engine::Size area = mMenu->getContentSize();
    if (engine::SkeletonNode* skeleton = mCostume->init(mMenu, ITEMS::getActiveCostume(),
                                                        Vec2(0.22f * area.width, 0.26f * area.height), RATEY * 0.2f)) {
        skeleton->setAnimation(0, "idlefront", true);
        skeleton->updateAnimation(0.01f);
    }
    if (!mMessage.empty())
        VUU::addLabel(mMenu, mMessage, Vec2(0.5f, 0.8f), LAYOUT_CENTER, Size(0.6f, 0.06f), 20);
    resetinfo();
    engine::log("OmbraMainMenu opened");
}

void OmbraMainMenu::update_OverrideThis(float dt) {
    if (mCostume) mCostume->update(dt);
    resetinfo();
}

void OmbraMainMenu::resetinfo() {
    if (mName) mName->setString(PlayerData::getInstance()->getOnlineAccountUserName());
    if (mCoins) mCoins->setString(std::to_string(PlayerData::getInstance()->getCoins()));
    if (mGoldBars) mGoldBars->setString(std::to_string(SinglePlayerData::getInstance()->getAmountOfGoldBars()));
}

void OmbraMainMenu::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_NAME: addChildScreen(new PlayerInfoAndRecord()); break;
        case BUTTON_CLASSIC: addChildScreen(Factory::createSelectGameDialog(nullptr)); break;
        case BUTTON_WARDROBE: addChildScreen(Factory::createCustomizeDialog(false, false)); break;
        case BUTTON_TRAINING:
            if (GameScreen* screen = Factory::createGameScreenTraining())
                VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
            break;
        case BUTTON_CAMPAIGN: {
            const int next = SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() + 1;
            if (GameScreen* screen = Factory::createGameScreenCampaign(next > 300 ? 300 : next))
                VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
            break;
        }
        default: break;
    }
}

VortButton* OmbraMainMenu::getButton(int id) const {
    for (VortButton* b : mButtons)
        if (b && b->getIdentifier() == id) return b;
    return nullptr;
}
