/*
 * Builds the chip event's dialog from the shared event record in PlayerData and trades the
 * collected chips for the set on the server. The constructor draws everything and fixes the one
 * action button; a tap on it runs from vortButtonPressed to sendCollectReward, which posts a
 * signed form, and the reply ends in ResCollectRewardCallBack. A success is written to the record
 * first, then the dialog closes and a result pop-up opens. The open dialog's labels are not
 * redrawn when the record changes.
 */
#include "publisherscreens/OmbraChipDialog.h"

#include <rapidjson/document.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraChips.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "publisherscreens/PublisherDialogParts.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

OmbraActivityData* activity() { return PlayerData::getInstance()->getActivityData(); }

// The writable folder's picture of a file name from the server; null when
// the name is not a plain file name or the file is not there.
engine::Sprite* addEventPicture(engine::Node* parent, const std::string& file, const Vec2& pos, const Size& size) {
    const std::string name = ombrachips::plainPictureName(file);
    if (name.empty()) return nullptr;
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return nullptr;
    return VUU::addSprite(parent, path, pos, LAYOUT_CENTER, size, 1001);
}

// The anchor (0, 0.5) makes pos the left middle of the text, so the headings at x 0.08 and the
// values at x 0.25 line up as two columns. Empty text goes on as a single space, so addLabel gets
// no empty string from here.
engine::Label* addText(engine::Node* parent, const std::string& text, const Vec2& pos, float width) {
    return VUU::addLabel(parent, text.empty() ? std::string(" ") : text, pos, Vec2(0.f, 0.5f), Size(width, 0.05f), 5,
                         false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
}

}  // namespace

OmbraChipDialog::OmbraChipDialog() {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    publisherdialog::addVeil(this);
    engine::Node* node = VUU::addNode_FillParent(getContentLayer(), 0);
    engine::Sprite* panel =
        VUU::addSpriteStreched(node, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f), 0);
    engine::Node* p = panel ? static_cast<engine::Node*>(panel) : node;
    const OmbraActivityData empty;
    // Without an event record a default one stands in, so the lines below can read it without null
    // checks.
    const OmbraActivityData& a = activity() ? *activity() : empty;
    VUU::addLabel(p, Localization::getStr("limitchips"), Vec2(0.5f, 0.88f), LAYOUT_CENTER, Size(0.4f, 0.1f), 5);
    addText(p, Localization::getStr("acttime"), Vec2(0.08f, 0.77f), 0.15f);
    addText(p, a.mActivityText, Vec2(0.25f, 0.77f), 0.65f);
    addText(p, Localization::getStr("actinfo"), Vec2(0.08f, 0.7f), 0.15f);
    addText(p, a.mActivityIntroduction, Vec2(0.25f, 0.7f), 0.65f);
    mProgress = VUU::addLabel(p, std::to_string(a.mCollectedCount) + "/" + std::to_string(a.mTargetCount),
                              Vec2(0.19f, 0.2f), LAYOUT_CENTER, Size(0.12f, 0.06f), 5);
    // Only the chip picture waits for mPictureReady; the set picture depends on its file alone.
    // Either member stays null when its picture is not there.
    if (a.mPictureReady) mChipPicture = addEventPicture(p, a.mShardIconFile, Vec2(0.19f, 0.42f), Size(0.25f, 0.3f));
    mSetPicture = addEventPicture(p, a.mSetIconFile, Vec2(0.61f, 0.4f), Size(0.5f, 0.45f));
    // The button is chosen once, from the record as it is now. With NO_BUTTON mAction stays null,
    // which is why its later uses test for null first.
    mActionId = ombrachips::actionButton(a);
    if (mActionId != ombrachips::NO_BUTTON) {
        mAction = VUU::addVortButton(p, "ombraui/chipBtn.png", nullptr, this, mActionId, Vec2(0.5f, 0.1f),
                                     LAYOUT_CENTER, Size(0.3f, 0.13f), 1);
        // BUTTON_TAKEN still draws a button, but only as a notice: vortButtonPressed has no case
        // for its id.
        if (engine::Label* l = publisherdialog::addCaption(
                mAction,
                Localization::getStr(mActionId == ombrachips::BUTTON_TAKEN ? "alreadygetreward" : "getreward")))
            l->setColor(engine::Color3B(90, 40, 0));
    }
    VortButton* close = VUU::addVortButton(p, "ui/close_button_red.png", nullptr, this, ombrachips::BUTTON_CLOSE,
                                           Vec2(0.98f, 0.95f), LAYOUT_CENTER, Size(0.08f, 0.12f), 10);
    if (close) setActiveMogaButton(close, false);
}

OmbraChipDialog::~OmbraChipDialog() = default;

void OmbraChipDialog::vortButtonPressed(int id) {
    if (isClosing()) return;
    if (id == ombrachips::BUTTON_CLOSE) closeScreen();
    else if (id == ombrachips::BUTTON_EXCHANGE && mAction && mAction->isEnabled() && !ignoreEvents()) sendCollectReward();
}

void OmbraChipDialog::sendCollectReward() {
    OmbraActivityData* a = activity();
    if (!a) return;
    // Disabled before the request goes out: vortButtonPressed tests isEnabled, so a second tap
    // does not send the exchange again while this one is unanswered.
    if (mAction) mAction->setEnabled(false);
    OmbraJniCall::GetInstance()->TD_OnEvent("点击“限时装扮领取奖励”的次数");
    const SignedForm form = publisherform::sign(ombrachips::exchangeFields(*a),
                                                PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    OmbraHTTPHelp::post(getServerBaseUrl("api/exchangeActive.php"), "sendCollectReward", form.body, this,
                        [](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<OmbraChipDialog*>(self)->ResCollectRewardCallBack(reply);
                        });
}

void OmbraChipDialog::ResCollectRewardCallBack(const engine::HttpResponse& reply) {
    rapidjson::Document doc;
    if (!OmbraReportingInterface::parseReply(&reply, "ResCollectRewardCallBack", doc, false)) return;
    const int code = doc.HasMember("code") && doc["code"].IsInt() ? doc["code"].GetInt() : 0;
    OmbraActivityData* a = activity();
    if (code == 1000 && a) {
        ombrachips::applyExchange(*a, doc.HasMember("data") && doc["data"].IsObject() ? &doc["data"] : nullptr);
        // Closed before the pop-up opens, which then goes to the screen under it.
        closeScreen();
        VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createRewardDialog(2, ""), true);
        return;
    }
    // Reached with a code other than 1000 (a missing or non-integer one reads as 0) or without an
    // event record: the button works again for another try, and the pop-up gets 3 instead of the 2
    // of a success.
    if (mAction) mAction->setEnabled(true);
    VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createRewardDialog(3, ""), true);
}
