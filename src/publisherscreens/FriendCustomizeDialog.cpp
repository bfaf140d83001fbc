/*
 * Shows one of two views, chosen in the constructor from the parsed look-up reply: a plain message
 * panel, or the player's card with an optional animated costume and invite button. The invite
 * button posts a signed form, and the reply comes back to FriendInviteCallBack, which shows the
 * outcome and removes the button on success. Both views close through closeAndOpenGate, so the
 * shared flag in OmbraTools is set again whichever way the player leaves.
 */
#include "publisherscreens/FriendCustomizeDialog.h"

#include <rapidjson/document.h>

#include "commonscreens/OmbraTools.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "publisherscreens/OmbraFriendsListDialog.h"
#include "publisherscreens/PublisherDialogParts.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"

using engine::Size;
using engine::Vec2;

// The reply is parsed in the initializer list, so the body can pick the view at once. The searched
// id is kept because the invite request is addressed with it.
FriendCustomizeDialog::FriendCustomizeDialog(const std::string& reply, const std::string& searchedId)
    : mSearchedId(searchedId), mPlayer(ombrafriends::readFoundPlayer(reply)) {
    // The message view returns before the flag is cleared and before any card part is made, so
    // mInvite and mCostume stay null there.
    if (!mPlayer.found) {
        frindSearchFail();
        return;
    }
    OmbraTools::m_bisMainFriendListClick = false;
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    publisherdialog::addVeil(this);
    engine::Node* layer = getContentLayer();
    engine::Sprite* panel =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f), 0);
    mPanel = panel ? static_cast<engine::Node*>(panel) : layer;
    if (VortButton* ok = VUU::addVortButton(mPanel, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.02f),
                                            Vec2(1.f, 0.f), Size(0.12f, 0.15f), 100, true))
        setActiveMogaButton(ok, false);
    // For a player who is already a friend mInvite stays null, which the press handler and the
    // reply handler both check.
    if (!mPlayer.isFriend) {
        mInvite = VUU::addVortButton(mPanel, "ui/blank_button1_green.png", nullptr, this, BUTTON_INVITE,
                                     Vec2(0.5f, 0.08f), Vec2(0.5f, 0.f), Size(0.35f, 0.12f), 90);
        publisherdialog::addCaption(mInvite, Localization::getStr("Invitfriends"));
    }
    VUU::addSprite(mPanel, "ombraui/customizebg.png", Vec2(0.27f, 0.55f), LAYOUT_CENTER, Size(0.3f, 0.7f), 8);
    // An empty nickname is drawn as a single space, so the label is still created with some text.
    // The name is then fitted into 0.55 by 0.14 of the panel, as its length is up to the other
    // player.
    if (engine::Label* name = OmbraTools::textAddStroke(
            mPanel, mPlayer.nickname.empty() ? std::string(" ") : mPlayer.nickname,
            publisherdialog::systemFontFor(mPlayer.nickname),
            FONTSIZE::SIZE_10, engine::Color3B(255, 255, 255), 1.f,
            VortTextLayout(Vec2(0.68f, 0.8f), LAYOUT_CENTER, FONTSIZE::SIZE_10), false, 6))
        VUU::makeSureChildFitsInsideParent(name, 0.55f, 0.14f);
    VUU::addLabel(mPanel, Localization::getStr("grade_colon"), Vec2(0.55f, 0.62f), Vec2(0.f, 0.5f),
                  Size(0.14f, 0.07f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    // Icon and name are both taken from this one rank, so they cannot disagree.
    const int rank = RANKS::getRankForScore(mPlayer.score);
    VUU::addSprite(mPanel, RANKS::getRankIconForRank(rank), Vec2(0.74f, 0.62f), LAYOUT_CENTER, Size(0.08f, 0.1f),
                   1000);
    VUU::addLabel(mPanel, RANKS::getRankNameForRank(rank), Vec2(0.8f, 0.62f), Vec2(0.f, 0.5f), Size(0.14f, 0.07f),
                  1000, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    VUU::addSpriteStreched(mPanel, "onlineaccount/line.png", Vec2(0.68f, 0.55f), Vec2(0.5f, 1.f), Size(0.4f, 0.02f),
                           7);
    // Without equipment mCostumeReady stays false and the per-frame update has nothing to do.
    if (mPlayer.hasEquip) initPlayerCostume(mPlayer.costume);
}

// Defined here, where PlayerCostume is a complete type: the header only declares it, and the
// unique_ptr needs the full class to delete it.
FriendCustomizeDialog::~FriendCustomizeDialog() = default;

engine::Color3B FriendCustomizeDialog::getRealColorUsingDarknessValue(const engine::Color3B& colour,
                                                                       float darkness) {
    return ombrafriends::colourWithDarkness(colour.r, colour.g, colour.b, darkness);
}

void FriendCustomizeDialog::initPlayerCostume(const CostumeIDs& costume) {
    mCostume = std::make_unique<PlayerCostume>();
    // On a node of screen pixels over the panel, so that the costume's scale
    // is its scale on the screen.
    engine::Node* stage = VUU::addNode_FillParent(mPanel, 9);
    engine::SkeletonNode* skeleton = mCostume->init(stage, costume, Vec2(0.f, 0.f), RATEY * 0.15f);
    if (skeleton) {
        skeleton->setAnimation(0, "idlefront", true);
        skeleton->setTimeScale(0.5f);
    }
    mCostume->setVisibleSprite(1);
    const Size panel = stage->getContentSize();
    // The stage fills the panel, so fractions of its size match the panel layout: at 1000 by 600
    // the costume stands at (270, 180). That is the middle of the backdrop across, and a little
    // above its lower edge, which lies at 0.2 of the height.
    mCostume->setPosition(Vec2(0.27f * panel.width, 0.3f * panel.height));
    // Set last, so update_OverrideThis drives the costume only once it is fully set up.
    mCostumeReady = true;
}

void FriendCustomizeDialog::frindSearchFail() {
    mNotFound = true;
    const publisherdialog::ResultPanel r =
        publisherdialog::buildResultPanel(this, Localization::getStr("frindSearchFail"), BUTTON_OK);
    // Falls back to the content layer, as the card view does, so getPanel() has a node to return
    // in either view.
    mPanel = r.panel ? static_cast<engine::Node*>(r.panel) : getContentLayer();
}

void FriendCustomizeDialog::update_OverrideThis(float dt) {
    if (mCostumeReady && mCostume) mCostume->update(dt);
}

void FriendCustomizeDialog::closeAndOpenGate() {
    // Undoes the clearing done by the constructor. The back key and the OK button must both come
    // through here, or the flag would stay false after a found player was shown.
    OmbraTools::m_bisMainFriendListClick = true;
    closeScreen();
}

void FriendCustomizeDialog::keyBackClicked_OverrideThis() { closeAndOpenGate(); }

void FriendCustomizeDialog::vortButtonPressed(int id) {
    if (isClosing()) return;
    if (id == BUTTON_OK) {
        closeAndOpenGate();
    } else if (id == BUTTON_INVITE && mInvite && !ignoreEvents()) {
        OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
        // The searched id is merged into the common fields before signing, so the signature is
        // made over the complete form. A field added after sign() would not be part of it.
        const SignedForm form =
            publisherform::sign(publisherform::merge(reports->commonFields(), {{"responseid", mSearchedId, true}}),
                                PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
        OmbraHTTPHelp::GetInstance()->sendHttpClientForParameter(
            getServerBaseUrl("api/sendFriendRequest.php"), form.body, this,
            [](engine::Ref* self, const engine::HttpResponse& reply) {
                static_cast<FriendCustomizeDialog*>(self)->FriendInviteCallBack(reply);
            });
    }
}

void FriendCustomizeDialog::FriendInviteCallBack(const engine::HttpResponse& reply) {
    rapidjson::Document doc;
    if (!OmbraReportingInterface::parseReply(&reply, "FriendInviteCallBack", doc, false)) return;
    // A reply whose code is missing or not an integer counts as 0, and its result is still shown
    // to the player.
    const int code = doc.HasMember("code") && doc["code"].IsInt() ? doc["code"].GetInt() : 0;
    const int result = ombrafriends::inviteResultForCode(code);
    VortScene::addChildScreen_toBottomOfScreenHierarchy(new ombraRewardDialog(result), true);
    // Only result 1 takes the button away; after any other result it stays for another try. The
    // pointer is cleared with the removal, since it must not be used once the button has left its
    // parent.
    if (result == 1 && mInvite) {
        mInvite->removeFromParent();
        mInvite = nullptr;
    }
}
