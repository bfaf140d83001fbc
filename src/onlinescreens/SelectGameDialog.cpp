/*
 * Offers the play modes and opens the chosen one as a child screen. A table describes the mode
 * buttons; init walks through it, adds title and pictures to each and keeps the buttons it could
 * make. Presses end in one switch, where the three online modes share a network check before their
 * screen opens. The connection is settled once in the constructor and handed to the children that
 * need it. The region text is rebuilt whenever a child closes, since the region may have changed
 * meanwhile.
 */
#include "onlinescreens/SelectGameDialog.h"

#include <algorithm>

#include "commonscreens/LogInDialog.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "online/VortPhotonImpl.h"
#include "onlinescreens/ChooseBattleTypeDialog.h"
#include "onlinescreens/ChooseRegionDialog.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "onlinescreens/HotSeatDialog.h"
#include "onlinescreens/OnlineScreens.h"

using engine::Size;
using engine::Vec2;

namespace {

// The id is what the press handler receives, and the title is a localization key, not the text
// shown.
struct ModeButton {
    int id;
    const char* title;
    Vec2 pos;
    Size size;
    int z;
};

// The order matters: the first button that could be made becomes the gamepad's choice.
const ModeButton kModes[4] = {
    {SelectGameDialog::BUTTON_QUICK_BATTLE, "quickbattle", Vec2(0.5f, 0.6f), Size(0.31f, 0.4f), 1},
    {SelectGameDialog::BUTTON_TOURNAMENT, "vstournament", Vec2(0.25f, 0.2f), Size(0.21f, 0.25f), 11},
    {SelectGameDialog::BUTTON_BATTLE_HALL, "vsfriends2", Vec2(0.5f, 0.2f), Size(0.21f, 0.25f), 21},
    {SelectGameDialog::BUTTON_TRAINING, "training", Vec2(0.75f, 0.2f), Size(0.21f, 0.25f), 31},
};

// Returns null when the picture could not be added, so callers that hang something on the head
// must check.
engine::Sprite* addHead(engine::Node* look, const char* picture, const Vec2& pos, float box, int z,
                        const engine::Color3B& tint) {
    engine::Sprite* head = VUU::addSprite(look, picture, pos, LAYOUT_CENTER, Size(box, box), z);
    if (head) head->setColor(tint);
    return head;
}

// The pictures on each mode button's look.
void decorate(int id, VortButton* button) {
    engine::Node* look = button->getBgNode();
    switch (id) {
        case SelectGameDialog::BUTTON_QUICK_BATTLE: {
            const Vec2 at[4] = {Vec2(0.32f, 0.72f), Vec2(0.68f, 0.72f), Vec2(0.32f, 0.45f), Vec2(0.68f, 0.45f)};
            for (const Vec2& p : at) {
                engine::Sprite* head = addHead(look, "ui/head_gray.png", p, 0.28f, 5, engine::Color3B::black());
                if (!head) continue;
                // The mark is a child of the head, so its place and size are relative to the head
                // and not to the button.
                if (engine::Label* mark = VUU::addLabel(head, "?", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.6f), 1))
                    mark->setColor(engine::Color3B(255, 0, 0));
            }
            break;
        }
        case SelectGameDialog::BUTTON_TOURNAMENT:
            if (engine::Sprite* trophy =
                    VUU::addSprite(look, "ui/pokaali_256.png", Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.6f, 0.6f), 5))
                trophy->setRotation(-10.f);
            break;
        case SelectGameDialog::BUTTON_BATTLE_HALL:
            // The centres are 0.2 apart and the boxes 0.36 wide, so neighbours overlap; the rising
            // z of 5, 6 and 7 puts the right one in front.
            addHead(look, "ui/head_pink.png", Vec2(0.3f, 0.62f), 0.36f, 5, engine::Color3B(150, 150, 150));
            addHead(look, "ui/head_orange.png", Vec2(0.5f, 0.58f), 0.36f, 6, engine::Color3B(200, 200, 200));
            addHead(look, "ui/head_gray.png", Vec2(0.7f, 0.62f), 0.36f, 7, engine::Color3B::white());
            break;
        case SelectGameDialog::BUTTON_TRAINING:
            // At 0.32 and 0.68 the two boxes of 0.36 just meet without overlapping, so one z does
            // for both.
            for (float x : {0.32f, 0.68f}) {
                engine::Sprite* head = addHead(look, "ui/head_gray.png", Vec2(x, 0.62f), 0.36f, 5, engine::Color3B::white());
                if (head) VUU::addSprite(head, "ui/button_controller.png", Vec2(0.5f, 0.2f), LAYOUT_CENTER, Size(0.6f, 0.6f), 1);
            }
            break;
        default: break;
    }
}

}  // namespace

SelectGameDialog::SelectGameDialog(VortPhotonImpl* connection)
    : mConnection(OnlineScreens::connectionOrDefault(connection)) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    // Comes before init, which already asks ChooseRegionDialog for the current region's text.
    ChooseRegionDialog::initRegionHandling(mConnection);
}

void SelectGameDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    // Background, title and mode buttons share this holder, while the region and close buttons sit
    // directly on the layer.
    mHolder = VUU::addNode_FillParent(layer, 0);
    VUU::addSprite_FillParent(mHolder, "bg/bg_test.png", -1);
    // As the last step here, y is capped at 0, so a higher place is pulled down and a negative one
    // stays.
    if (engine::Sprite* figure = VUU::addSprite(mHolder, "ui/menu_hahmofix.png", Vec2(1.f, 0.4f), Vec2(1.f, 0.5f),
                                                Size(0.45f, 1.f), -1, false, Vec2(0.5f, 0.f)))
        figure->setPositionY(std::min(figure->getPositionY(), 0.f));
    if (engine::Sprite* spot = VUU::addSprite_FillParent(mHolder, "bg/spotlight0.png", -1)) spot->setOpacity(160);
    if (engine::Label* title = VUU::addLabel(mHolder, Localization::getStr("selectmode"), Vec2(0.5f, 0.98f),
                                             Vec2(0.5f, 1.f), FONTSIZE::SIZE_6, 10, false,
                                             engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f)))
        title->setName("title");

    mRegionButton = VUU::addVortButton(layer, "ui/button_region.png", nullptr, this, BUTTON_REGION, Vec2(0.02f, 0.98f),
                                       Vec2(0.f, 1.f), Size(0.12f, 0.12f), 5000);
    if (mRegionButton) mRegionButton->setTag(BUTTON_REGION);
    addRegionText();

    for (const ModeButton& m : kModes) {
        VortButton* button = VUU::addVortButton(mHolder, "ui/button_EmptyShop_bigger.png", nullptr, this, m.id, m.pos,
                                                LAYOUT_CENTER, m.size, m.z);
        // A button that could not be made is skipped and not stored, so the list below holds no
        // null.
        if (!button) continue;
        engine::Node* look = button->getBgNode();
        VUU::addLabel(look, Localization::getStr(m.title), Vec2(0.5f, 0.2f), LAYOUT_CENTER, Size(0.8f, 0.15f), 10);
        VUU::addSprite(look, "ui/halloween_button_bg.png", Vec2(0.6f, 0.4f), LAYOUT_CENTER, Size(1.f, 1.f), -1);
        decorate(m.id, button);
        if (m.id == BUTTON_QUICK_BATTLE) VU::throbbingAnim(button, 0.98f, 1.01f, 0.7f);
        mModeButtons.push_back(button);
    }
    VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(1.f, 0.02f), Vec2(1.f, 0.f),
                       Size(0.1f, 0.1f), 100, true);
    // The front of an empty vector must not be read, hence the test.
    if (!mModeButtons.empty()) setActiveMogaButton(mModeButtons.front(), false);
}

// Runs once from init and again after each closed child, and does nothing while there is no region
// button.
void SelectGameDialog::addRegionText() {
    if (!mRegionButton) return;
    // The old label goes first, or two texts would lie on top of each other. A new one is made so
    // that the fitting below starts from an untouched label.
    if (mRegionLabel) mRegionLabel->removeFromParent();
    mRegionLabel = VUU::addLabel(mRegionButton->getBgNode(),
                                 ChooseRegionDialog::getCurrentRegionStringForUI(true, mConnection), Vec2(0.5f, 0.f),
                                 Vec2(0.5f, 0.f), FONTSIZE::SIZE_1, 10, false, engine::TextHAlignment::CENTER,
                                 Vec2(0.5f, 0.f));
    if (mRegionLabel) VUU::makeSureChildFitsInsideParent(mRegionLabel, 0.98f, 0.45f);
}

// Gives an empty text as long as no label exists.
std::string SelectGameDialog::getRegionText() const { return mRegionLabel ? mRegionLabel->getString() : std::string(); }

// Does not ask which child closed: rebuilding the text costs little and is right after the region
// chooser as well as after the others.
void SelectGameDialog::childScreenClosed_OverrideThis(VortScreenBase*) { addRegionText(); }

void SelectGameDialog::keyBackClicked_OverrideThis() { closeScreen(); }

void SelectGameDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_QUICK_BATTLE:
        case BUTTON_TOURNAMENT:
        case BUTTON_BATTLE_HALL: startGame(id); break;
        // Opens without the network check that the online modes go through.
        case BUTTON_TRAINING: addChildScreen(Factory::createOnlyTutorialScreen(false)); break;
        case BUTTON_HOW_TO_TOURNAMENT: addChildScreen(Factory::createHowToTournament(mConnection)); break;
        case BUTTON_CLOSE: closeScreen(); break;
        case BUTTON_HOT_SEAT: addChildScreen(new HotSeatDialog()); break;
        case BUTTON_REGION: {
            // In this version a press on the region button has no effect.
            if (VortPhotonImpl::getIsChinaVersion()) break;
            auto* chooser = new ChooseRegionDialog(mConnection);
            // Set before the chooser is added, so that its opening can already grow out of the
            // region button.
            chooser->setOpenAndCloseAnimation_growFromNode(mRegionButton);
            addChildScreen(chooser);
            break;
        }
        case BUTTON_OWN_SERVER: {
            VortPhotonImpl::setConnectToVortServer(!VortPhotonImpl::isConnectToVortServer());
            if (engine::Node* node = getContentLayer()->getChildByTag(BUTTON_OWN_SERVER))
                if (auto* button = dynamic_cast<VortButton*>(node))
                    if (engine::Label* label = button->getLabelFromBGnode())
                        label->setString(VortPhotonImpl::isConnectToVortServer() ? "USING VORTSERVER" : "USING CLOUD");
            break;
        }
        default: break;
    }
}

void SelectGameDialog::startGame(int mode) {
    // Relies on the ids lying in the order quick battle, tournament, battle hall. An id outside
    // that range is ignored, and what remains after the first two below opens the friends screen.
    if (mode < BUTTON_QUICK_BATTLE || mode > BUTTON_BATTLE_HALL) return;
    // Checked at the press and not when the menu opens, so a player can switch the network on and
    // try again. The notice is a child, and closing it leads back to this menu.
    if (!OnlineScreens::isNetworkAvailable()) {
        addChildScreen(new LogInDialog(LogInDialog::KIND_NO_NETWORK));
        return;
    }
    // The 0 and 1 are the multiplay types also used by SearchingQuickGameDialogPhoton: 0 for a
    // quick battle, 1 for a tournament.
    if (mode == BUTTON_QUICK_BATTLE) addChildScreen(new ChooseBattleTypeDialog(0, mConnection));
    else if (mode == BUTTON_TOURNAMENT) addChildScreen(new ChooseBattleTypeDialog(1, mConnection));
    else addChildScreen(new FriendsScreenPhoton(mConnection));
}
