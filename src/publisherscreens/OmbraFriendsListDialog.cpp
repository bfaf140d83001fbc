/*
 * Asks the server for the player's friends and shows them as a scrolling ranking; a second small
 * screen reports the result of an invitation. init_OverrideThis sends the request and draws the
 * fixed frame, and the reply's callback fills mRows, makes the list and calls buildRow for the
 * readable entries. The index in mRows ties these steps together: it gives the place shown and the
 * button id, and a touch turns the id back into the index to find the friend.
 */
#include "publisherscreens/OmbraFriendsListDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "framework/VortSliderVertical.h"
#include "match/Factory.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "publisherscreens/PublisherDialogParts.h"
#include "wardrobe/Catalogue.h"

using engine::Size;
using engine::Vec2;

namespace {
const engine::Color3B kRowColour(23, 68, 110);
}  // namespace

OmbraFriendsListDialog::OmbraFriendsListDialog() = default;

OmbraFriendsListDialog::~OmbraFriendsListDialog() = default;

void OmbraFriendsListDialog::init_OverrideThis() {
    // buildRow compares this size to choose the badge size, so it is set before the request that
    // leads there.
    mWindow = engine::Director::getInstance()->getVisibleSize();
    sendgetPlayerFriendList();
    engine::Node* layer = getContentLayer();
    VUU::addSpriteStreched(layer, "ombraui/friendsListbg4.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 100);
    VUU::addSpriteStreched(layer, "ombraui/friendsListbg3.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 100);
    VUU::addSprite(layer, "ombraui/friends.png", Vec2(0.5f, 0.91f), LAYOUT_CENTER, Size(0.16f, 0.16f), 100);
    VUU::addSpriteStreched(layer, "ombraui/friendsListbg5.png", Vec2(0.5f, 0.76f), LAYOUT_CENTER, Size(0.91f, 0.08f),
                           100);
    VUU::addSprite(layer, "ombraui/ranking.png", Vec2(0.13f, 0.76f), LAYOUT_CENTER, Size(0.07f, 0.07f), 100);
    VUU::addSprite(layer, "ombraui/username.png", Vec2(0.3f, 0.76f), LAYOUT_CENTER, Size(0.11f, 0.07f), 100);
    VUU::addSprite(layer, "ombraui/grade.png", Vec2(0.7f, 0.76f), LAYOUT_CENTER, Size(0.07f, 0.07f), 100);
    if (VortButton* close = VUU::addVortButton(layer, "ombraui/close.png", nullptr, this, BUTTON_CLOSE,
                                               Vec2(0.91f, 0.91f), LAYOUT_CENTER, Size(0.13f, 0.13f), 100))
        setActiveMogaButton(close, false);
}

void OmbraFriendsListDialog::sendgetPlayerFriendList() {
    const SignedForm form = publisherform::sign(OmbraReportingInterface::GetInstance()->commonFields(),
                                                PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    OmbraHTTPHelp::post(getServerBaseUrl("api/getPlayerFriendList.php"), "sendgetPlayerFriendList", form.body, this,
                        [](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<OmbraFriendsListDialog*>(self)->ResgetPlayerFriendListCallBack(reply);
                        });
}

void OmbraFriendsListDialog::ResgetPlayerFriendListCallBack(const engine::HttpResponse& reply) {
    // A reply that can't be parsed returns before mRows and the list are touched, so rows already
    // on screen stay.
    if (!OmbraReportingInterface::parseReply(&reply, "ResgetPlayerFriendListCallBack", mDoc)) return;
    mRows = ombrafriends::friendRows(mDoc);
    if (!mRows) return;
    OmbraJniCall::GetInstance()->TD_OnEvent("玩家拥有" + std::to_string(mRows->size()) + "个好友”");
    engine::Node* layer = getContentLayer();
    const Size content = layer->getContentSize();
    // A later reply replaces the list. mRowNodes holds plain pointers to the old list's rows, so
    // it is emptied along with it.
    if (mList) mList->removeFromParent();
    mRowNodes.clear();
    // The list's top is where the box of 0.9 x 0.6 at (0.05, 0.09) has it;
    // its height is whole rows, so that no row shows cut at its foot.
    const Size row(content.width * 0.897f, content.height * 0.125f);
    constexpr float kMargin = 4.f;
    // With a content height of 720 a row takes 90 + 4 = 94; 0.6 of the height is 432, room for
    // 4.59 rows, so 4 are kept and the list is 376 high. Its top stays at 0.69 x 720 = 496.8 and
    // its foot moves up to 120.8. The max keeps the height of one row even if none would fit.
    const float rows = std::max(1.f, std::floor(content.height * 0.6f / (row.height + kMargin)));
    const float height = rows * (row.height + kMargin);
    mList = VortSliderVertical::create(content.width * 0.05f, content.height * 0.69f - height, content.width * 0.9f,
                                       height, kMargin, nullptr, -1, SLIDER_DIRECTION::VERTICAL);
    layer->addChild(mList, 101);
    for (size_t i = 0; i < mRows->size(); ++i) {
        // An unreadable entry is skipped but keeps its index: if the second of three can't be
        // read, the list shows places 1 and 3, with button ids 100 and 102.
        if (!(*mRows)[i]) continue;
        engine::Node* node = buildRow(i, *(*mRows)[i], row);
        mRowNodes.push_back(node);
        mList->addListNode(node);
    }
}

// Needs mList to be set already, since the row's button is registered with it.
engine::Node* OmbraFriendsListDialog::buildRow(size_t index, const ombrafriends::FriendRow& row, const Size& size) {
    auto* node = engine::make<engine::Node>();
    node->setAnchorPoint(LAYOUT_CENTER);  // the list places its items by their centres
    node->setContentSize(size);
    engine::Sprite* bg =
        VUU::addSpriteStreched(node, "ombraui/linebg2.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 0.92f), 0);
    engine::Node* line = bg ? static_cast<engine::Node*>(bg) : node;
    // The whole row is a button: touching it looks the friend up.
    if (VortButton* touch = VUU::addVortButton(line, "ombraui/linebg2.png", nullptr, this,
                                               ROW_ID_BASE + static_cast<int>(index), LAYOUT_CENTER, LAYOUT_CENTER,
                                               Size(1.f, 1.f), -1)) {
        touch->setOpacityForSprites(0);
        mList->addButtonReference(touch);
    }
    // The place is the position in mRows; nothing here sorts by score.
    const int place = static_cast<int>(index) + 1;
    if (place <= 3) {
        VUU::addSprite(line, "ombraui/rank" + std::to_string(place) + ".png", Vec2(0.08f, 0.5f), LAYOUT_CENTER,
                       Size(0.08f, 0.85f), 2);
    } else {
        if (engine::Label* number = VUU::addLabel(line, ombrafriends::IntToString(place), Vec2(0.08f, 0.5f),
                                                  LAYOUT_CENTER, Size(0.06f, 0.5f), 2))
            number->setColor(kRowColour);
    }
    auto text = [&](const std::string& s, float x, float w) {
        if (engine::Label* l = VUU::addLabel(line, s, Vec2(x, 0.5f), Vec2(0.f, 0.5f), Size(w, 0.45f), 3, false,
                                             engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f)))
            l->setColor(kRowColour);
    };
    // Names come from other players' devices in any script: the system font.
    if (engine::Label* name = VUU::addLabelTTF(line, ombrafriends::shortenName(row.nickname),
                                               VortTextLayout(Vec2(0.2f, 0.5f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_8), 3,
                                               engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f))) {
        publisherdialog::useFontForName(name);
        name->setColor(kRowColour);
        // The name starts at 0.2 of the row and may take 0.3 of its width, so it ends by 0.5,
        // short of the badge centred at 0.55.
        VUU::makeSureChildFitsInsideParent(name, 0.3f, 0.6f);
    }
    const int rank = RANKS::getRankForScore(row.score);
    // Only a visible size of exactly 1280 x 720 gets the smaller badge; other sizes of the same
    // shape get the larger one.
    VUU::addSprite(line, RANKS::getRankIconForRank(rank), Vec2(0.55f, 0.5f), LAYOUT_CENTER,
                   mWindow.width == 1280.f && mWindow.height == 720.f ? Size(0.06f, 0.8f) : Size(0.07f, 0.9f), 2);
    text(RANKS::getRankNameForRank(rank), 0.6f, 0.22f);
    text(ombrafriends::IntToString(row.score), 0.86f, 0.12f);
    return node;
}

void OmbraFriendsListDialog::tableCellTouched(size_t row) {
    // The order of the tests matters: mRows must hold a value before its size is read, and row
    // must be in range before its entry is looked at. The flag tested first is shared state
    // outside this screen; while it is false, touches do nothing.
    if (!OmbraTools::m_bisMainFriendListClick || !mRows || row >= mRows->size() || !(*mRows)[row]) return;
    OmbraReportingInterface::GetInstance()->sendsearchFriends((*mRows)[row]->ombraid);
}

void OmbraFriendsListDialog::vortButtonPressed(int id) {
    if (isClosing()) return;
    if (id == BUTTON_CLOSE) {
        VortScene::replaceTopmostVortScreen(Factory::createOmbraMainMenu(false), true);
        return;
    }
    // Undoes the offset given in buildRow: button 104 is index 4, shown as place 5. Ids between
    // BUTTON_CLOSE and ROW_ID_BASE fall through without effect.
    if (id >= ROW_ID_BASE && !ignoreEvents()) tableCellTouched(static_cast<size_t>(id - ROW_ID_BASE));
}

// --- the invitation result --------------------------------------------------------------------

ombraRewardDialog::ombraRewardDialog(int result) : mResult(result) {
    mMessage =
        publisherdialog::buildResultPanel(this, Localization::getStr(ombrafriends::inviteResultKey(result)), BUTTON_OK)
            .text;
    Audio::playSound(9);
}

// The id is not looked at, so a press of whatever button closes the pop-up; the test drops further
// presses while it is already closing.
void ombraRewardDialog::vortButtonPressed(int) {
    if (!isClosing()) closeScreen();
}
