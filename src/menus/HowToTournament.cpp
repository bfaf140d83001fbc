/*
 * Builds one help panel and turns its two buttons into either a close or a move to the next
 * screen. init_OverrideThis lays out the dim, the panel, the texts, both buttons and last the
 * prize table, whose amounts come from PRIZES. vortButtonPressed then picks the follow-up screen
 * by the sign-in state and hands on the connection the constructor stored. The stored button
 * pointers stay null when a button could not be made.
 */
#include "menus/HowToTournament.h"

#include <string>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/LogInDialog.h"
#include "commonscreens/OmbraTools.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"

using engine::Size;
using engine::Vec2;

HowToTournament::HowToTournament(VortPhotonImpl* connection) : mConnection(connection) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void HowToTournament::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f)), true);
    engine::Label* title = VUU::addLabel(layer, Localization::getStr("tournament"), Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f),
                                         FONTSIZE::SIZE_7, 10);
    if (title) {
        DialogFrame::shrinkToFit(title, layer, 0.6f, 0.12f);
        OmbraTools::addStrokeToLabel(title, 2.f);  // it sits on the panel's frame
    }
    mPlay = VUU::addTextButton(layer, Localization::getStr("playnow"), Vec2(0.5f, 0.2f), LAYOUT_CENTER, Size(1.f, 0.1f),
                               20, this, BUTTON_PLAY);
    if (mPlay) setActiveMogaButton(mPlay, false);
    mClose = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, CLOSE_BUTTON_ID, LAYOUT_CENTER,
                                LAYOUT_CENTER, Size(0.1f, 1.f), 30);
    if (mClose) {
        // The anchor is a point of the button's look.
        if (panel) VUU::relayoutSiblingNew(panel, mClose, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.7f, 0.3f)));
        mClose->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
    }
    const bool english = Localization::getLanguage() == LANGUAGE_ENGLISH;
    DialogFrame::addTextInBox(layer, Localization::getStr("play3wins"),
                              VortLayout(Vec2(0.5f, 0.74f), Vec2(0.5f, 1.f), Size(0.8f, 0.12f)), 10,
                              english ? FONTSIZE::SIZE_3 : FONTSIZE::SIZE_2);

    // The prize table on its own background, under the text above it.
    engine::Sprite* table =
        VUU::addSpriteStreched(layer, "bg/bg_tutorial.jpg", Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(0.65f, 0.4f), 1);
    // Everything below is a child of the table and placed in fractions of it, so without the table
    // there is nothing to attach to. The texts and buttons above are already in place by then.
    if (!table) return;
    VUU::addLabel(table, Localization::getStr("prizepool"), Vec2(0.5f, 0.97f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_6, 2);
    // Row heights, one for each entry of PRIZES; another number of places has to change this
    // array, the loop bound and PRIZES together. Place 0 gives the text "1. 500" at 0.6, place 3
    // gives "4. 25" at 0.15.
    const float rows[4] = {0.6f, 0.45f, 0.3f, 0.15f};
    for (int place = 0; place < 4; ++place) {
        const float y = rows[place];
        VUU::addLabel(table, std::to_string(place + 1) + ". " + std::to_string(PRIZES[place]), Vec2(0.05f, y),
                      Vec2(0.f, 0.5f), FONTSIZE::SIZE_3, 2, false, engine::TextHAlignment::LEFT);
        VUU::addSprite(table, "ui/coin.png", Vec2(0.29f, y), LAYOUT_CENTER, Size(0.08f, 0.14f), 2);
        VUU::addSprite(table, place == 0 ? "ui/pokaali_256.png" : "ui/pokaali_256harmaa.png", Vec2(0.44f, y),
                       LAYOUT_CENTER, Size(1.f, 0.14f), 2);
    }
    // A second cup in the first row; its height repeats rows[0] and has to move with it.
    VUU::addSprite(table, "ui/pokaali_256harmaa.png", Vec2(0.59f, 0.6f), LAYOUT_CENTER, Size(1.f, 0.14f), 2);
}

void HowToTournament::vortButtonPressed(int id) {
    if (id != BUTTON_PLAY) {
        closeScreen();
        return;
    }
    VortScreenBase* next = GooglePlayServiceAndroid::getInstance()->currentlyConnected()
                               ? Factory::createChooseBattleTypeDialog(1, mConnection)
                               : new LogInDialog(LogInDialog::MODE_LOGIN_OVER_WIFI);
    // With a parent the next screen takes this one's place; without one it opens as a child of
    // this screen, so the press still leads somewhere.
    if (VortScreenBase* parent = getParentScreen()) parent->replaceChildScreen(next);
    else addChildScreen(next);
}
