/*
 * Builds a two-tab account screen and turns its button presses into tab rebuilds, guest binding, a
 * name change or a logout. The tab body is thrown away and rebuilt by startGame whenever the shown
 * account data may have changed, so pointers into it are short-lived, while the tab buttons, close
 * button and rename panel last as long as the screen. Typed text arrives through a static flag
 * that the frame update polls, and the new name is stored only once the server accepts it.
 * GuestBinding is driven from the same update and reports back through the guestBinding callbacks.
 */
#include "publisherscreens/PlayerInfoAndRecord.h"

#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "publisher/CChatMgr.h"
#include "publisher/OmbraAccountRequests.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraLocalData.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraToolsText.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/OnlineAccount.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

PlayerData* profile() { return PlayerData::getInstance(); }
OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
OmbraJniCall* bridge() { return OmbraJniCall::GetInstance(); }

// Well above the close button's 20, the highest order used for the screen's other parts, so the
// rename panel covers them all.
constexpr int kRenamePanelZ = 100;
constexpr float kRenameFieldHeight = 90.f;

// A text button of the account pictures: the picture with the key's text on it.
VortButton* addAccountButton(engine::Node* parent, IVortButtonListener* listener, int id, const char* picture,
                             const char* textKey, const Vec2& pos) {
    VortButton* b =
        VUU::addVortButton(parent, picture, nullptr, listener, id, pos, LAYOUT_CENTER, Size(0.24f, 0.14f), 10);
    if (b)
        b->addButtonIconTextToCenter(Localization::getStr(textKey).c_str(), FONTSIZE::SIZE_10, LAYOUT_CENTER, 0.8f,
                                     0.6f);
    return b;
}

// A key's text followed by a value, as one label.
engine::Label* addLine(engine::Node* parent, const std::string& text, const Vec2& pos, float width = 0.4f) {
    // The anchor is the middle of the left edge, so pos is where the text begins. On the info tab
    // a caption at x 0.5 with width 0.12 ends at 0.62, exactly where the user id starts.
    return VUU::addLabel(parent, text, pos, Vec2(0.f, 0.5f), Size(width, 0.06f), 10, false,
                         engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
}

}  // namespace

// Shared by all instances because the input callback is a plain static function with no screen to
// write to. The next update consumes it.
bool PlayerInfoAndRecord::PIARinputSucceeded = false;

// The screen passes itself to the binding twice, once as its listener, so the binding must not
// outlive it; as a member it cannot.
PlayerInfoAndRecord::PlayerInfoAndRecord() : mBinding(this, this, AccountPaths::GUEST_FORMAL_SHORT, true) {
    mGlobalLayout = !OmbraJniCall::iscurrentDeviceAreaIsSetForChina();
}

// busyShow registers this screen as the loading dialog's owner. The dialog is a singleton that
// outlives the screen, so the tie has to be cut here.
PlayerInfoAndRecord::~PlayerInfoAndRecord() { ombraNetLoadingDialog::GetInstance()->forgetOwner(this); }

void PlayerInfoAndRecord::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    // Order -1 keeps everything startGame builds behind the tab pictures and their labels, which
    // sit directly on the layer.
    mTabContent = VUU::addNode_FillParent(layer, -1);
    struct Tab {
        int id;
        const char* sprite;
        float y;
        const char* label;
        float labelY;
    };
    const Tab tabs[2] = {{BUTTON_INFO_TAB, "ui/inviteFriends_button.png", 1.f, "playerinfo", 0.62f},
                         {BUTTON_RECORD_TAB, "ui/inviteFriends_button2.png", 0.5f, "recordinfo", 0.18f}};
    for (int i = 0; i < 2; ++i) {
        mTabSprites[i] = VUU::addSpriteStreched(layer, tabs[i].sprite, Vec2(0.07f, tabs[i].y), Vec2(0.5f, 1.f),
                                                Size(0.13f, 0.5f), 1);
        mTabLabels[i] = VUU::addLabel(layer, Localization::getStr(tabs[i].label), Vec2(0.06f, tabs[i].labelY),
                                      LAYOUT_CENTER, Size(0.1f, 0.2f), 3);
        // The button lies over the tab picture with the same place and size and is made fully
        // transparent below, so it only catches presses. It belongs to the layer and not to
        // mTabContent, so a press that rebuilds the tab does not delete the button being handled.
        VortButton* button = VUU::addVortButton(layer, tabs[i].sprite, nullptr, this, tabs[i].id,
                                                Vec2(0.07f, tabs[i].y), Vec2(0.5f, 1.f), Size(0.13f, 0.5f), 2);
        if (button) button->setOpacityForSprites(0);
        (i == 0 ? mInfoTab : mRecordTab) = button;
    }
    mClose = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_CLOSE, Vec2(1.f, 0.f),
                                LAYOUT_BOTTOM_RIGHT, Size(0.1f, 0.1f), 20);
    if (mClose) setActiveMogaButton(mClose, false);
    mRename = NamePanel::build(layer, kRenamePanelZ, this, BUTTON_RENAME_OK, BUTTON_RENAME_FIELD, BUTTON_RENAME_CLOSE,
                               kRenameFieldHeight);
    // Has to come after mTabContent is created, since startGame clears and fills that node without
    // a null check.
    startGame(BUTTON_INFO_TAB);
}

// Also serves as the refresh after a rename or a binding: the labels are not updated in place, the
// whole tab is built anew from PlayerData.
void PlayerInfoAndRecord::startGame(int tab) {
    mTab = tab == BUTTON_INFO_TAB ? BUTTON_INFO_TAB : BUTTON_RECORD_TAB;
    // These buttons and the pen are children of mTabContent and go with removeAllChildren.
    // Clearing the pointers first means that ButtonControl and getButton, which test for null,
    // never meet a deleted button, and that slots the new tab does not fill stay null.
    for (VortButton*& b : mAccountButtons) b = nullptr;
    mPen = nullptr;
    mTabContent->removeAllChildren();
    VUU::addSpriteStreched(mTabContent, "bg/bg_test.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    if (engine::Sprite* light = VUU::addSpriteStreched(mTabContent, "bg/spotlight0.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                       LAYOUT_FULL_SIZE, 1))
        light->setOpacity(160);
    engine::Node* page = VUU::addNode_FillParent(mTabContent, 2);
    if (mTab == BUTTON_INFO_TAB) buildInfoTab(page);
    else buildRecordTab(page);
}

void PlayerInfoAndRecord::buildInfoTab(engine::Node* tab) {
    PlayerData* p = profile();
    const bool boy = p->getOnlineAccountUserSex() != 0;
    const std::string url = p->getOnlineAccountUserUrl();
    // Our own pictures are shown as they are; any other address shows the
    // picture by sex (pictures from addresses are not downloaded here).
    const bool localPicture = url == OnlineAccount::BOY_PICTURE || url == OnlineAccount::GIRL_PICTURE;
    // Both constants double as file names and as the stored address, so a match can be loaded
    // directly. With a foreign address and sex 0 the girl's picture is chosen, with any other
    // value the boy's.
    const std::string avatar = localPicture ? url : (boy ? OnlineAccount::BOY_PICTURE : OnlineAccount::GIRL_PICTURE);
    if (engine::Sprite* head = VUU::addSprite(tab, avatar, Vec2(0.34f, 0.65f), LAYOUT_CENTER, Size(0.4f, 0.4f), 5)) {
        const float h = head->getContentSize().height;
        const float tabHeight = VUU::getHTotal(tab);
        if (h > 0 && tabHeight > 0) {
            // Brings the picture to 0.4 of the tab's height, with the parents' own scaling divided
            // out. For a tab 600 high, a picture 300 high and a total scale of 1 this gives 0.8,
            // which the next step lowers to 0.72; a picture 200 high gives 1.2 and stays so. The
            // check above avoids a division by zero for an empty picture.
            float scale = 0.4f * tabHeight / h / VUU::getScaleFactorTotalY(tab);
            if (scale < 1.f) scale *= 0.9f;
            head->setScale(scale);
        }
    }
    // The name moves slightly right while the pen is on show. The same flag decides the pen's
    // visibility below and is cleared after a successful rename.
    const float nameX = OmbraTools::m_bisChangeName ? 0.63f : 0.6f;
    OmbraTools::textAddStroke(tab, p->getPlayerName(), "", FONTSIZE::SIZE_10, engine::Color3B(255, 255, 255), 3.f,
                              VortTextLayout(Vec2(nameX, 0.78f), LAYOUT_CENTER, FONTSIZE::SIZE_10), false, 6);
    mPen = VUU::addVortButton(tab, "ui/button_pen.png", nullptr, this, BUTTON_PEN, Vec2(0.8f, 0.78f), LAYOUT_CENTER,
                              Size(0.06f, 0.09f), 7);
    if (mPen) mPen->setVisible(OmbraTools::m_bisChangeName);
    addLine(tab, Localization::getStr("UID"), Vec2(0.5f, 0.7f), 0.12f);
    addLine(tab, p->getOnlineAccountUserid(), Vec2(0.62f, 0.7f), 0.32f);
    addLine(tab, Localization::getStr("grade_colon"), Vec2(0.5f, 0.62f), 0.12f);
    // Despite its name getCurrentRank yields a score here, which has to go through getRankForScore
    // before it can pick an icon or a name.
    const int rank = RANKS::getRankForScore(p->getCurrentRank());
    if (engine::Sprite* icon =
            VUU::addSprite(tab, RANKS::getRankIconForRank(rank), Vec2(0.66f, 0.62f), LAYOUT_CENTER, Size(0.07f, 0.1f), 5))
        icon->setScale(icon->getScale() * 0.7f / 0.7f);
    addLine(tab, RANKS::getRankNameForRank(rank), Vec2(0.71f, 0.62f), 0.24f);
    VUU::addSpriteStreched(tab, "onlineaccount/line.png", Vec2(0.575f, 0.45f), LAYOUT_CENTER, Size(0.72f, 0.01f), 5);
    // The account type picks the set of buttons: login choices for a guest, invite and logout for
    // everyone else. After a binding or a logout the type differs, so the tab must be rebuilt to
    // show the right set.
    if (p->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST) {
        addLine(tab, Localization::getStr("playerinfo_fristlanding"), Vec2(0.18f, 0.07f), 0.6f);
        if (mGlobalLayout) {
            mAccountButtons[0] =
                addAccountButton(tab, this, BUTTON_FACEBOOK, "onlineaccount/accountbtn4.png", "fblogin", Vec2(0.28f, 0.28f));
            mAccountButtons[1] = addAccountButton(tab, this, BUTTON_WECHAT, "onlineaccount/accountbtn2.png",
                                                  "wechatlogin", Vec2(0.55f, 0.28f));
            mAccountButtons[2] =
                addAccountButton(tab, this, BUTTON_QQ, "onlineaccount/accountbtn1.png", "qqlogin", Vec2(0.82f, 0.28f));
        } else {
            // WeChat and QQ keep slots 1 and 2 in both layouts, so the installation check below
            // works for either. Slot 0 stays null here from startGame's clearing.
            mAccountButtons[1] = addAccountButton(tab, this, BUTTON_WECHAT, "onlineaccount/accountbtn2.png",
                                                  "wechatlogin", Vec2(0.35f, 0.28f));
            mAccountButtons[2] =
                addAccountButton(tab, this, BUTTON_QQ, "onlineaccount/accountbtn1.png", "qqlogin", Vec2(0.72f, 0.28f));
        }
        // Only visibility is changed. ButtonControl may enable the button again later, but it does
        // not show it, so it stays hidden until the tab is rebuilt.
        if (mAccountButtons[1] && !bridge()->getWxIsInstalled()) mAccountButtons[1]->setVisible(false);
    } else {
        mAccountButtons[0] = addAccountButton(tab, this, BUTTON_INVITE, "onlineaccount/accountbtn2.png",
                                              "invitefriends", Vec2(0.35f, 0.28f));
        if (mAccountButtons[0]) {
            // The invite button exists but is neither seen nor pressable. ButtonControl skips its
            // id so that closing the rename panel does not enable it.
            mAccountButtons[0]->setVisible(false);
            mAccountButtons[0]->setEnabled(false);
        }
        mAccountButtons[1] = addAccountButton(tab, this, BUTTON_LOGOUT, "onlineaccount/accountbtn5.png",
                                              "playerlogout", Vec2(0.73f * 0.75f, 0.28f));
    }
}

void PlayerInfoAndRecord::buildRecordTab(engine::Node* tab) {
    PlayerData* p = profile();
    const int score = p->getCurrentRank();
    const int rank = RANKS::getRankForScore(score);
    addLine(tab, Localization::getStr("totalfrequency") + std::to_string(p->getProperty(PD::ONLINE_ROUNDS_PLAYED)),
            Vec2(0.2f, 0.85f));
    addLine(tab, Localization::getStr("statstext21") + RANKS::getRankNameForRank(rank), Vec2(0.2f, 0.75f), 0.3f);
    VUU::addSprite(tab, RANKS::getRankIconForRank(rank), Vec2(0.54f, 0.75f), LAYOUT_CENTER, Size(0.06f, 0.09f), 5);
    addLine(tab, Localization::getStrReplaceInt("statstext24", "%d", score), Vec2(0.6f, 0.75f), 0.3f);
    // The highest rank has no successor, so the block with the next rank's name, icon and score is
    // left out there; rank + 1 would otherwise run past the last rank.
    if (rank < RANKS::getAmountOfRanks()) {
        addLine(tab, Localization::getStr("statstext22") + RANKS::getRankNameForRank(rank + 1), Vec2(0.2f, 0.65f), 0.3f);
        VUU::addSprite(tab, RANKS::getRankIconForRank(rank + 1), Vec2(0.54f, 0.65f), LAYOUT_CENTER, Size(0.06f, 0.09f),
                       5);
        addLine(tab, Localization::getStrReplaceInt("statstext23", "%d", RANKS::getScoreRequiredForRank(rank)),
                Vec2(0.6f, 0.65f), 0.3f);
    }
    VUU::addSpriteStreched(tab, "onlineaccount/line.png", Vec2(0.575f, 0.56f), LAYOUT_CENTER, Size(0.72f, 0.01f), 5);
    const std::pair<const char*, int> stats[] = {{"statstext2_1", PD::ONLINE_WINS},
                                                 {"statstext3_1", PD::KILLS},
                                                 {"statstext4_1", PD::ROUNDS_ENDED_DEAD},
                                                 {"statstext5_1", PD::SELF_KILLS}};
    // The four lines step down by 0.09 of the tab's height: 0.46, 0.37, 0.28 and 0.19. A further
    // statistic would land at 0.10.
    float y = 0.46f;
    for (const auto& [key, property] : stats) {
        addLine(tab, Localization::getStr(key) + std::to_string(p->getProperty(property)), Vec2(0.2f, y), 0.5f);
        y -= 0.09f;
    }
}

// --- per frame and buttons ----------------------------------------------------------------------

void PlayerInfoAndRecord::update_OverrideThis(float) {
    // The callback carries only success or failure, so the text itself is fetched from InputHelper
    // here. The flag is dropped first so that one input is handled once.
    if (PIARinputSucceeded) {
        PIARinputSucceeded = false;
        // A previous text may have left OK disabled and a warning on the panel. Both are reset
        // before the new text is checked, so a clean name after a refused one can be sent.
        mRename.setOkEnabled(true);
        mRename.setTipKey("");
        std::string text = InputHelper::getInstance()->getContent();
        // An emptied field falls back to the default name, so this path never leaves an empty name
        // to be posted.
        if (text.empty()) text = OnlineAccount::DEFAULT_NAME;
        setRenameText(text);
        if (CChatMgr::HasStopWords(text)) {
            mRename.setOkEnabled(false);
            mRename.setTipKey("sensitiveword");
        }
    }
    // Runs every frame, typed text or not, because the binding advances its steps from here.
    mBinding.update();
}

// A failed input writes false, so the update leaves the current rename text and tip untouched.
void PlayerInfoAndRecord::PIARinputReceived(bool succeeded) { PIARinputSucceeded = succeeded; }

void PlayerInfoAndRecord::vortButtonPressed(int id) {
    mLastPressed = id;
    switch (id) {
        case BUTTON_FACEBOOK:
        case BUTTON_WECHAT:
        case BUTTON_QQ: {
            // Indexed directly by the button id, 1 to 3, hence the empty entry at 0. Renumbering
            // the three login buttons means reordering this table.
            static const char* const kEvents[] = {"", "点击“个人信息界面：FB登陆”的次数", "点击“个人信息界面：微信登陆”的次数",
                                                  "点击“个人信息界面：QQ登陆”的次数"};
            bridge()->TD_OnEvent(kEvents[id]);
            // A press during any other step is still counted as an event but does not start a
            // second binding over the running one.
            if (mBinding.getStep() == GuestBinding::Step::Idle || mBinding.getStep() == GuestBinding::Step::HostBind)
                mBinding.start(id);
            break;
        }
        case BUTTON_INFO_TAB:
            startGame(BUTTON_INFO_TAB);
            bridge()->TD_OnEvent("点击“个人信息界面：个人信息”的次数");
            bridge()->TD_OnEvent("点击个人信息");
            break;
        case BUTTON_RECORD_TAB:
            startGame(BUTTON_RECORD_TAB);
            bridge()->TD_OnEvent("点击“个人信息界面：战绩统计”的次数");
            bridge()->TD_OnEvent("点击战绩统计");
            break;
        case BUTTON_INVITE:
            bridge()->shareContent();
            bridge()->TD_OnEvent("玩家点击邀请好友");
            break;
        case BUTTON_LOGOUT: logout(); break;
        case BUTTON_PEN: openRename(); break;
        case BUTTON_RENAME_OK: {
            // OK and the field are locked while the request is under way: a second press would
            // post the name twice, and a new edit could change mRenameText, which the reply
            // handler stores as the accepted name. onNicknameReply unlocks both.
            mRename.setOkEnabled(false);
            if (mRename.field) mRename.field->setEnabled(false);
            busyShow();
            accountrequests::post(AccountPaths::UPDATE_NICKNAME, "sendbindingmsg",
                                  accountrequests::nicknameFields(mRenameText), this,
                                  [](engine::Ref* self, const engine::HttpResponse& reply) {
                                      static_cast<PlayerInfoAndRecord*>(self)->onNicknameReply(reply);
                                  });
            break;
        }
        case BUTTON_RENAME_FIELD:
            InputHelper::getInstance()->askForInput(Localization::getStr("inputname"),
                                                    profile()->getOnlineAccountUserName(), true, MAX_NAME_LENGTH,
                                                    &PlayerInfoAndRecord::PIARinputReceived);
            break;
        case BUTTON_RENAME_CLOSE: ButtonControl(true); break;
        // BUTTON_CLOSE has no case of its own and ends up here, as does any unknown id. A fresh
        // main menu replaces the topmost screen, whereas the back key merely closes this one. The
        // isClosing test keeps the screen from being closed a second time if the replacement has
        // already begun it.
        default:
            VortScene::replaceTopmostVortScreen(OmbraMainMenu::createMainMenu(false), true);
            if (!isClosing()) closeScreen();
            break;
    }
}

void PlayerInfoAndRecord::ButtonControl(bool enabled) {
    // Slots can be null, depending on the tab, the account type and the layout, so each is tested.
    for (VortButton* b : mAccountButtons)
        if (b && (b->getIdentifier() != BUTTON_INVITE)) b->setEnabled(enabled);
    for (VortButton* b : {mClose, mInfoTab, mRecordTab, mPen})
        if (b) b->setEnabled(enabled);
    if (mClose) mClose->setVisible(enabled);
    // The panel is the exact opposite of the rest: it shows while the screen's buttons are off, so
    // nothing behind it reacts.
    if (mRename.page) mRename.page->setVisible(!enabled);
}

// Starts from the stored account name, not from the last attempt, so an abandoned edit is
// forgotten. That name is checked as well, and OK stays off if it contains a stop word.
void PlayerInfoAndRecord::openRename() {
    setRenameText(profile()->getOnlineAccountUserName());
    mRename.setOkEnabled(true);
    mRename.setTipKey("selectnametips");
    if (CChatMgr::HasStopWords(mRenameText)) {
        mRename.setOkEnabled(false);
        mRename.setTipKey("sensitiveword");
    }
    ButtonControl(false);
}

// Keeps the text that will be posted and the text on the panel the same; changing either alone
// would send a name the player does not see.
void PlayerInfoAndRecord::setRenameText(const std::string& text) {
    mRenameText = text;
    mRename.setName(text);
}

void PlayerInfoAndRecord::onNicknameReply(const engine::HttpResponse& httpReply) {
    // Done before anything is read from the reply, so every early return below leaves the loading
    // dialog closed and the panel usable for another try.
    busyHide();
    const AccountReply reply = accountrequests::read(httpReply, "ResupdatePlayerNickNameCallBack");
    mRename.setOkEnabled(true);
    if (mRename.field) mRename.field->setEnabled(true);
    if (reply.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, this);
        return;
    }
    // A reply that is no object changes neither name nor tip; the panel simply stays open.
    if (!reply.isObject) return;
    switch (reply.code) {
        case 1000:
            profile()->savePlayerName(mRenameText);
            profile()->setOnlineAccountUserName(mRenameText);
            // Must precede startGame, which reads the flag to place the name and to hide the pen.
            // ButtonControl then closes the panel and enables the rebuilt buttons.
            OmbraTools::m_bisChangeName = false;
            startGame(BUTTON_INFO_TAB);
            ButtonControl(true);
            break;
        // The refusals keep the panel open with the reason as its tip, so the player can edit and
        // send again. An unlisted code leaves the earlier tip standing.
        case 2001: mRename.setTipKey("ombranicknameerror"); break;
        case 2002: mRename.setTipKey("selectnameerror"); break;
        case 1010: mRename.setTipKey("sensitiveword"); break;
        case 1011: mRename.setTipKey("nametoolang"); break;
        default: break;
    }
}

void PlayerInfoAndRecord::logout() {
    OmbraReportingInterface* r = reports();
    r->sendgameevent_login(1, 0, 0, 0);
    r->sendActiveCostume();
    // Sent while the account's id is still stored: the reset deletes it.
    r->sendupdatePlayerLastLoginInfo(false);
    // Wipes the local account data, so the logged-out type is set further down, after this call,
    // where the wipe cannot overwrite it.
    OmbraTools::PlayerDateClean(true);
    bridge()->UserLogOut();
    bridge()->TD_OnEvent("点击“个人信息界面：注销用户”的次数");
    // The logout ends on the account screen wherever this screen was opened.
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_LOGGED_OUT);
    VortScene::replaceTopmostVortScreen(new OnlineAccount(this), true);
    if (!isClosing()) closeScreen();
}

// --- the binding's end ----------------------------------------------------------------------------

void PlayerInfoAndRecord::guestBindingGiftPaid() { mBinding.uploadPlayerInfo(); }

// The account name is copied to the player name first because the info tab draws the latter. The
// tab is rebuilt whatever the code, but the login is reported to the server only for 1000.
void PlayerInfoAndRecord::guestBindingUploaded(int code) {
    profile()->savePlayerName(profile()->getOnlineAccountUserName());
    startGame(BUTTON_INFO_TAB);
    if (code == 1000) reports()->sendupdatePlayerLastLoginInfo(true);
}

// Same refresh as after an upload, but there is no result code to test, so the login is reported
// unconditionally.
void PlayerInfoAndRecord::guestBindingChecked() {
    profile()->savePlayerName(profile()->getOnlineAccountUserName());
    startGame(BUTTON_INFO_TAB);
    reports()->sendupdatePlayerLastLoginInfo(true);
}

// --- helpers ------------------------------------------------------------------------------------------

void PlayerInfoAndRecord::busyShow() { ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this); }

// Passes the same owner as busyShow, so that the call refers to this screen's own request.
void PlayerInfoAndRecord::busyHide() { ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this); }

// Account buttons are searched by id since a slot's meaning varies: slot 1 holds WeChat for a
// guest and logout otherwise. A button absent from the current tab gives null, for example the pen
// on the record tab.
VortButton* PlayerInfoAndRecord::getButton(int id) const {
    for (VortButton* b : mAccountButtons)
        if (b && b->getIdentifier() == id) return b;
    switch (id) {
        case BUTTON_INFO_TAB: return mInfoTab;
        case BUTTON_RECORD_TAB: return mRecordTab;
        case BUTTON_CLOSE: return mClose;
        case BUTTON_PEN: return mPen;
        case BUTTON_RENAME_OK: return mRename.ok;
        case BUTTON_RENAME_FIELD: return mRename.field;
        case BUTTON_RENAME_CLOSE: return mRename.close;
        default: return nullptr;
    }
}
