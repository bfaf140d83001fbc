/*
 * Shows a button with name and ping for each region and lets the player fix one as preselected.
 * The constructor may start a ping round, and update_OverrideThis polls the client's ping state
 * and has refreshPingsToUI rebuild the region buttons when a round's state changes to 2 or 3.
 * Everything that changes with the pings lives under mHolder, so a rebuild leaves the frame,
 * texts, retry and close buttons alone. The region number, counted from 1, links the parts: it is
 * the button's id, its tag and the index into REGION_NAMES and REGIONS_IN_UI.
 */
#include "onlinescreens/ChooseRegionDialog.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "online/VortPhotonImpl.h"
#include "onlinescreens/OnlineScreens.h"

using engine::Size;
using engine::Vec2;
using ExitGames::Common::JString;

namespace {

const engine::Color3B kUnselected(180, 180, 180);
// Column centres, 0.23 apart and symmetrical around 0.5. The array counts from 0 while regions
// count from 1, hence the region - 1 where it is read.
constexpr float kButtonX[REGION_COUNT] = {0.155f, 0.385f, 0.615f, 0.845f};

}  // namespace

// --- statics -------------------------------------------------------------------------

std::string ChooseRegionDialog::getCurrentlyPreselectedRegionOrEmpty() {
    return Regions::getCurrentlyPreselectedRegionOrEmpty();
}

void ChooseRegionDialog::setPreselectedRegion(const std::string& code, VortPhotonImpl* connection) {
    Regions::setPreselectedRegion(code, connection);
}

void ChooseRegionDialog::initRegionHandling(VortPhotonImpl* connection) { Regions::initRegionHandling(connection); }

std::string ChooseRegionDialog::getCurrentRegionStringForUI(bool twoLines, VortPhotonImpl* connection) {
    return Regions::getCurrentRegionStringForUI(twoLines, connection);
}

// Values above UNKNOWN_PING show a dash. UNKNOWN_PING itself leaves the number blank while a round
// runs, because the result may still come.
std::string ChooseRegionDialog::getPingText(int ping, bool pinging) {
    if (ping > UNKNOWN_PING) return "Ping: -";
    if (ping == UNKNOWN_PING && pinging) return "Ping: ";
    return "Ping: " + Localization::intToString(ping);
}

// The limits are inclusive and tested in rising order, so the first match wins: 150 fails the
// tests for 99 and 149, passes the one for 199 and gives yellow. The unknown value must be tested
// first, or a running round would be coloured like a measured ping.
engine::Color3B ChooseRegionDialog::getPingColor(int ping, bool pinging) {
    if (ping == UNKNOWN_PING && pinging) return engine::Color3B(115, 230, 255);
    if (ping <= 99) return engine::Color3B(0, 255, 0);
    if (ping <= 149) return engine::Color3B(170, 255, 0);
    if (ping <= 199) return engine::Color3B(255, 255, 0);
    if (ping <= 249) return engine::Color3B(255, 200, 0);
    if (ping <= 299) return engine::Color3B(255, 120, 0);
    return engine::Color3B(255, 0, 0);
}

// --- the dialog ----------------------------------------------------------------------

ChooseRegionDialog::ChooseRegionDialog(VortPhotonImpl* connection)
    : mConnection(OnlineScreens::connectionOrDefault(connection)) {
    // Pings are asked for only when none have arrived yet; later dialogs start with the known
    // values, and the retry button asks for new ones.
    if (!mConnection->isPingsReceivedAtLeastOnce()) mConnection->initPingQueryRegions();
}

void ChooseRegionDialog::init_OverrideThis() {
    // 0.55 x 0.6375 of the window with its top-left corner at (0.01, 0.995).
    const Size size(0.55f, 0.6375f);
    // The position is the centre of the layer, so half the size is added to the left edge and
    // taken from the top: 0.01 + 0.275 = 0.285 and 0.995 - 0.31875 = 0.67625.
    setContentLayerPosAndSize(Vec2(0.01f + size.width / 2.f, 0.995f - size.height / 2.f), size);
    engine::Node* layer = getContentLayer();
    mHolder = VUU::addNode_FillParent(layer, 2);
    if (mHolder) mHolder->setTag(HOLDER_TAG);
    VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    VUU::addLabel(layer, Localization::getStr("chooseregiontopic"), Vec2(0.5f, 0.94f), Vec2(0.5f, 1.f),
                  Size(0.75f, 0.09f), 10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    if (engine::Label* info =
            VUU::addLabelMultiLine(layer, Localization::getStr("regioninfo2"), Vec2(0.05f, 0.83f), Vec2(0.f, 1.f),
                                   Size(0.9f, 0.07f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 1.f)))
        VUU::makeSureChildFitsInsideParent(info, 0.9f, 0.6f);
    VUU::addVortButton(layer, "ui/retry_button.png", nullptr, this, BUTTON_RETRY, Vec2(1.f, 0.95f), Vec2(1.f, 1.f),
                       Size(0.15f, 0.15f), 1000);
    if (VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                               Vec2(1.f, 0.f), Vec2(0.8f, 0.2f), Size(0.14f, 0.14f), 1000))
        close->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);
    setCloseScreenOnTouchOutsideArea(true);
    // This has to come after mHolder is created, since the refresh returns at once without it.
    refreshPingsToUI();
}

// A round counts as running when the client reports state 1 or when the connection still has a
// request noted; checking the client alone would miss the second case.
bool ChooseRegionDialog::isPinging() const {
    return mConnection->getLoadBalancingClient()->getPingState() == 1 || mConnection->isPingsRequested();
}

void ChooseRegionDialog::refreshPingsToUI() {
    if (!mHolder) return;
    // The buttons are taken out of the controller navigation first, while they still exist;
    // removeAllChildren then drops them from the holder. The lists and the indicator pointer are
    // cleared as well, because they refer to children of the holder.
    for (VortButton* button : mButtons) removeButtonFromMoga(button);
    mHolder->removeAllChildren();
    mButtons.clear();
    mPingLabels.clear();
    mIndicator = nullptr;

    ExitGames::LoadBalancing::Client* client = mConnection->getLoadBalancingClient();
    std::string selected = getCurrentlyPreselectedRegionOrEmpty();
    // Without a preselected region the one with the best ping is highlighted. This is display
    // only: nothing is stored as the player's choice.
    if (selected.empty()) selected = client->getRegionWithBestPing().UTF8Representation();
    const bool pinging = isPinging();

    for (int region = 1; region <= REGION_COUNT; ++region) {
        VortButton* button = VUU::addVortButton(mHolder, "ui/button_EmptyShop.png", nullptr, this, region,
                                                Vec2(kButtonX[region - 1], 0.25f), LAYOUT_CENTER, Size(0.2f, 0.9f),
                                                1001);
        if (!button) continue;
        button->setTag(region);
        button->setToggleButton(true);
        button->setToggleState(false);
        button->setSelectedScale(1.15f);
        engine::Node* look = button->getBgNode();
        if (engine::Label* caption =
                VUU::addLabel(look, Regions::twoLineName(Localization::getStr(REGIONS_IN_UI[region])), Vec2(0.5f, 0.86f),
                              Vec2(0.5f, 1.f), FONTSIZE::SIZE_1, 10, false, engine::TextHAlignment::CENTER,
                              Vec2(0.5f, 1.f))) {
            caption->setScale(caption->getScaleX() * 0.9f, caption->getScaleY() * 0.9f);
            caption->setTag(CAPTION_TAG);
        }
        const int ping = client->getPingToRegionQUILLMOOR(JString(REGION_NAMES[region]));
        if (engine::Label* text = VUU::addLabel(look, getPingText(ping, pinging), Vec2(0.5f, 0.27f), LAYOUT_CENTER,
                                                FONTSIZE::SIZE_10, 10)) {
            text->setScale(text->getScaleX() * 0.8f, text->getScaleY() * 0.8f);
            text->setColor(getPingColor(ping, pinging));
            mPingLabels.push_back(text);
        } else {
            // The null entry keeps the label list in step with mButtons, so getPingLabel does not
            // return a neighbour's label.
            mPingLabels.push_back(nullptr);
        }
        mButtons.push_back(button);
    }
    updateBtns(getRegionIndex(selected));

    // The indicator belongs to the holder, so the refresh after the round removes it without
    // further code.
    if (pinging) {
        mIndicator = VUU::addSprite(mHolder, "ui/loading_ind.png", Vec2(0.5f, 0.3f), LAYOUT_CENTER, Size(0.5f, 0.5f),
                                    100000);
        if (mIndicator) {
            mIndicator->setOpacity(220);
            OnlineScreens::spinForever(mIndicator);
        }
    }
}

// Sets all buttons anew rather than just the old and the new one, so exactly the button whose tag
// matches is highlighted; a number that matches no tag leaves all of them grey.
void ChooseRegionDialog::updateBtns(int selected) {
    for (VortButton* button : mButtons) {
        const bool on = button->getTag() == selected;
        button->setToggleState(on);
        const engine::Color3B colour = on ? engine::Color3B::white() : kUnselected;
        if (engine::Sprite* look = button->getNormalImage()) {
            look->setTexture(on ? "ui/button_EmptyShop_highlight.png" : "ui/button_EmptyShop.png");
            look->setColor(colour);
            if (engine::Node* caption = look->getChildByTag(CAPTION_TAG)) VUU::setColorToNodeIfNodeRGBA(caption, colour);
        }
    }
}

engine::Label* ChooseRegionDialog::getPingLabel(int region) const {
    if (region < 1 || region > static_cast<int>(mPingLabels.size())) return nullptr;
    return mPingLabels[static_cast<size_t>(region - 1)];
}

void ChooseRegionDialog::update_OverrideThis(float) {
    ++mFrames;
    // The state is looked at from frame 60 on and then at every 30th frame: 60, 90, 120 and so on.
    if (mFrames < 60 || mFrames % 30 != 0) return;
    const int state = mConnection->getLoadBalancingClient()->getPingState();
    if (state == mLastPingState) return;
    // Other states are remembered too, though they cause no redraw: after 2, 1, 2 the second 2
    // counts as a change and brings the new pings to the screen.
    mLastPingState = state;
    if (state == 2 || state == 3) refreshPingsToUI();
}

void ChooseRegionDialog::vortButtonPressed_OverrideThis(int id) {
    if (id >= 1 && id <= REGION_COUNT) {
        // The region is set only when it differs from the current choice, so pressing the chosen
        // one again does not go through setPreselectedRegion; the highlight is renewed either way.
        if (REGION_NAMES[id] != getCurrentlyPreselectedRegionOrEmpty()) setPreselectedRegion(REGION_NAMES[id], mConnection);
        updateBtns(id);
    } else if (id == BUTTON_RETRY) {
        ExitGames::LoadBalancing::Client* client = mConnection->getLoadBalancingClient();
        if (client->getPingState() == 1) return;
        // When the client cannot repeat the pings, the whole region query is started instead. The
        // refresh that follows shows the indicator at once if a round is now running, without
        // waiting for the next poll.
        if (!client->retryPingAll()) mConnection->initPingQueryRegions();
        refreshPingsToUI();
    } else if (id == BUTTON_CLOSE) {
        closeScreen();
    }
}

void ChooseRegionDialog::keyBackClicked_OverrideThis() { closeScreen(); }
