/*
 * Builds the friends screen and exchanges friend requests with the server. startGame empties one
 * shared area and rebuilds the chosen tab in it, so pointers into that area are reset there and
 * filled again by the tab builders. Ids reach lookUp from the typed text polled in
 * update_OverrideThis and from both QFCallback forms. The requests tab fetches its rows whenever
 * it is built and keeps them in mRows; row buttons carry the row's index in their id, which
 * vortButtonPressed decodes. A successful answer to a request runs startGame again, which fetches
 * the list anew.
 */
#include "publisherscreens/InviteFriendsDialog.h"

#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/RemoteSprite.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortSliderVertical.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "publisherscreens/PublisherDialogParts.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Static because the input callback is a plain function that gets no dialog. It only raises this
// flag; update_OverrideThis fetches the text on a later frame. A failed input stores false, so the
// label keeps its text.
bool InviteFriendsDialog::invinputSucceeded = false;

namespace {

constexpr const char* kHeadPlaceholder = "onlineaccount/acconutboy.png";
const engine::Color3B kRowNameColour(4, 124, 153);
// Texts on the light buttons and the id field.
const engine::Color3B kDarkText(30, 60, 90);

}  // namespace

InviteFriendsDialog::InviteFriendsDialog() = default;

// The loading dialog is a singleton that was handed this dialog as owner. Dropping the owner here
// keeps it from holding a pointer to a destroyed dialog.
InviteFriendsDialog::~InviteFriendsDialog() { ombraNetLoadingDialog::GetInstance()->forgetOwner(this); }

// Passes this dialog as the owner; busyHide and the destructor name the same owner, so the three
// have to stay in step.
void InviteFriendsDialog::busyShow() { ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this); }

void InviteFriendsDialog::busyHide() { ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this); }

// The rebuilt tab area lies at z -1 and the tab buttons in a node of their own at 0. The buttons
// and captions thus stay above the content and survive each startGame.
void InviteFriendsDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    mTabArea = VUU::addNode_FillParent(layer, -1);
    mWindow = engine::Director::getInstance()->getVisibleSize();
    engine::Node* tabs = VUU::addNode_FillParent(layer, 0);
    const int ids[2] = {TAB_INVITE, TAB_REQUESTS};
    const float ys[2] = {1.f, 0.5f};
    // The buttons are invisible touch areas, since startGame draws the picture that fits the tab.
    // They are anchored at their top edge: y 1 hangs the first from the top and y 0.5 the second
    // from the middle. The captions at 0.75 and 0.25 sit in the middle of these halves.
    for (int i = 0; i < 2; ++i) {
        if (VortButton* b = VUU::addVortButton(tabs, "ui/inviteFriends_button.png", nullptr, this, ids[i],
                                               Vec2(0.065f, ys[i]), Vec2(0.5f, 1.f), Size(0.3f, 0.5f), 5000))
            b->setOpacityForSprites(0);
    }
    mCaptions[0] = VUU::addLabel(tabs, Localization::getStr("invfriends"), Vec2(0.065f, 0.75f), LAYOUT_CENTER,
                                 Size(0.1f, 0.2f), 200);
    mCaptions[1] = VUU::addLabel(tabs, Localization::getStr("QLfriends"), Vec2(0.065f, 0.25f), LAYOUT_CENTER,
                                 Size(0.1f, 0.2f), 200);
    // Has to follow the creation of mTabArea, which startGame uses without a check, and of the
    // captions, whose opacity it sets.
    startGame(TAB_INVITE);
    mOk = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.02f), Vec2(1.f, 0.f),
                             Size(0.1f, 0.1f), 100, true);
    if (mOk) setActiveMogaButton(mOk, false);
    // Moving the tabs node takes both touch areas and both captions down together; OK hangs
    // directly on the layer and is moved up by itself.
    if (OmbraJniCall::isIphoneX()) {
        tabs->setPositionY(tabs->getPositionY() - 18.f);
        if (mOk) mOk->setPositionY(mOk->getPositionY() + 18.f);
    }
}

// A value other than TAB_REQUESTS selects the invite tab. mRows is not cleared here: the old rows
// stay until a new reply replaces them.
void InviteFriendsDialog::startGame(int tab) {
    mTab = tab == TAB_REQUESTS ? TAB_REQUESTS : TAB_INVITE;
    // These point at children of mTabArea that are removed just below. Late callbacks and
    // update_OverrideThis test them for null, so a pointer left over from the old tab would be
    // used after its node is gone. Those the new tab does not build stay null.
    mList = nullptr;
    mIdLabel = nullptr;
    mOwnCode = nullptr;
    mScan = nullptr;
    // The tab buttons hang under another node, so a press on one of them does not remove the very
    // button being handled.
    mTabArea->removeAllChildren();
    VUU::addSpriteStreched(mTabArea, "bg/bg_test.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    if (engine::Sprite* light =
            VUU::addSpriteStreched(mTabArea, "bg/spotlight0.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 1))
        light->setOpacity(160);
    // z 2 puts the content above the two backgrounds at 0 and 1 and below the tab pictures at 100.
    mTabContent = VUU::addNode_FillParent(mTabArea, 2);
    const bool invite = mTab == TAB_INVITE;
    mTabPictures[0] = VUU::addSpriteStreched(mTabArea, invite ? "ui/inviteFriends_button.png"
                                                               : "ui/inviteFriends_button2.png",
                                             Vec2(0.065f, 1.f), Vec2(0.5f, 1.f), Size(0.13f, 0.5f), 100);
    mTabPictures[1] = VUU::addSpriteStreched(mTabArea, invite ? "ui/inviteFriends_button2.png"
                                                               : "ui/inviteFriends_button.png",
                                             Vec2(0.065f, 0.5f), Vec2(0.5f, 1.f), Size(0.13f, 0.5f), 100);
    // The captions live outside mTabArea and are not rebuilt, so the selected tab is marked by
    // opacity alone: 255 against 180.
    if (mCaptions[0]) mCaptions[0]->setOpacity(invite ? 255 : 180);
    if (mCaptions[1]) mCaptions[1]->setOpacity(invite ? 180 : 255);
    if (invite) buildInviteTab(mTabContent);
    else buildRequestsTab(mTabContent);
}

// With the switch off, the id field remains, the scan button is built but hidden and disabled, and
// the player's own code block is left out. mScan is then still set while mOwnCode stays null.
void InviteFriendsDialog::buildInviteTab(engine::Node* tab) {
    const bool codes = PlayerData::getInstance()->getSmhySwitch();
    mScan = VUU::addVortButton(tab, "ui/inviteBt.png", nullptr, this, BUTTON_SCAN, Vec2(0.2f, 0.45f),
                               Vec2(0.f, 0.5f), Size(0.3f, 0.14f), 5);
    if (mScan) {
        mScan->addButtonIconToCenter("ui/scan.png", Size(0.2f, 0.7f), Vec2(0.15f, 0.5f), 1);
        if (engine::Label* l = publisherdialog::addCaption(mScan, Localization::getStr("scan"), true))
            l->setColor(kDarkText);
    }
    VortButton* share = VUU::addVortButton(tab, "ui/inviteBt.png", nullptr, this, BUTTON_SHARE, Vec2(0.2f, 0.28f),
                                           Vec2(0.f, 0.5f), Size(0.3f, 0.14f), 5);
    if (share) {
        share->addButtonIconToCenter("ombraui/frin.png", Size(0.2f, 0.7f), Vec2(0.15f, 0.5f), 1);
        if (engine::Label* l = publisherdialog::addCaption(share, Localization::getStr("Invitfriends"), true))
            l->setColor(kDarkText);
        share->setVisible(false);
        share->setEnabled(false);
    }
    if (!codes && mScan) {
        mScan->setVisible(false);
        mScan->setEnabled(false);
    }
    // The id field: the typed id shows on it; the field itself opens the
    // host's numeric input.
    engine::Sprite* field = VUU::addSpriteStreched(tab, "ombraui/inviteEditBox.png", Vec2(0.2f, 0.66f),
                                                   Vec2(0.f, 0.5f), Size(0.36f, 0.14f), 7);
    if (field) {
        VUU::addVortButton(field, "ombraui/select.png", nullptr, this, BUTTON_SELECT, Vec2(0.f, 0.5f),
                           Vec2(0.f, 0.5f), Size(0.22f, 0.9f), 2);
        mIdLabel = VUU::addLabel(field, Localization::getStr("selectfrind"), Vec2(0.58f, 0.5f), LAYOUT_CENTER,
                                 Size(0.7f, 0.6f), 3);
        if (mIdLabel) mIdLabel->setColor(kDarkText);
    }
    // Covers the field at the same position and size, one z higher. Opacity 0 leaves the picture
    // and the id label beneath it visible.
    if (VortButton* over = VUU::addVortButton(tab, "onlineaccount/editboxbg.png", nullptr, this, BUTTON_ID_FIELD,
                                              Vec2(0.2f, 0.66f), Vec2(0.f, 0.5f), Size(0.36f, 0.14f), 8))
        over->setOpacityForSprites(0);
    if (!codes) return;
    mOwnCode = VUU::addNode_FillParent(tab, 6);
    const std::string name = PlayerData::getInstance()->getOnlineAccountUserName();
    const int size = ombrafriends::ownNameFontSize(name.size(), OmbraJniCall::getUIScreenMainScreen());
    // Turns the computed size into one of four font steps: 45 and up gives SIZE_10, 38 to 44
    // SIZE_9, 30 to 37 SIZE_8, less SIZE_7. A result of 40 thus picks SIZE_9. The length passed in
    // is counted in bytes, so a name of four three-byte UTF-8 characters counts as 12.
    const FONTSIZE::FontSizeEnum fontSize = size >= 45 ? FONTSIZE::SIZE_10 : size >= 38 ? FONTSIZE::SIZE_9
                                            : size >= 30                 ? FONTSIZE::SIZE_8
                                                                         : FONTSIZE::SIZE_7;
    // An empty name is drawn as a single space, while the font is still chosen from the real name.
    OmbraTools::textAddStroke(mOwnCode, name.empty() ? std::string(" ") : name, publisherdialog::systemFontFor(name),
                              fontSize,
                              engine::Color3B(255, 255, 255), 1.f,
                              VortTextLayout(Vec2(0.78f, 0.8f), LAYOUT_CENTER, fontSize), false, 6);
    VUU::addSprite(mOwnCode, "ui/QRcodebg.png", Vec2(0.78f, 0.72f), Vec2(0.5f, 1.f), Size(0.3f, 0.3f), 1);
    const std::string& qr = OmbraJniCall::GetInstance()->createQRCode();
    // The result is used as a picture only when it is an absolute path; with anything else just
    // the background shows. The empty test comes first because front() on an empty string is
    // undefined.
    if (!qr.empty() && qr.front() == '/')
        VUU::addSprite(mOwnCode, qr, Vec2(0.78f, 0.7f), Vec2(0.5f, 1.f), Size(0.26f, 0.26f), 2);
    VUU::addLabel(mOwnCode, Localization::getStr("scanf"), Vec2(0.78f, 0.3f), LAYOUT_CENTER, Size(0.3f, 0.07f), 3);
}

// Only the accept-all button appears at once. The rows follow when the reply reaches
// ResgetFriendRequestCallBack, which calls buildList.
void InviteFriendsDialog::buildRequestsTab(engine::Node* tab) {
    VortButton* all = VUU::addVortButton(tab, "ui/blank_button1_green.png", nullptr, this, BUTTON_ACCEPT_ALL,
                                         Vec2(0.56f, 0.03f), Vec2(0.5f, 0.f), Size(0.35f, 0.12f), 90);
    publisherdialog::addCaption(all, Localization::getStr("addkey"), false);
    sendgetFriendRequest();
}

void InviteFriendsDialog::vortButtonPressed(int id) {
    // Presses that arrive while the screen closes must not rebuild a tab or send a request.
    if (isClosing()) return;
    switch (id) {
        case TAB_INVITE:
        case TAB_REQUESTS: startGame(id); return;
        case BUTTON_OK: closeScreen(); return;
        case BUTTON_SCAN:
            // The lambda captures nothing and gets the dialog back as target, with json pointing
            // at a std::string. The extra nullptr argument selects the JSON form of QFCallback.
            OmbraJniCall::GetInstance()->scanQRCode(this, [](engine::Ref* target, void* json) {
                if (target && json)
                    static_cast<InviteFriendsDialog*>(target)->QFCallback(nullptr,
                                                                          *static_cast<const std::string*>(json));
            });
            return;
        case BUTTON_SHARE: OmbraJniCall::GetInstance()->shareContent(); return;
        case BUTTON_SELECT: return;
        // Accepting all sends isall 1 with a fixed askid; a single row sends isall 0 with its own
        // askId.
        case BUTTON_ACCEPT_ALL: sendFriendResult(1, "1", 1); return;
        case BUTTON_ID_FIELD:
            InputHelper::getInstance()->askForInput(Localization::getStr("selectfrind"), "", true,
                                                    ombrafriends::MAX_NAME_LENGTH, &InviteFriendsDialog::invinputReceived);
            return;
        default: break;
    }
    // Row ids lie below twice the refuse offset. With the offset of 1000 they end at 1999, under
    // TAB_INVITE at 2001, so they never meet the fixed ids. Id 3 accepts row 3 (istrue 1); id 1003
    // refuses the same row (istrue 2). A new fixed id must stay out of this range.
    if (id < 0 || id >= 2 * ombrafriends::REFUSE_ID_BASE || !mRows) return;
    const bool refuse = id >= ombrafriends::REFUSE_ID_BASE;
    const size_t row = static_cast<size_t>(refuse ? id - ombrafriends::REFUSE_ID_BASE : id);
    // mRows can hold empty entries and may have been replaced since the button was built, so both
    // the index and the entry are checked.
    if (row >= mRows->size() || !(*mRows)[row]) return;
    sendFriendResult(0, (*mRows)[row]->askId, refuse ? 2 : 1);
}

// Polls for the typed text. While m_bisMainFriendListClick is false the flag is left standing, so
// the answer waits instead of being lost.
void InviteFriendsDialog::update_OverrideThis(float) {
    if (!invinputSucceeded || !OmbraTools::m_bisMainFriendListClick) return;
    std::string text = InputHelper::getInstance()->getContent();
    invinputSucceeded = false;
    // Empty text and text that is not a plain id both put the prompt back on the label; only a
    // plain id is looked up and shown.
    if (text.empty()) {
        text = Localization::getStr("selectfrind");
    } else if (!ombrafriends::isPlainId(text)) {
        engine::log("InviteFriendsDialog: a typed id that is not a number is not looked up");
        text = Localization::getStr("selectfrind");
    } else {
        lookUp(text);
    }
    if (mIdLabel) mIdLabel->setString(text);
}

// Starts the search and returns at once: no busy overlay is shown, and no callback of this dialog
// is passed along.
void InviteFriendsDialog::lookUp(const std::string& id) {
    OmbraReportingInterface::GetInstance()->sendsearchFriends(id);
}

void InviteFriendsDialog::QFCallback(const std::string& scanned) {
    if (scanned.empty()) return;
    if (!ombrafriends::isPlainId(scanned)) {
        engine::log("InviteFriendsDialog: a scanned code that is not a player's id is dropped");
        return;
    }
    lookUp(scanned);
    // The delayed function holds a counted reference, so the dialog is still alive when it runs.
    engine::RefPtr<InviteFriendsDialog> self(this);
    scheduleOnce(
        [self](float) {
            // Tested when the delay ends, because a tab change in the meantime may have cleared
            // the label. The text is the search id held by the reporting interface at that moment,
            // not the scanned string.
            if (self->mIdLabel) self->mIdLabel->setString(OmbraReportingInterface::m_sSearchFriendUID);
        },
        0.3f, "showScannedId");
}

void InviteFriendsDialog::QFCallback(engine::Ref*, const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return;
    // The id must be a JSON string: {"userid":"123"} yields 123, while {"userid":123} is treated
    // as if the member were missing.
    const std::string id = doc.HasMember("userid") && doc["userid"].IsString() ? doc["userid"].GetString() : "";
    if (!ombrafriends::isPlainId(id)) {
        engine::log("InviteFriendsDialog: a scanned code without a player's id is dropped");
        return;
    }
    lookUp(id);
    if (mIdLabel) mIdLabel->setString(id);
}

// isall 1 answers every request and 0 the one named by askid; istrue is 1 to accept and 2 to
// refuse. The three fields are merged with the common ones before signing, so the signature is
// made over the complete set.
void InviteFriendsDialog::sendFriendResult(int isall, const std::string& askid, int istrue) {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    const SignedForm form = publisherform::sign(
        publisherform::merge(reports->commonFields(), {{"askid", askid, true},
                                                       {"isall", std::to_string(isall)},
                                                       {"istrue", std::to_string(istrue)}}),
        PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    busyShow();
    OmbraHTTPHelp::GetInstance()->sendHttpClientForParameter(
        getServerBaseUrl("api/dealFriendRequest.php"), form.body, this,
        [](engine::Ref* self, const engine::HttpResponse& reply) {
            static_cast<InviteFriendsDialog*>(self)->sendFriendResultCallBack(reply);
        });
}

void InviteFriendsDialog::sendgetFriendRequest() {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    const SignedForm form =
        publisherform::sign(reports->commonFields(), PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    OmbraHTTPHelp::post(getServerBaseUrl("api/getFriendRequest.php"), "sendgetPlayerFriendList", form.body, this,
                        [](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<InviteFriendsDialog*>(self)->ResgetFriendRequestCallBack(reply);
                        });
    busyShow();
}

// The overlay is hidden before the reply is examined, so a bad reply cannot leave it up. If
// parsing fails, mRows keeps its former rows.
void InviteFriendsDialog::ResgetFriendRequestCallBack(const engine::HttpResponse& reply) {
    busyHide();
    if (!OmbraReportingInterface::parseReply(&reply, "ResgetFriendRequestCallBack", mDoc)) return;
    mRows = ombrafriends::requestRows(mDoc);
    // The mark follows whether requestRows returned a list at all, not how many rows it holds.
    PlayerData::getInstance()->setHaveFriendRequest(mRows.has_value());
    if (!mRows) return;
    // The player may have gone back to the invite tab before the reply came. mTabContent then
    // belongs to that tab, so the rows are kept but no list is built.
    if (mTab == TAB_REQUESTS) buildList();
}

// Needs mRows to hold a list; it is dereferenced unchecked, and the caller has tested it.
void InviteFriendsDialog::buildList() {
    if (!mTabContent) return;
    // The box is measured in total, scaled size and then divided by the total scale to get the
    // content's own units. A width of 500 at scale 0.5 gives a box of 380 and a local width of
    // 760. A scale of zero would divide by zero, so no list is built then.
    const Size box(VUU::getWTotal(mTabContent) * 0.76f, VUU::getHTotal(mTabContent) * 0.74f);
    const float scaleX = VUU::getScaleFactorTotalX(mTabContent), scaleY = VUU::getScaleFactorTotalY(mTabContent);
    if (scaleX <= 0 || scaleY <= 0) return;
    const Size local(box.width / scaleX, box.height / scaleY);
    const Size content = mTabContent->getContentSize();
    mList = VortSliderVertical::create(content.width * 0.18f, content.height * 0.18f, local.width, local.height, 6.f,
                                       nullptr, -1, SLIDER_DIRECTION::VERTICAL);
    mTabContent->addChild(mList, 1);
    // Empty entries are skipped without renumbering: i stays the index in mRows, which is what the
    // button ids rely on.
    for (size_t i = 0; i < mRows->size(); ++i)
        if ((*mRows)[i]) mList->addListNode(buildRow(i, *(*mRows)[i]));
}

// mList must exist, since the row takes its size from it and registers its buttons with it. The
// node is returned without a parent and buildList adds it to the list.
engine::Node* InviteFriendsDialog::buildRow(size_t index, const ombrafriends::RequestRow& row) {
    const Size list = mList->getContentSize();
    auto* node = engine::make<engine::Node>();
    node->setAnchorPoint(LAYOUT_CENTER);  // the list places its items by their centres
    node->setContentSize(Size(list.width, list.height * 0.2f));
    engine::Sprite* bg = VUU::addSpriteStreched(node, "ui/inviteBt.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                Size(0.98f, 0.95f), 0);
    // Without the background picture the parts go straight onto the row node, so the request can
    // still be answered.
    engine::Node* parent = bg ? static_cast<engine::Node*>(bg) : node;
    const std::string url = row.headIcon;
    if (RemoteSprite* head = RemoteSprite::createWithURL(url, kHeadPlaceholder)) {
        parent->addChild(head, 2);
        VUU::scaleNode(parent, head, 0.1f, 0.8f);
        VUU::calculatePosition(parent, head, Vec2(0.08f, 0.5f), LAYOUT_CENTER, LAYOUT_CENTER, false);
    }
    // Names come from other players' devices in any script: the system font.
    if (engine::Label* name = VUU::addLabelTTF(parent, ombrafriends::shortenName(row.nickname),
                                               VortTextLayout(Vec2(0.4f, 0.5f), LAYOUT_CENTER, FONTSIZE::SIZE_9), 3)) {
        // The font is set before the fitting step, because changing it changes the label's size.
        publisherdialog::useFontForName(name);
        name->setColor(kRowNameColour);
        VUU::makeSureChildFitsInsideParent(name, 0.42f, 0.6f);
    }
    const int id = static_cast<int>(index);
    // Accept carries the index itself and refuse the index plus the offset; vortButtonPressed
    // reverses this, so both places have to change together.
    for (VortButton* b : {VUU::addVortButton(parent, "ui/gameover_yes.png", nullptr, this, id, Vec2(0.75f, 0.5f),
                                             LAYOUT_CENTER, Size(0.12f, 0.8f), 5000),
                          VUU::addVortButton(parent, "ui/gameover_no.png", nullptr, this,
                                             id + ombrafriends::REFUSE_ID_BASE, Vec2(0.9f, 0.5f), LAYOUT_CENTER,
                                             Size(0.12f, 0.8f), 5000)})
        if (b) mList->addButtonReference(b);
    return node;
}

void InviteFriendsDialog::sendFriendResultCallBack(const engine::HttpResponse& reply) {
    busyHide();
    // A document of its own, so that mDoc keeps the last list reply.
    rapidjson::Document doc;
    if (!OmbraReportingInterface::parseReply(&reply, "sendFriendResultCallBack", doc)) return;
    // Only an integer code of 1000 counts as success. A string "1000" or another number leaves the
    // list as it is, and the rows can be pressed again.
    if (!doc.HasMember("code") || !doc["code"].IsInt() || doc["code"].GetInt() != 1000) return;
    // Cleared for the time being: startGame requests the list again, and that reply sets the mark
    // anew. It also brings the requests tab back if the player has left it.
    PlayerData::getInstance()->setHaveFriendRequest(false);
    startGame(TAB_REQUESTS);
}
