// The account screen's pages: the login page, the sex and name panels, the
// error panel and the progress page.
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "publisherscreens/OnlineAccount.h"

using engine::Size;
using engine::Vec2;

namespace {

// Higher values draw on top. The progress page covers the login page, the sex and name panels lie
// over both, and the error panel comes last so that it can cover whatever is showing when a
// failure occurs.
constexpr int kLoginPageZ = 0;
constexpr int kProgressPageZ = 10;
constexpr int kSexPanelZ = 20;
constexpr int kNamePanelZ = 30;
constexpr int kErrorPanelZ = 40;
const Size kLoginButtonSize(0.2f, 0.15f);
constexpr float kLoginButtonY = 0.3f;
// The name field's height in points.
constexpr float kFieldHeight = 77.f;

// A full page over the content layer: the panels lie on a gray veil.
engine::Node* addPage(engine::Node* layer, int z, bool veil) {
    // Everything on a page is a child of this node, so one setVisible call on it shows or hides
    // the whole page, veil included.
    engine::Node* page = VUU::addNode_FillParent(layer, z);
    if (veil)
        if (engine::Sprite* gray = VUU::addSpriteStreched(page, "common/graybackground.png", LAYOUT_CENTER,
                                                          LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0)) {
            gray->setOpacity(150);
            gray->setColor(engine::Color3B(50, 50, 50));
        }
    return page;
}

// A login button with an icon picture or a text on it.
VortButton* addLoginButton(engine::Node* page, IVortButtonListener* listener, int id, const char* picture,
                           const Vec2& pos, const char* icon, const char* textKey) {
    VortButton* button = VUU::addVortButton(page, picture, nullptr, listener, id, pos, LAYOUT_CENTER,
                                            kLoginButtonSize, 5);
    // A missing button leaves the caller's member null, which is why later code has to test these
    // pointers.
    if (!button) return nullptr;
    // Icon and text are independent options; each caller here passes one of them and null for the
    // other.
    if (icon) button->addButtonIconToCenter(icon, Size(0.8f, 0.7f), LAYOUT_CENTER, 10);
    if (textKey)
        button->addButtonIconTextToCenter(Localization::getStr(textKey).c_str(), FONTSIZE::SIZE_10, LAYOUT_CENTER,
                                          0.8f, 0.6f);
    return button;
}

}  // namespace

// Adds the framed window with its title and returns the node that the panel's widgets belong on.
// If the window picture is missing, that is the page itself, without a title, and the widgets'
// fractions then refer to the full page instead of the window.
engine::Node* OnlineAccount::addPanelWindow(engine::Node* page, const Size& size, const std::string& titleKey) {
    engine::Sprite* window =
        VUU::addSpriteStreched(page, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, size, 5);
    if (!window) return page;
    VUU::addLabel(window, Localization::getStr(titleKey), Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.8f, 0.12f), 10);
    return window;
}

// Creates the login buttons of one layout only. The global layout has no channel button and the
// other has no Facebook button, so the matching member remains null. mGlobalLayout must therefore
// be settled before this runs.
void OnlineAccount::buildLoginPage(engine::Node* layer) {
    mLoginPage = addPage(layer, kLoginPageZ, false);
    VUU::addSpriteStreched(mLoginPage, "bg/bg_test4.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    if (mGlobalLayout) {
        mFacebook = addLoginButton(mLoginPage, this, BUTTON_FACEBOOK, "onlineaccount/accountbtn4.png",
                                   Vec2(0.13f, kLoginButtonY), nullptr, "fblogin");
        mQQ = addLoginButton(mLoginPage, this, BUTTON_QQ, "onlineaccount/accountbtn1.png", Vec2(0.38f, kLoginButtonY),
                             nullptr, "qqlogin");
        mWeChat = addLoginButton(mLoginPage, this, BUTTON_WECHAT, "onlineaccount/accountbtn2.png",
                                 Vec2(0.63f, kLoginButtonY), nullptr, "wechatlogin");
        mGuest = addLoginButton(mLoginPage, this, BUTTON_GUEST, "onlineaccount/accountbtn3.png",
                                Vec2(0.87f, kLoginButtonY), nullptr, "guestlogin");
    } else {
        mQQ = addLoginButton(mLoginPage, this, BUTTON_QQ, "onlineaccount/accountbtn6.png", Vec2(0.35f, kLoginButtonY),
                             "ombraui/MainMenuQQlogin.png", nullptr);
        mWeChat = addLoginButton(mLoginPage, this, BUTTON_WECHAT, "onlineaccount/accountbtn6.png",
                                 Vec2(0.65f, kLoginButtonY), "ombraui/MainMenuwechatlogin.png", nullptr);
        mGuest = addLoginButton(mLoginPage, this, BUTTON_GUEST, "onlineaccount/accountbtn6.png",
                                Vec2(0.8f, kLoginButtonY), nullptr, "guestlogin");
        // The channel button takes the middle of the row. At a width of 0.2 it reaches from 0.4 to
        // 0.6, which runs into QQ (0.25 to 0.45) and WeChat (0.55 to 0.75), so it is not laid out
        // to be shown beside them.
        mChannel = addLoginButton(mLoginPage, this, BUTTON_CHANNEL, "onlineaccount/accountbtn6.png",
                                  Vec2(0.5f, kLoginButtonY), "ombraui/MainMenuLogin.png", nullptr);
    }
    // Every button starts hidden and has to be shown explicitly once it is known which logins
    // apply. The list names the buttons of both layouts, so the null test skips those not built.
    for (VortButton* b : {mFacebook, mQQ, mWeChat, mGuest, mChannel})
        if (b) b->setVisible(false);
    VUU::addLabelMultiLine(mLoginPage, Localization::getStr("healthstatement"), Vec2(0.5f, 0.1f), LAYOUT_CENTER,
                           Size(0.8f, 0.04f), 5, false, engine::TextHAlignment::CENTER);
    VUU::addSprite(mLoginPage, "ombraui/BH.png", Vec2(0.84f, 0.89f), LAYOUT_CENTER, Size(0.2f, 0.12f), 5);
}

void OnlineAccount::buildSexPanel(engine::Node* layer) {
    // The veil lies at order 0 and the window at 5 within the page, so the veil dims what is
    // behind without dimming the window.
    mSexPanel = addPage(layer, kSexPanelZ, true);
    engine::Node* window = addPanelWindow(mSexPanel, Size(0.7f, 0.65f), "selectsex");
    mBoy = VUU::addVortButton(window, BOY_PICTURE, nullptr, this, BUTTON_BOY, Vec2(0.25f, 0.45f), LAYOUT_CENTER,
                              Size(0.3f, 0.5f), 10);
    mGirl = VUU::addVortButton(window, GIRL_PICTURE, nullptr, this, BUTTON_GIRL, Vec2(0.75f, 0.45f), LAYOUT_CENTER,
                               Size(0.3f, 0.5f), 10);
    mSexTip = VUU::addLabel(window, Localization::getStr("landingtips"), Vec2(0.5f, 0.12f), LAYOUT_CENTER,
                            Size(0.8f, 0.08f), 10);
    // The tip has its own visibility: showing the panel does not bring it up, it must be switched
    // on separately.
    if (mSexTip) mSexTip->setVisible(false);
    mSexPanel->setVisible(false);
}

void OnlineAccount::buildNamePanel(engine::Node* layer) {
    // The page, the OK button and the field arrive together in one NamePanel value, which the name
    // getters read, so this has to run before they are used. The height passed is in points,
    // unlike the fractions used for the other widgets.
    mNamePanel = NamePanel::build(layer, kNamePanelZ, this, BUTTON_NAME_OK, BUTTON_NAME_FIELD, -1, kFieldHeight);
}

// Builds the panel once and keeps it hidden, so reporting a failure only needs the text set and
// the page shown. The label starts with the network error text, which stands until another message
// replaces it.
void OnlineAccount::buildErrorPanel(engine::Node* layer) {
    mErrorPanel = addPage(layer, kErrorPanelZ, true);
    engine::Node* window = addPanelWindow(mErrorPanel, Size(0.8f, 0.8f), "ombranetworkerrortopic");
    VUU::addSprite(window, "ui/headsad.png", Vec2(0.2f, 0.5f), LAYOUT_CENTER, Size(0.22f, 0.4f), 10);
    // Anchored at its left middle, the text runs from 0.36 to 0.92 of the window's width, clear of
    // the picture, which ends at 0.31. Extra lines spread evenly above and below the middle.
    mErrorText = VUU::addLabelMultiLine(window, Localization::getStr("ombranetworkerrortext"), Vec2(0.36f, 0.5f),
                                        Vec2(0.f, 0.5f), Size(0.56f, 0.07f), 10, false, engine::TextHAlignment::LEFT,
                                        Vec2(0.f, 0.5f));
    mErrorClose = VUU::addVortButton(window, "ui/close_button.png", nullptr, this, BUTTON_ERROR_CLOSE,
                                     Vec2(0.97f, 0.95f), LAYOUT_CENTER, Size(0.1f, 0.14f), 20);
    mErrorPanel->setVisible(false);
}

void OnlineAccount::buildProgressPage(engine::Node* layer) {
    // No veil is needed, because the full-size background hides the login page below. It is the
    // same picture as there, so changing pages leaves the background as it was.
    mProgressPage = addPage(layer, kProgressPageZ, false);
    VUU::addSpriteStreched(mProgressPage, "bg/bg_test4.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    mLoadingPicture =
        VUU::addSprite(mProgressPage, "ombraui/loading.png", Vec2(0.5f, 0.16f), LAYOUT_CENTER, Size(0.3f, 0.06f), 5);
    mBarFrame = VUU::addSpriteStreched(mProgressPage, "ombraui/bar1.png", Vec2(0.5f, 0.1f), LAYOUT_CENTER,
                                       Size(0.62f, 0.05f), 5);
    // The bar is slightly smaller than its frame (0.6 against 0.62 wide) and one order above it,
    // which leaves a rim of 0.01 visible at each end.
    mBar = VUU::addProgressTimer(mProgressPage, "ombraui/bar.png", Vec2(0.5f, 0.1f), LAYOUT_CENTER,
                                 Size(0.6f, 0.028f), 6, false, LAYOUT_CENTER, false);
    if (mBar) {
        // Bar type with the midpoint at x 0 and a change rate in x only makes the bar grow from
        // left to right at full height. It spans 0.2 to 0.8 of the page, so 40 percent fills it up
        // to 0.2 + 0.6 * 0.4 = 0.44.
        mBar->setType(engine::ProgressTimer::Type::Bar);
        mBar->setMidpoint(Vec2(0.f, 0.f));
        mBar->setBarChangeRate(Vec2(1.f, 0.f));
        mBar->setPercentage(0.f);
    }
    // Order 7 puts the logo over both bar and frame; it is placed near the left end, where the
    // filling begins.
    mBarLogo =
        VUU::addSprite(mProgressPage, "ombraui/barlogo.png", Vec2(0.23f, 0.11f), LAYOUT_CENTER, Size(0.08f, 0.08f), 7);
    mProgressPage->setVisible(false);
}
