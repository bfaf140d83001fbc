/*
 * Builds the statistics dialog with its three pages and the rank-up congratulation, and draws and
 * shares the picture of the player's rank. The statistics dialog creates its pages up front on the
 * same spot, and showPage then only switches their visibility. Both dialogs read their numbers
 * from PlayerData while they are being built, so an open dialog keeps the values of that moment.
 * The share buttons of both end in RankUpgradeScreen::createShareNodeFromRank, which renders a
 * node to an image, saves it, reads the file back and hands its bytes to the share call.
 */
#include "menus/StatisticsDialogs.h"

#include <memory>
#include <optional>
#include <vector>

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/DialogFrame.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "wardrobe/AnalyticsHelper.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Emptied when a share begins to render and set only once the saved file could be read back, so
// after a failed share it is empty and does not name an older picture.
std::string gLastSharePath;

// Anchored at its left edge, 5 % into the page, with y as the middle of the row. A caption and its
// value line up because both are given the same y.
engine::Label* addRowLabel(engine::Node* page, const std::string& text, float y) {
    return VUU::addLabel(page, text, Vec2(0.05f, y), Vec2(0.f, 0.5f), FONTSIZE::SIZE_3, 2, false,
                         engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
}

// Anchored at its right edge, so numbers of different lengths all end at 95 % of the page width
// and grow to the left.
engine::Label* addRowValue(engine::Node* page, const std::string& text, float y) {
    return VUU::addLabel(page, text, Vec2(0.95f, y), Vec2(1.f, 0.5f), FONTSIZE::SIZE_3, 2, false,
                         engine::TextHAlignment::RIGHT, Vec2(1.f, 0.5f));
}

// Takes a localization key, unlike the two row helpers, which take finished text.
engine::Label* addPageTitle(engine::Node* page, const std::string& key) {
    return VUU::addLabel(page, Localization::getStr(key), Vec2(0.5f, 0.97f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_5, 2,
                         false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
}

// A rank badge right-aligned at the row, its name beneath it.
void addRankBadge(engine::Node* page, int rank, float y) {
    engine::Sprite* badge = VUU::addSprite(page, RANKS::getRankIconForRank(rank), Vec2(0.95f, y), Vec2(1.f, 0.5f),
                                           Size(1.f, 0.34f * 0.6f), 2, false, Vec2(1.f, 0.5f));
    // The name is first placed at the row itself and then hung on the badge: its top right corner
    // (1, 1) goes to the badge's bottom right corner (1, 0). If either could not be created,
    // nothing is moved.
    if (engine::Label* name = VUU::addLabel(page, RANKS::getRankNameForRank(rank), Vec2(0.95f, y), Vec2(1.f, 1.f),
                                            Size(0.3f, 0.06f), 2, false, engine::TextHAlignment::RIGHT,
                                            Vec2(1.f, 1.f));
        name && badge)
        VUU::relayoutSibling(badge, name, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(1.f, 1.f)));
}

}  // namespace

// --- statistics ----------------------------------------------------------------------------------

StatisticsDialog::StatisticsDialog(int page) : mFirstPage(page) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void StatisticsDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = VUU::addSpriteStreched(layer, DialogFrame::PANEL_PICTURE, Vec2(0.5f, 0.5f),
                                                   LAYOUT_CENTER, Size(0.85f, 0.8f), 0);
    VUU::addLabel(layer, Localization::getStr("statistics"), Vec2(0.5f, 0.85f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_8,
                  10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // All pages share one place and size. Their order 5 puts them above the panel (0) and below
    // the title (10) and the buttons (20).
    for (int i = 0; i < PAGES; ++i)
        mPages[i] = VUU::addSpriteStreched(layer, "bg/bg_tutorial.jpg", Vec2(0.5f, 0.45f), LAYOUT_CENTER,
                                           Size(0.65f, 0.5f), 5);
    // A page whose picture could not be created stays null and gets no content. showPage skips it
    // as well, but it still counts when paging.
    if (mPages[0]) buildRecordPage(mPages[0]);
    if (mPages[1]) buildRankPage(mPages[1]);
    if (mPages[2]) buildTournamentPage(mPages[2]);
    // The button hangs on the panel when there is one, so its size is a fraction of the panel. The
    // panel takes 0.85 of the layer's width, and 0.08 / 0.85, about 0.094 of the panel, comes to
    // 0.08 of the layer.
    if (VortButton* ok = VUU::addVortButton(panel ? static_cast<engine::Node*>(panel) : layer, "ui/button_ok.png",
                                            nullptr, this, BUTTON_OK, Vec2(0.91f, 0.1f), Vec2(0.8f, 0.2f),
                                            Size(0.08f / 0.85f, 1.f), 20)) {
        ok->setMogaArrowType(2);
        setActiveMogaButton(ok, true);
    }
    VUU::addVortButton(layer, "ui/button_right.png", nullptr, this, BUTTON_NEXT, Vec2(0.88f, 0.5f), LAYOUT_CENTER,
                       Size(0.06f, 1.f), 20);
    VUU::addVortButton(layer, "ui/button_left.png", nullptr, this, BUTTON_PREVIOUS, Vec2(0.12f, 0.5f), LAYOUT_CENTER,
                       Size(0.06f, 1.f), 20);
    // Has to follow the creation of the pages, because it sets the visibility of the stored nodes;
    // without it the three pages would lie on top of one another. The number given to the
    // constructor is wrapped here too, so 3 opens page 0.
    showPage(mFirstPage);
}

// Each row pairs a text key with the number of a PlayerData property. The rows lie 0.12 of the
// page height apart, from 0.7 down to 0.22; a further row needs the array size of 5 raised as
// well.
void StatisticsDialog::buildRecordPage(engine::Node* page) {
    PlayerData* profile = PlayerData::getInstance();
    const struct {
        const char* key;
        int property;
        float y;
    } rows[5] = {{"statstext1", 3, 0.7f}, {"statstext2", 16, 0.58f}, {"statstext3", 22, 0.46f},
                 {"statstext4", 21, 0.34f}, {"statstext5", 20, 0.22f}};
    for (const auto& row : rows) {
        engine::Label* label = addRowLabel(page, Localization::getStr(row.key), row.y);
        // Keeps a long translated caption within bounds, so that it leaves room for the number at
        // the right edge.
        if (label) VUU::makeSureChildFitsInsideParent(label, 0.7f, 0.1f);
        addRowValue(page, std::to_string(profile->getProperty(row.property)), row.y);
    }
}

void StatisticsDialog::buildRankPage(engine::Node* page) {
    PlayerData* profile = PlayerData::getInstance();
    // getCurrentRank returns the player's rank points, not the number of a rank; getRankForScore
    // turns these points into the rank.
    const int score = profile->getCurrentRank();
    const int rank = RANKS::getRankForScore(score);
    addPageTitle(page, "statstopic2");
    addRowLabel(page, Localization::getStr("statstext21"), 0.69f);
    addRankBadge(page, rank, 0.69f);
    addRowLabel(page, Localization::getStrReplaceInt("statstext24", "%d", score), 0.54f);
    // The highest rank has no successor, so the rows about the next rank are left out there and
    // rank + 1 stays within getAmountOfRanks().
    if (rank < RANKS::getAmountOfRanks()) {
        addRowLabel(page, Localization::getStr("statstext22"), 0.28f);
        addRankBadge(page, rank + 1, 0.28f);
        addRowLabel(page, Localization::getStrReplaceInt("statstext23", "%d", RANKS::getScoreRequiredForRank(rank)),
                    0.14f);
    }
    // Centred on the bottom edge of the page (y 0). As a child of the page it appears and
    // disappears with it.
    if (VortButton* share = VUU::addTextButton(page, Localization::getStr("shareshare"), Vec2(0.5f, 0.f),
                                               LAYOUT_CENTER, Size(0.3f, 0.15f), 10, this, BUTTON_SHARE))
        share->makeSureTextSizeDoesntGoOverButton(0.85f);
}

void StatisticsDialog::buildTournamentPage(engine::Node* page) {
    PlayerData* profile = PlayerData::getInstance();
    addPageTitle(page, "tournamenttrophies");
    const struct {
        const char* key;
        int property;
        float y;
        const char* trophy;
    } rows[2] = {{"tournamentvictories", 25, 0.58f, "ui/pokaali_256.png"},
                 {"finishedtournaments", 24, 0.25f, "ui/pokaali_256harmaa.png"}};
    for (const auto& row : rows) {
        addRowLabel(page, Localization::getStr(row.key), row.y);
        engine::Sprite* trophy = VUU::addSprite(page, row.trophy, Vec2(0.95f, row.y), Vec2(1.f, 0.5f),
                                                Size(1.f, 0.2f), 2, false, Vec2(1.f, 0.5f));
        // The count is hung to the left of the trophy: the middle of its right edge (1, 0.5) goes
        // to the middle of the trophy's left edge (0, 0.5). Three victories read as "3 x "
        // followed by the picture, and the trailing space keeps the two apart.
        if (engine::Label* count = addRowValue(page, std::to_string(profile->getProperty(row.property)) + " x ", row.y);
            count && trophy)
            VUU::relayoutSibling(trophy, count, VortLayoutSibling(Vec2(0.f, 0.5f), Vec2(1.f, 0.5f)));
    }
}

void StatisticsDialog::showPage(int page) {
    // The second modulo is needed for numbers below zero, as % keeps the sign of its left operand:
    // page -1 gives -1, then (-1 + 3) % 3 = 2, the last page. Page 3 gives 0.
    mPage = ((page % PAGES) + PAGES) % PAGES;
    for (int i = 0; i < PAGES; ++i)
        if (mPages[i]) mPages[i]->setVisible(i == mPage);
}

void StatisticsDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_OK: closeScreen(); break;
        case BUTTON_NEXT: showPage(mPage + 1); break;
        case BUTTON_PREVIOUS: showPage(mPage - 1); break;
        case BUTTON_SHARE: RankUpgradeScreen::createShareNodeFromRank(); break;
        default: break;
    }
}

// --- rank-up -------------------------------------------------------------------------------------

RankUpgradeScreen::RankUpgradeScreen() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.9f, 0.9f)); }

const std::string& RankUpgradeScreen::getLastSharePath() { return gLastSharePath; }

// The node is returned even when saving failed; getLastSharePath tells the two outcomes apart.
// Both share buttons in these dialogs ignore the returned node.
engine::Node* RankUpgradeScreen::createShareNodeFromRank() {
    engine::Node* node = engine::Node::create();
    node->setContentSize(Size(512.f, 512.f));
    VUU::addSprite_FillParent(node, "ui/share_rank.png", 0);
    // Sent before the picture exists, so it counts the attempts to share and not the pictures that
    // were really handed over.
    GoogleAnalyticsInterface::sendEventSTATIC("share", "sharerank", AnalyticsHelper::getTimesStartedGame(), 0);
    PlayerData* profile = PlayerData::getInstance();
    const int rank = RANKS::getRankForScore(profile->getCurrentRank());
    // Gathers the parts that get the same tilt, while the background and ui/android.png stay
    // upright. A part that could not be created is stored as null, hence the check in the loop.
    std::vector<engine::Node*> turned;
    turned.push_back(VUU::addLabel(node, profile->getPlayerName(), Vec2(0.36f, 0.115f), LAYOUT_CENTER,
                                   Size(0.4f, 0.08f), 3));
    turned.push_back(VUU::addSprite(node, "misc/bgshine.png", Vec2(0.33f, 0.42f), LAYOUT_CENTER, Size(0.7f, 0.7f), 1));
    turned.push_back(VUU::addSprite(node, RANKS::getRankIconForRank(rank), Vec2(0.33f, 0.42f), LAYOUT_CENTER,
                                    Size(0.33f, 0.33f), 2));
    turned.push_back(VUU::addLabel(node, RANKS::getRankNameForRank(rank), Vec2(0.33f, 0.25f), LAYOUT_CENTER,
                                   Size(0.5f, 0.15f), 3));
    turned.push_back(VUU::addLabel(node, Localization::getStr("myrank"), Vec2(0.3f, 0.56f), LAYOUT_CENTER,
                                   Size(0.4f, 0.1f), 3));
    for (engine::Node* n : turned)
        if (n) n->setRotation(-4.f);
    VUU::addSprite(node, "ui/android.png", Vec2(0.99f, 0.01f), Vec2(1.f, 0.f), Size(0.28f, 0.26f), 3, false,
                   Vec2(1.f, 0.f));
    GoogleAnalyticsInterface::af_sendEventSTATIC("af_share", "af_sharerank", rank);

    gLastSharePath.clear();
    // Each step depends on the one before: without an image the path is empty, with an empty path
    // the bytes stay unset, and unset bytes end in the log line. The file is read back because the
    // share call takes the bytes of the saved file, not the image object.
    std::unique_ptr<engine::Image> image = URLHelper::createImageFromNode(Size(512.f, 512.f), node, false);
    const std::string path = image ? URLHelper::saveImageToFileAndGetFilePath(*image, SHARE_PREFIX) : std::string();
    std::optional<std::vector<uint8_t>> bytes;
    if (!path.empty()) bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes) {
        gLastSharePath = path;
        const std::string text = Localization::getStr("sharetextrank") + "\n" + Localization::getStr("sharetextdl") +
                                 URLHelper::getStorePageAddress();
        URLHelper::sharePictureWithTopic(text, Localization::getStr("sharetopic"), bytes->data(),
                                         static_cast<int>(bytes->size()));
    } else {
        engine::log("Share failed!");
    }
    return node;
}

void RankUpgradeScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = VUU::addSprite_FillParent(layer, DialogFrame::PANEL_PICTURE, 0);
    VUU::addLabel(layer, Localization::getStr("congratulations"), Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f),
                  Size(0.5f, 0.13f), 10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // This is a default of VUU and not a property of one label, so it has to be set before the
    // share button is created further down.
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    VUU::addLabel(layer, Localization::getStr("yourrankupgrade"), Vec2(0.5f, 0.7f), LAYOUT_CENTER, Size(0.8f, 0.08f),
                  2);
    // Read while the screen is being built, so the new rank points must already be stored in
    // PlayerData when this screen is opened.
    const int rank = RANKS::getRankForScore(PlayerData::getInstance()->getCurrentRank());
    // Turns by 15 degrees every half second, which makes a full turn in 12 seconds.
    if (engine::Sprite* shine = VUU::addSprite(layer, "misc/bgshine.png", Vec2(0.5f, 0.55f), LAYOUT_CENTER,
                                               Size(0.7f, 0.7f), 1))
        shine->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 15.f)));
    VUU::addSprite(layer, RANKS::getRankIconForRank(rank), Vec2(0.5f, 0.55f), LAYOUT_CENTER, Size(0.2f, 0.33f), 3);
    VUU::addLabel(layer, RANKS::getRankNameForRank(rank), Vec2(0.5f, 0.37f), LAYOUT_CENTER, Size(0.8f, 0.15f), 3);
    if (VortButton* share = VUU::addTextButton(layer, Localization::getStr("shareshare"), Vec2(0.5f, 0.19f),
                                               LAYOUT_CENTER, Size(0.3f, 0.15f), 10, this, BUTTON_SHARE)) {
        share->makeSureTextSizeDoesntGoOverButton(0.85f);
        setActiveMogaButton(share, true);
    }
    if (VortButton* ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.f),
                                            LAYOUT_CENTER, Size(0.15f, 0.15f), 20))
        DialogFrame::placeOnCorner(panel, ok);
    Audio::playSound(SOUND_BUYSUCCESS);
    // Starts half a second after the first sound, so the two do not begin together.
    Audio::playSoundWithDelay(SOUND_LEVELCOMPLETED, 0.5f);
    setCloseScreenOnTouchOutsideArea(true);
}

// Overrides vortButtonPressed itself and not the _OverrideThis hook, so it makes the checks on its
// own: sharing asks vortButtonPressable, and closing asks isClosing, so that a second tap does not
// close the screen again.
void RankUpgradeScreen::vortButtonPressed(int id) {
    if (id == BUTTON_SHARE) {
        if (vortButtonPressable(id)) createShareNodeFromRank();
        return;
    }
    if ((id == BUTTON_CLOSE || id == BUTTON_OK || id == VortScreenBase::CLOSE_BUTTON_ID) && !isClosing()) closeScreen();
}
