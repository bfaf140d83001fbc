/*
 * Builds the support dialog and the cloud page, starts cloud transfers and turns a support key
 * into rewards. The cloud page starts its work from the buttons but finishes it in
 * update_OverrideThis, which polls for the time of the last save and picks up what was flagged in
 * static members in the meantime. A key travels from the input to a web request, and the reply
 * goes through RedeemReply::read in giveRedeems, which changes the player's data and adds a dialog
 * for each gain. The web addresses are built by StudioSettings, and an empty one ends the step
 * with a log line.
 */
#include "menus/SupportAndSync.h"

#include <algorithm>

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/DialogFrame.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/BaseClassAndroid.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/HTMLHelper.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/SavedGames.h"
#include "framework/URLHelper.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "menus/RedeemReply.h"
#include "menus/StudioSettings.h"
#include "progress/SinglePlayerData.h"
#include "publisher/PublisherForm.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Static, so that a callback can reach them without a dialog object. They are therefore shared by
// all instances and outlive a closed dialog: a reply that arrives after closing stays flagged
// until the next cloud page updates. -1 means that no request is open.
int SyncProgressDialog::mRequestId = -1;
bool SyncProgressDialog::mResponseReceived = false;
bool SyncProgressDialog::mInputSucceeded = false;
std::string SyncProgressDialog::sLastRedeemId;
// Holds for the whole run of the program, not for one dialog, so the backup is posted at most once
// until resetForTests clears it.
bool SyncProgressDialog::PROGRESS_ALREADY_UPLOADED_TO_VORTSERVER = false;

namespace {

// PlayerData property numbers under which giveRedeems stores the levels of the two challenges.
constexpr int kPropertyChallenge1 = 39;
constexpr int kPropertyChallenge2 = 45;
constexpr const char* kProp = "worlds/arizona/cowboy_prop.png";

void syncEvent(const char* action) { sendStudioAnalyticsEvent("syncprogress", action, "", 1); }

// Without a configured web host a press on the button leaves only a log line.
void openStudioPage(const std::string& path) {
    const std::string page = StudioSettings::pageOnWebHost(path);
    if (page.empty()) engine::log("no studio web host is configured for %s", path.c_str());
    else URLHelper::openURL(page);
}

std::string playerId() { return GooglePlayServiceAndroid::getInstance()->getGooglePlayId(); }

// Goes to the end of the chain of child screens, so a reward added later lies over the earlier
// ones. giveRedeems relies on this for the order in which they are seen.
void showReward(const std::string& title, const std::string& picture, const std::string& text) {
    VortScene::addChildScreen_toBottomOfScreenHierarchy(
        RewardDialog::createRewardDialogWithDefaults(title, picture, text, Size(0.5f, 0.5f)), true);
}

}  // namespace

// --- support -------------------------------------------------------------------------------------

SupportDialog::SupportDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void SupportDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = VUU::addSpriteStreched(layer, DialogFrame::PANEL_PICTURE, Vec2(0.5f, 0.5f),
                                                   LAYOUT_CENTER, Size(0.9f, 0.9f), 0);
    // If the panel picture is missing, the contents hang on the layer, which fills the screen, and
    // the same fractions then refer to the layer.
    engine::Node* on = panel ? static_cast<engine::Node*>(panel) : layer;
    engine::Label* title = VUU::addLabel(on, Localization::getStr("supporttopic"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f),
                                         Size(0.6f, 0.12f), 2, false, engine::TextHAlignment::CENTER,
                                         Vec2(0.5f, 1.f));
    engine::Label* credit = VUU::addLabel(
        on, Localization::getStr("vortcopyright") + ", " + Localization::getStr("enginecredit"), Vec2(0.5f, 0.75f),
        Vec2(0.5f, 1.f), Size(0.8f, 0.05f), 2, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // The fixed positions above are only a start. Each text is then hung below the one before it,
    // so the spacing follows the real height of that text: (0.5, -0.2) is the point 0.2 of the
    // title's height below its bottom edge.
    if (title && credit) VUU::relayoutSibling(title, credit, VortLayoutSibling(Vec2(0.5f, -0.2f), Vec2(0.5f, 1.f)));
    engine::Label* note = VUU::addLabel(on, Localization::getStr("cloudsaveinfo"), Vec2(0.5f, 0.65f), Vec2(0.5f, 1.f),
                                        Size(0.75f, 0.1f), 2, false, engine::TextHAlignment::CENTER,
                                        Vec2(0.5f, 1.f));
    // The gap here is one whole height of the credit line, as -1 lies that far below its bottom
    // edge. It must come after the credit has found its own place, or the note would hang on the
    // old one.
    if (credit && note) VUU::relayoutSibling(credit, note, VortLayoutSibling(Vec2(0.5f, -1.f), Vec2(0.5f, 1.f)));
    // The centres are 0.25 apart and the buttons up to 0.24 wide, which leaves a gap of 0.01
    // between neighbours; a wider button would overlap the next.
    const struct {
        const char* key;
        int id;
        float x;
    } links[3] = {{"privacypolicy", BUTTON_PRIVACY, 0.25f}, {"writetous", BUTTON_MAIL, 0.5f}, {"eula", BUTTON_EULA, 0.75f}};
    for (const auto& l : links)
        if (VortButton* b = VUU::addTextButton(on, Localization::getStr(l.key), Vec2(l.x, 0.43f), LAYOUT_CENTER,
                                               Size(0.24f, 0.13f), 20, this, l.id, false,
                                               engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_3))
            b->makeSureTextSizeDoesntGoOverButton(0.95f);
    if (VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                               Vec2(0.95f, 0.05f), LAYOUT_CENTER, Size(0.135f, 0.135f), 30)) {
        DialogFrame::placeOnCorner(panel, close);
        setActiveMogaButton(close, true);
    }
}

void SupportDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_INFO:
            // The factory may return null, and the press then has no effect.
            if (VortScreenBase* info = Factory::createInfoScreen()) addChildScreen(info);
            break;
        case BUTTON_CREDITS:
            if (VortScreenBase* credits = Factory::createSoundCredits()) addChildScreen(credits);
            break;
        case BUTTON_MAIL: {
            const std::string to = StudioSettings::value(StudioSettings::SUPPORT_MAIL);
            // Address and subject are given twice, once for each of the two platforms the call
            // serves; here both pairs are the same.
            BaseClassAndroid::launchEmailBothPlatforms(to, "Sapperpals (Android)", to, "Sapperpals (Android)");
            break;
        }
        case BUTTON_EULA: openStudioPage("Quillmoor_License_Agreement.html"); break;
        case BUTTON_PRIVACY: openStudioPage("Quillmoor_Privacy_Policy.html"); break;
        case BUTTON_SYNC: addChildScreen(new SyncProgressDialog()); break;
        case BUTTON_CLOSE: closeScreen(); break;
        default: break;
    }
}

// --- the cloud page ------------------------------------------------------------------------------

void SyncProgressDialog::resetForTests() {
    // The static state would otherwise carry over from one test to the next.
    mRequestId = -1;
    mResponseReceived = false;
    mInputSucceeded = false;
    sLastRedeemId.clear();
    PROGRESS_ALREADY_UPLOADED_TO_VORTSERVER = false;
}

// Only raises a flag; update_OverrideThis reads the reply on a later frame. An answer whose id is
// not that of the current request, such as one to an earlier key, is ignored.
void SyncProgressDialog::redeemRequestCallback(bool ok, int id) {
    if (ok && id == mRequestId) mResponseReceived = true;
}

void SyncProgressDialog::uploadBackupDataToServer() {
    if (PROGRESS_ALREADY_UPLOADED_TO_VORTSERVER) return;
    const std::string service = StudioSettings::pageOnWebHost(BACKUP_PATH);
    if (service.empty()) {
        engine::log("SyncProgressDialog: no backup service is configured");
        return;
    }
    // Set before the post and without waiting for its outcome, so pressing both Upload and Report
    // sends one backup. The return above leaves the flag false, so a later call tries again when
    // no service was configured.
    PROGRESS_ALREADY_UPLOADED_TO_VORTSERVER = true;
    // The id is escaped because it becomes part of a query: a character such as & in it would
    // otherwise start a new parameter.
    HTMLHelper::postUserDataToHtmlPage(service + "?userid=" + publisherform::escape(playerId()) +
                                       "&platform=android");
}

SyncProgressDialog::SyncProgressDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.9f, 0.9f)); }

void SyncProgressDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    VUU::addSprite_FillParent(layer, DialogFrame::PANEL_PICTURE, 0);
    std::string titleText = Localization::getStr("syncprogress");
    // Takes the line breaks out so that the title is a single line. std::remove only moves the
    // kept characters forward, and erase then cuts off the leftover end. No space is put in, so
    // "a\nb" becomes "ab".
    titleText.erase(std::remove(titleText.begin(), titleText.end(), '\n'), titleText.end());
    engine::Label* title = VUU::addLabel(layer, titleText, Vec2(0.5f, 0.93f), Vec2(0.5f, 1.f), Size(0.7f, 0.13f), 2,
                                         false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // Order 2000 keeps the badge above everything else on this page, whose highest order is 1002.
    if (engine::Sprite* beta = VUU::addSprite(layer, "ui/beta.png", Vec2(0.95f, 0.95f), LAYOUT_CENTER,
                                              Size(0.3f, 0.12f), 2000))
        beta->setRotation(25.f);
    engine::Label* text = VUU::addLabel(layer, Localization::getStr("syncprogresstext"), Vec2(0.5f, 0.8f),
                                        Vec2(0.5f, 1.f), Size(0.9f, 0.07f), 2, false, engine::TextHAlignment::CENTER,
                                        Vec2(0.5f, 1.f));
    if (title && text) VUU::relayoutSibling(title, text, VortLayoutSibling(Vec2(0.5f, -0.1f), Vec2(0.5f, 1.f)));
    mSaveTime = VUU::addLabel(layer, " ", Vec2(0.5f, 0.72f), Vec2(0.5f, 1.f), Size(0.7f, 0.08f), 2, false,
                              engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    if (text && mSaveTime) VUU::relayoutSibling(text, mSaveTime, VortLayoutSibling(Vec2(0.5f, -0.2f), Vec2(0.5f, 1.f)));
    // "-1" means that no time is known yet. The page then shows a waiting text and lets
    // update_OverrideThis poll, whereas a known time is shown at once and no polling starts.
    const std::string time = SavedGames::getInstance()->getTimeOfLastSave(false);
    if (time == "-1") {
        mWaitingForSaveTime = true;
        setSaveTimeText(Localization::getStr("refreshing"));
    } else {
        setSaveTimeText(time);
    }

    // slot points to the member that receives the button, so one loop can fill both mDownload and
    // mUpload. The member is written even when the button could not be created, and is null then.
    const struct {
        int id;
        float x;
        const char* caption;
        const char* picture;
        VortButton** slot;
    } big[2] = {{BUTTON_DOWNLOAD, 0.28f, "downloadprogress", "ui/cloudsave_download.png", &mDownload},
                {BUTTON_UPLOAD, 0.72f, "uploadprogress", "ui/cloudsave_upload.png", &mUpload}};
    for (const auto& b : big) {
        VortButton* button = VUU::addVortButton(layer, "ui/button_EmptyShop.png", nullptr, this, b.id,
                                                Vec2(b.x, 0.45f), LAYOUT_CENTER, Size(0.23f, 0.38f), 1001);
        *b.slot = button;
        if (!button) continue;
        // Picture and caption hang on the button's own background node and not on the layer, so
        // they belong to the button and their fractions refer to it.
        engine::Node* look = button->getBgNode();
        VUU::addSprite(look, b.picture, Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.7f, 0.55f), 1);
        VUU::addLabel(look, Localization::getStr(b.caption), Vec2(0.5f, 0.17f), LAYOUT_CENTER, Size(0.85f, 0.2f), 2);
    }
    const struct {
        int id;
        float x;
        const char* key;
    } small[3] = {{BUTTON_INSTRUCTIONS, 0.22f, "instructions"},
                  {BUTTON_REPORT, 0.5f, "reportsyncerror"},
                  {BUTTON_SUPPORT_KEY, 0.78f, "entersupportkey"}};
    for (const auto& s : small)
        if (VortButton* b = VUU::addTextButton(layer, Localization::getStr(s.key), Vec2(s.x, 0.09f), LAYOUT_CENTER,
                                               Size(0.23f, 0.12f), 20, this, s.id, false,
                                               engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_1))
            b->makeSureTextSizeDoesntGoOverButton(0.9f);
    if (VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                               Vec2(1.f, 0.f), Vec2(0.8f, 0.2f), Size(0.14f, 0.14f), 1002))
        setActiveMogaButton(close, true);
}

void SyncProgressDialog::setSaveTimeText(const std::string& text) {
    if (!mSaveTime) return;
    // An empty text becomes a space, the same placeholder the label is created with, so the layout
    // below does not have to deal with an empty string.
    mSaveTime->setString(text.empty() ? std::string(" ") : text);
    // A new text has a new size, so the label is fitted into its 0.7 by 0.08 box again. Its place
    // came from the text above it and is not a constant, so the current position is turned back
    // into a fraction of the layer: x 500 on a layer 1000 wide gives 0.5.
    VUU::relayoutChild(mSaveTime, VortLayout(Vec2(mSaveTime->getPositionX() / getContentLayer()->getContentSize().width,
                                                  mSaveTime->getPositionY() / getContentLayer()->getContentSize().height),
                                             Vec2(0.5f, 1.f), Size(0.7f, 0.08f)));
}

void SyncProgressDialog::showLoadingSpinner() {
    // Reset even when a spinner is already there, because a count of 0 is what makes the next poll
    // pass true to getTimeOfLastSave.
    mPollCounter = 0;
    if (mSpinner) return;
    if (engine::Sprite* spinner = VUU::addSprite(getContentLayer(), "ui/loading_ind.png", Vec2(0.5f, 0.5f),
                                                 LAYOUT_CENTER, Size(1.f, 0.15f), 1000)) {
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
        mSpinner = spinner;
    }
}

void SyncProgressDialog::hideLoadingSpinner() {
    if (!mSpinner) return;
    mSpinner->removeFromParent();
    // The pointer doubles as the busy mark: vortButtonPressable blocks buttons while it is set,
    // and showLoadingSpinner adds no second spinner. It must not outlive the removed node.
    mSpinner = nullptr;
}

// While the spinner shows, the three buttons that would start another request are blocked.
// Instructions, report and close are still left to the rule of the base class.
bool SyncProgressDialog::vortButtonPressable(int id) {
    if (mSpinner && (id == BUTTON_DOWNLOAD || id == BUTTON_UPLOAD || id == BUTTON_SUPPORT_KEY)) return false;
    return VortScreenBase::vortButtonPressable(id);
}

void SyncProgressDialog::vortButtonPressed(int id) {
    // This method overrides vortButtonPressed itself, so the check has to be made here; without it
    // the block during a running request would have no effect.
    if (!vortButtonPressable(id)) return;
    switch (id) {
        case BUTTON_DOWNLOAD:
            // The flag starts the polling in update_OverrideThis, and showLoadingSpinner below
            // sets its counter back to 0. The first time other than "-1" ends the wait and removes
            // the spinner.
            mWaitingForSaveTime = true;
            setSaveTimeText(Localization::getStr("refreshing"));
            SavedGames::getInstance()->requestLoadFromCloud();
            syncEvent("download");
            showLoadingSpinner();
            break;
        case BUTTON_UPLOAD:
            mWaitingForSaveTime = true;
            setSaveTimeText(Localization::getStr("refreshing"));
            syncEvent("upload");
            SavedGames::getInstance()->requestSaveToCloud(false);
            showLoadingSpinner();
            // Separate from the cloud save above: that one is requested on each press, while this
            // backup goes to the studio's web host once per run.
            uploadBackupDataToServer();
            break;
        case BUTTON_INSTRUCTIONS:
            syncEvent("instructions");
            openStudioPage("Quillmoor_Redeem_Instructions.html");
            break;
        case BUTTON_CLOSE:
        // Both ids take the path of the back key, so the page closes the same way whichever is
        // used.
        case VortScreenBase::CLOSE_BUTTON_ID: keyBackClicked(); break;
        case BUTTON_REPORT: {
            syncEvent("reporterror");
            const std::string to = StudioSettings::value(StudioSettings::SUPPORT_MAIL);
            const std::string subject = "Sapperpals Sync Problem (Android)";
            // Carries the same player id under which uploadBackupDataToServer posts the backup, so
            // the mail and the backup can be matched.
            const std::string body =
                " googleID: " + playerId() + ", " + SavedGames::getInstance()->getTimeOfLastSave(false);
            BaseClassAndroid::launchEmailBothPlatformsContent(to, subject, body, to, subject, body);
            uploadBackupDataToServer();
            break;
        }
        case BUTTON_SUPPORT_KEY:
            // The typed key is not used here; update_OverrideThis fetches it once mInputSucceeded
            // is set.
            InputHelper::getInstance()->askForInput(Localization::getStr("entersupportkey"), "", true,
                                                    SUPPORT_KEY_LENGTH, &SyncProgressDialog::inputReceived);
            break;
        default: break;
    }
}

void SyncProgressDialog::update_OverrideThis(float) {
    if (mWaitingForSaveTime) {
        // Lifts a negative start value to 0, so the first poll passes true even when the page
        // opened without a press on download or upload.
        if (mPollCounter < 0) mPollCounter = 0;
        // Asks on the counts 0, 5, 10 and so on, which is every fifth frame, and passes true on
        // count 0 only.
        if (mPollCounter % 5 == 0) {
            SavedGames* saves = SavedGames::getInstance();
            const std::string time = saves->getTimeOfLastSave(mPollCounter == 0);
            if (time != "-1") {
                setSaveTimeText(time);
                mWaitingForSaveTime = false;
                hideLoadingSpinner();
            } else {
                // The wait goes on whatever the status says: mWaitingForSaveTime stays set, so a
                // time that arrives after an error still replaces the error text.
                const std::string status = saves->getStatusOfTimeQuery();
                // The status is the service's word ("error"); its text when
                // the game has one.
                if (!status.empty() && status != "ok") setSaveTimeText(Localization::getStr(status));
            }
        }
        ++mPollCounter;
    }
    // Comes before the handling of a new key. If both are flagged in one frame, the reply is still
    // read with the request id and the key it belongs to, before the step below replaces them.
    if (mResponseReceived) {
        mResponseReceived = false;
        hideLoadingSpinner();
        // The content has to be fetched before deleteRequest, and the id is needed by both calls,
        // so it is set back to -1 only after them.
        const std::string reply = HTMLHelper::getInstance()->getContent(mRequestId);
        HTMLHelper::getInstance()->deleteRequest(mRequestId);
        mRequestId = -1;
        engine::log("####### SyncProgressDIalog response: %zu bytes", reply.size());
        giveRedeems(reply, sLastRedeemId);
    }
    if (mInputSucceeded) {
        mInputSucceeded = false;
        // Kept in a static member because the key is needed a second time: giveRedeems gets it
        // together with the reply, many frames later.
        sLastRedeemId = InputHelper::getInstance()->getContent();
        syncEvent("redeemkey");
        const std::string service = StudioSettings::pageOnWebHost(REDEEM_PATH);
        if (service.empty()) {
            engine::log("SyncProgressDialog: no redeem service is configured");
            return;
        }
        showLoadingSpinner();
        const std::string address = service + "?redeemid=" + publisherform::escape(sLastRedeemId) +
                                    "&userid=" + publisherform::escape(playerId());
        // A flag left from an earlier request would make the next frame read the content of the
        // new request before its answer is there.
        mResponseReceived = false;
        mRequestId = HTMLHelper::getInstance()->getHtmlPage(address, &SyncProgressDialog::redeemRequestCallback, 0.f);
    }
}

// Works in stages: judge the reply, decide what counts as a gain, store the gains, then show them.
// Coins and gold bars are added to what the player has; the other values replace the stored ones.
void SyncProgressDialog::giveRedeems(const std::string& reply, const std::string& key) {
    // The key, the player's id and the configured salt are read together with the reply. Only the
    // verdict Valid gets past the switch; the others return before anything is stored.
    const RedeemReply::Result result =
        RedeemReply::read(reply, key, playerId(), StudioSettings::value(SETTING_REDEEM_SALT));
    switch (result.verdict) {
        case RedeemReply::Verdict::KeyNotFound: showRedeemError(RedeemKeyNotFound); return;
        // Leaves only a log line and no error dialog, unlike the other two refusals.
        case RedeemReply::Verdict::NoHash: engine::log("No hash in redeem json! skipping."); return;
        case RedeemReply::Verdict::InvalidJson:
            if (!result.hash.empty()) engine::log("redeem hash %s: INVALID!", result.hash.c_str());
            showRedeemError(InvalidJson);
            return;
        case RedeemReply::Verdict::Valid: engine::log("redeem hash %s: Valid!", result.hash.c_str()); break;
    }
    const RedeemReply::Grant& g = result.grant;
    PlayerData* profile = PlayerData::getInstance();
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // The tests are all made before the first change, because some compare with stored values:
    // once saveNewRank had run, the rank test would fail and its reward would not be shown. Rank
    // points and levels count only when higher: with 5000 points stored, 4000 changes nothing, and
    // 6000 sets them to 6000, not to 11000.
    const bool coins = g.coins > 0;
    const bool goldBars = g.goldBars > 0;
    const bool rank = g.rankPoints > profile->getCurrentRank();
    const bool progress = g.levelCompleted > 0 && g.levelCompleted > store->getAmountOfLevelsCompleted();
    const bool challenge1 = g.challenge1 > 0;
    const bool challenge2 = g.challenge2 > 0;
    // Limits the quest levels from the reply: a number above QUEST_PROGRESS_MAX is stored as that
    // maximum, and a negative one becomes 0.
    const int robo = std::clamp(g.roboQuest, 0, QUEST_PROGRESS_MAX);
    const int medieval = std::clamp(g.medievalQuest, 0, QUEST_PROGRESS_MAX);
    const bool roboQuest = robo > store->getAmountOfQuestLevelsCompleted(1);
    const bool medievalQuest = medieval > store->getAmountOfQuestLevelsCompleted(2);

    if (coins) profile->modifyCoins(g.coins, true);
    if (goldBars) store->modifyAmountOfGoldBars(g.goldBars, true);
    if (rank) profile->saveNewRank(g.rankPoints);
    if (progress) store->setAmountOfLevelsCompleted(g.levelCompleted);
    if (challenge1) profile->setProperty(kPropertyChallenge1, g.challenge1, true);
    if (challenge2) profile->setProperty(kPropertyChallenge2, g.challenge2, true);
    // Quest 1 is the robot quest and quest 2 the medieval one; the numbers must agree with those
    // in the comparisons above.
    if (roboQuest) store->setAmountOfQuestLevelsCompleted(1, robo);
    if (medievalQuest) store->setAmountOfQuestLevelsCompleted(2, medieval);

    // Added in this order, so the coins end up on top.
    auto levelText = [](const char* key, int value) { return Localization::getStrReplaceInt(key, "%d", value); };
    if (medievalQuest) showReward(Localization::getStr("thememedievalquest"), kProp, levelText("levelno", medieval));
    if (roboQuest) showReward(Localization::getStr("themerobotquest"), kProp, levelText("levelno", robo));
    if (challenge2)
        showReward(Localization::getStr("seasonchallengepoliticianlong"), kProp,
                   levelText("levelcompleted_with_nro", g.challenge2));
    if (challenge1)
        showReward(Localization::getStr("horrorchallenge"), kProp, levelText("levelcompleted_with_nro", g.challenge1));
    // Shows the new total of rank points with the icon of the rank they give, whereas the coin and
    // gold bar dialogs show the amount added.
    if (rank)
        showReward(Localization::getStr("yourrankupgrade"),
                   RANKS::getRankIconForRank(RANKS::getRankForScore(g.rankPoints)),
                   Localization::getStr("myrank") + " " + std::to_string(g.rankPoints));
    if (progress)
        showReward(levelText("levelcompleted_with_nro", g.levelCompleted), kProp, "+" + std::to_string(g.levelCompleted));
    if (goldBars) showReward(Localization::getStr("goldbarsreceived"), "ui/gold.png", "+" + std::to_string(g.goldBars));
    if (coins) showReward(Localization::getStr("coinsreceived"), "ui/coin.png", "+" + std::to_string(g.coins));
}

void SyncProgressDialog::showRedeemError(int kind) {
    // Any kind other than these two falls through to the general "error" text, so a new kind needs
    // its own branch to get its own message.
    const char* key = kind == RedeemKeyNotFound ? "redeemkeynotfound" : kind == InvalidJson ? "invalidjson" : "error";
    VortScene::addChildScreen_toBottomOfScreenHierarchy(
        new ErrorDialog(Localization::getStr(key), "Error", "worlds/arizona/cowskull.png"), true);
}
