/*
 * Lays out a dimmed window with a title, a description, a close button and two or three bind
 * buttons, and passes the bind presses to the GuestBinding member. That member advances through
 * the dialog's update and reports back through the guestBinding calls. The gift call starts the
 * upload and closes the dialog, while the uploaded and checked calls put a new main menu in place.
 * These calls can arrive once the dialog is already closing, so the closes here test isClosing
 * first.
 */
#include "publisherscreens/OnlineAccountDialog.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "publisher/OmbraAccountRequests.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// mBinding is declared before the other members, so the layout flag and button pointers are not
// yet initialised while its constructor receives this object.
OnlineAccountDialog::OnlineAccountDialog() : mBinding(this, this, AccountPaths::GUEST_FORMAL, false) {
    mGlobalLayout = !OmbraJniCall::iscurrentDeviceAreaIsSetForChina();
}

void OnlineAccountDialog::init_OverrideThis() {
    // Opacity 150 of 255 leaves the screen behind visible through the dark veil at about 41
    // percent.
    if (engine::Sprite* veil = VUU::addSprite_FillParent(this, "common/graybackground.png", -1)) {
        veil->setOpacity(150);
        veil->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Node* layer = getContentLayer();
    engine::Sprite* window =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.7f, 0.6f), 0);
    // Without the window picture the widgets hang on the content layer, so their fractional
    // positions then refer to the whole layer.
    engine::Node* panel = window ? static_cast<engine::Node*>(window) : layer;
    VUU::addLabel(panel, Localization::getStr("accountlogintitle"), Vec2(0.5f, 0.92f), Vec2(0.5f, 1.f),
                  Size(0.7f, 0.13f), 10);
    VUU::addLabelMultiLine(panel, Localization::getStr("accountlogindes"), Vec2(0.23f, 0.55f), Vec2(0.f, 0.5f),
                           Size(0.62f, 0.07f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    mClose = VUU::addVortButton(panel, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.84f, 0.78f),
                                LAYOUT_CENTER, Size(0.1f, 0.15f), 20);
    // Returns null when the button cannot be made, and the member then stays null. The x value is
    // the only position that varies between the layouts.
    auto addBind = [&](int id, const char* picture, const char* textKey, const char* icon, float x) {
        VortButton* b = VUU::addVortButton(panel, picture, nullptr, this, id, Vec2(x, 0.25f), LAYOUT_CENTER,
                                           Size(0.3f, 0.2f), 10);
        if (!b) return b;
        b->addButtonIconToCenter(icon, Size(0.25f, 0.7f), Vec2(0.18f, 0.5f), 10);
        b->addButtonIconTextToCenter(Localization::getStr(textKey).c_str(), FONTSIZE::SIZE_8, Vec2(0.62f, 0.5f), 0.6f,
                                     0.55f);
        return b;
    };
    if (mGlobalLayout) {
        mFacebook = addBind(BUTTON_FACEBOOK, "onlineaccount/accountbtn4.png", "userlogin", "onlineaccount/fbicon.png",
                            0.2f);
        mWeChat = addBind(BUTTON_WECHAT, "ui/blank_button1_green.png", "wechatlogin", "onlineaccount/wechaticon.png",
                          0.5f);
        mQQ = addBind(BUTTON_QQ, "ui/blank_button1.png", "qqlogin", "onlineaccount/qqicon.png", 0.8f);
    } else {
        // mFacebook stays null in this layout, so getButton returns null for its id.
        mWeChat = addBind(BUTTON_WECHAT, "ui/blank_button1_green.png", "wechatlogin", "onlineaccount/wechaticon.png",
                          0.3f);
        mQQ = addBind(BUTTON_QQ, "ui/blank_button1.png", "qqlogin", "onlineaccount/qqicon.png", 0.7f);
    }
    // The button is hidden, not removed: getButton still returns it and QQ keeps its place.
    if (mWeChat && !OmbraJniCall::GetInstance()->getWxIsInstalled()) mWeChat->setVisible(false);
}

void OnlineAccountDialog::update_OverrideThis(float) { mBinding.update(); }

void OnlineAccountDialog::vortButtonPressed(int id) {
    switch (id) {
        case BUTTON_FACEBOOK:
        case BUTTON_WECHAT:
        case BUTTON_QQ:
            // A press in HostBind starts again with the newly chosen id; in the steps after it
            // presses are dropped, so a binding under way is not restarted.
            if (mBinding.getStep() == GuestBinding::Step::Idle || mBinding.getStep() == GuestBinding::Step::HostBind)
                mBinding.start(id);
            break;
        case BUTTON_CLOSE:
            if (!isClosing()) closeScreen();
            break;
        default: break;
    }
}

void OnlineAccountDialog::guestBindingGiftPaid() {
    // The upload starts before the close, and its answer comes back through guestBindingUploaded.
    mBinding.uploadPlayerInfo();
    if (!isClosing()) closeScreen();
}

void OnlineAccountDialog::guestBindingUploaded(int) { rebuildMainMenu(); }

void OnlineAccountDialog::guestBindingChecked() { rebuildMainMenu(); }

void OnlineAccountDialog::rebuildMainMenu() {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    PlayerData* profile = PlayerData::getInstance();
    reports->sendupdatePlayerLastLoginInfo(true);
    // The name is stored before the menu is created, so a menu reading the profile while it is
    // built finds the account's name.
    profile->savePlayerName(profile->getOnlineAccountUserName());
    VortScene::replaceTopmostVortScreen(OmbraMainMenu::createMainMenu(false), true);
    reports->sendupdatePlayerLastLoginInfo(true);
    if (!isClosing()) closeScreen();
}

VortButton* OnlineAccountDialog::getButton(int id) const {
    switch (id) {
        case BUTTON_FACEBOOK: return mFacebook;
        case BUTTON_WECHAT: return mWeChat;
        case BUTTON_QQ: return mQQ;
        case BUTTON_CLOSE: return mClose;
        default: return nullptr;
    }
}
