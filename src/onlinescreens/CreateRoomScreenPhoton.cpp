/*
 * Builds the form for a new online room and the map picker that opens over it. The form keeps no
 * separate model: toggle states and label texts are the data, and the getters read them back when
 * the room is created. Answers from outside, typed text and connection states, only set flags,
 * which the next frame's update consumes. The picker copies the owner's map lists when it is built
 * and hands a new active list back on OK. Most widget pointers are checked before use, so a widget
 * that could not be built is skipped.
 */
#include "onlinescreens/CreateRoomScreenPhoton.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "commonscreens/ErrorDialog.h"
#include "onlinescreens/OnlineScreens.h"
#include "online/RoomProperties.h"
#include "online/VortPhotonImpl.h"
#include "publisher/OmbraJniCall.h"
#include "engine/Utf8.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;
using ExitGames::Common::JString;
namespace LB = ExitGames::LoadBalancing;

// The input callbacks receive only a success flag, with no screen and no text. The result
// therefore waits in these statics until update fetches the text from InputHelper.
bool CreateRoomScreenPhoton::inputSucceeded = false;
bool CreateRoomScreenPhoton::inputSucceededPassword = false;

// An unsuccessful input stores false, so update leaves the shown text and the saved data as they
// were.
void CreateRoomScreenPhoton::inputReceived(bool succeeded) { inputSucceeded = succeeded; }
void CreateRoomScreenPhoton::inputReceivedPassword(bool succeeded) { inputSucceededPassword = succeeded; }

namespace {

// Tint of player counts that are not picked, and of the password's pen and caption while the room
// is open; the password text itself uses the darker grey below.
const engine::Color3B kDimmed(180, 180, 180);
const engine::Color3B kPasswordOff(128, 128, 128);

// A transparent button over `target`, pressable with the given id.
VortButton* addCoverButton(engine::Node* parent, IVortButtonListener* listener, int id, engine::Node* target,
                           const Size& size, int z) {
    // The picture only gives the button a body to press; its opacity is set to 0 below.
    VortButton* button =
        VUU::addVortButton(parent, "ui/ruoho.png", nullptr, listener, id, LAYOUT_CENTER, LAYOUT_CENTER, size, z);
    if (!button) return nullptr;
    if (target) {
        // The callers pass as parent the same root that holds the target, so the box can be used
        // directly as a position. A box starting at x 100 with width 300 puts the button's centre
        // at 250.
        const engine::Rect box = target->getBoundingBox();
        button->setPosition(Vec2(box.origin.x + box.size.width / 2.f, box.origin.y + box.size.height / 2.f));
    }
    button->setOpacityForSprites(0);
    return button;
}

// Replaces one occurrence at most; a text without the placeholder comes back unchanged, so a
// translation may leave one out.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

struct CreateRoomScreenPhoton::Record {
    // The pointers below refer to nodes placed in the screen's node tree; the record does not
    // delete them. Each stays null when its widget could not be created.
    VortPhotonImpl* connection = nullptr;
    engine::Label* title = nullptr;
    engine::Sprite* background = nullptr;
    VortButton* namePen = nullptr;
    VortButton* nameArea = nullptr;
    engine::Label* roomName = nullptr;
    engine::Sprite* nameField = nullptr;
    engine::Label* password = nullptr;
    engine::Sprite* passwordField = nullptr;
    engine::Label* passwordCaption = nullptr;
    VortButton* passwordPen = nullptr;
    VortButton* passwordArea = nullptr;
    // Index i stands for 2 + 2 * i players and belongs to the button id BUTTON_PLAYERS_2 + i, so
    // the four ids must stay consecutive.
    VortButton* players[4] = {nullptr, nullptr, nullptr, nullptr};
    VortButton* privateRoom = nullptr;
    VortButton* maps = nullptr;
    // Index 0 is classic, 1 territory, 2 team, matching the ids from BUTTON_CLASSIC on. The areas
    // in the next array are the transparent buttons over the labels and send the same ids.
    VortButton* battleTypes[3] = {nullptr, nullptr, nullptr};
    VortButton* battleTypeAreas[3] = {nullptr, nullptr, nullptr};
    VortButton* create = nullptr;
    VortButton* close = nullptr;
    // Null whenever no spinner is shown; isSpinnerShown relies on that.
    engine::Sprite* spinner = nullptr;
    // The active lists are what a new room will offer; the all lists hold every map for that room
    // size and feed the picker.
    std::vector<MapData> activeSmall;
    std::vector<MapData> activeLarge;
    std::vector<MapData> allSmall;
    std::vector<MapData> allLarge;
    // Set when a creation failed, cleared by update once it has reported the failure.
    bool creationFailed = false;
};

CreateRoomScreenPhoton::CreateRoomScreenPhoton(VortPhotonImpl* connection) : mRecord(std::make_unique<Record>()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    mRecord->connection = OnlineScreens::connectionOrDefault(connection);
    // The statics outlive a screen. Without this reset, an answer left over from an earlier
    // instance would be taken as text typed into this one.
    inputSucceeded = false;
    inputSucceededPassword = false;
    mRecord->creationFailed = false;
}

// Defined here because the unique_ptr can only delete Record where that type is complete.
CreateRoomScreenPhoton::~CreateRoomScreenPhoton() = default;

// --- building --------------------------------------------------------------------------------------

void CreateRoomScreenPhoton::init_OverrideThis() {
    Record& r = *mRecord;
    engine::Node* root = VUU::addNode_FillParent(getContentLayer(), 0);
    r.background = VUU::addSprite_FillParent(root, "bg/bg_test.png", -1);
    if (engine::Sprite* spot = VUU::addSprite_FillParent(root, "bg/spotlight0.png", -1)) spot->setOpacity(160);
    r.title = VUU::addLabel(r.background ? static_cast<engine::Node*>(r.background) : root,
                            Localization::getStr("creategame"), Vec2(0.5f, 0.98f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_6,
                            10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));

    // The room's name.
    r.nameField = VUU::addSpriteStreched(root, "misc/pixel_black.png", Vec2(0.15f, 0.75f), Vec2(0.f, 0.5f),
                                         Size(0.6f, 0.1f), 10, false, Vec2(0.f, 0.5f));
    if (r.nameField) {
        r.nameField->setOpacity(100);
        // The player's own name is the suggested room name until another one is typed.
        r.roomName = OnlineScreens::addStrokeText(r.nameField, PlayerData::getInstance()->getPlayerName(),
                                                  FONTSIZE::SIZE_5, engine::Color3B::white(), 1.f, Vec2(0.05f, 0.5f),
                                                  Vec2(0.f, 0.5f), 10);
        if (r.roomName) r.roomName->setAnchorPoint(Vec2(0.f, 0.5f));
    }
    r.namePen = VUU::addVortButton(root, "ui/button_pen.png", nullptr, this, BUTTON_NAME, Vec2(0.8f, 0.75f),
                                   LAYOUT_CENTER, Size(1.f, 0.1f), 20);
    // The pen is tied to the field's right edge, which needs the field to exist already; without
    // the field it keeps the position it was created with.
    if (r.namePen && r.nameField)
        VUU::relayoutSiblingNew(r.nameField, r.namePen, VortLayoutSibling(Vec2(1.1f, 0.5f), Vec2(0.f, 0.5f)));
    // Sends the same id as the pen, so a tap on the field itself opens the input too.
    r.nameArea = addCoverButton(root, this, BUTTON_NAME, r.nameField, Size(0.6f, 0.17f), 20);
    if (engine::Label* caption = VUU::addLabel(root, Localization::getStr("gamename"), Vec2(0.15f, 0.81f),
                                               Vec2(0.f, 0.f), FONTSIZE::SIZE_3, 20, false,
                                               engine::TextHAlignment::LEFT, Vec2(0.f, 0.f)))
        if (r.nameField) VUU::relayoutSibling(r.nameField, caption, VortLayoutSibling(Vec2(0.f, 1.02f), Vec2(0.f, 0.f)));

    // Players.
    VUU::addLabel(root, Localization::getStr("maxplayers"), Vec2(0.15f, 0.62f), Vec2(0.f, 0.5f), Size(0.4f, 0.055f), 100,
                  false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    // The default texture is shared by all callers of VUU, so it is remembered here and put back
    // after the loop. Otherwise later text buttons would take the picture meant for the player
    // counts.
    const std::string defaultTexture = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button_nelio.png");
    static const char* const kCounts[4] = {"2", "4", "6", "8"};
    for (int i = 0; i < 4; ++i) {
        // The x positions are 0.18, 0.28, 0.38 and 0.48 for 2, 4, 6 and 8 players.
        VortButton* b = VUU::addTextButton(root, kCounts[i], Vec2(0.18f + 0.1f * static_cast<float>(i), 0.52f),
                                           LAYOUT_CENTER, Size(1.f, 0.08f), 100, this, BUTTON_PLAYERS_2 + i, false,
                                           engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED);
        r.players[i] = b;
        if (!b) continue;
        b->setToggleButton(true);
        // Four players is the initial choice. The buttons for 6 and 8 are created but hidden and
        // disabled, so their toggle states can still be read and are off.
        b->setToggleState(i == 1);
        if (i >= 2) {
            b->setEnabled(false);
            b->setVisible(false);
        }
    }
    VUU::setDefaultButtonTexture(defaultTexture);

    // Private room and its password.
    engine::Label* privateLabel = VUU::addLabel(root, Localization::getStr("privateroom"), Vec2(0.23f, 0.37f),
                                                Vec2(0.f, 0.5f), FONTSIZE::SIZE_3, 20, false,
                                                engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    r.privateRoom = VUU::addVortButton(root, "common/slot.png", "common/slottap.png", this, BUTTON_PRIVATE,
                                       Vec2(0.2f, 0.37f), LAYOUT_CENTER, Size(0.05f, 0.1f), 20);
    if (r.privateRoom) {
        // As a toggle button it carries the private setting itself; isPrivateRoom reads it from
        // there.
        r.privateRoom->setToggleButton(true);
        r.privateRoom->setToggleState(false);
        if (privateLabel)
            VUU::relayoutSiblingNew(privateLabel, r.privateRoom, VortLayoutSibling(Vec2(-0.1f, 0.5f), Vec2(1.f, 0.5f)));
    }
    r.passwordField = VUU::addSpriteStreched(root, "misc/pixel_black.png", Vec2(0.15f, 0.21f), Vec2(0.f, 0.5f),
                                             Size(0.25f, 0.08f), 10, false, Vec2(0.f, 0.5f));
    if (r.passwordField) {
        r.passwordField->setOpacity(100);
        // The earlier password is filled in even while the room is not private; createTheRoom
        // sends it only when the private box is on.
        r.password = VUU::addLabel(r.passwordField, PlayerData::getInstance()->getOldPrivateRoomPassword(),
                                   Vec2(0.05f, 0.5f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_3, 20, false,
                                   engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    }
    r.passwordPen = VUU::addVortButton(root, "ui/button_pen.png", nullptr, this, BUTTON_PASSWORD, Vec2(0.45f, 0.21f),
                                       LAYOUT_CENTER, Size(1.f, 0.1f), 20);
    if (r.passwordPen && r.passwordField)
        VUU::relayoutSiblingNew(r.passwordField, r.passwordPen, VortLayoutSibling(Vec2(1.1f, 0.5f), Vec2(0.f, 0.5f)));
    r.passwordArea = addCoverButton(root, this, BUTTON_PASSWORD, r.passwordField, Size(0.4f, 0.08f), 20);
    r.passwordCaption = VUU::addLabel(root, Localization::getStr("password"), Vec2(0.15f, 0.26f), Vec2(0.f, 0.f),
                                      FONTSIZE::SIZE_3, 20, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.f));
    if (r.passwordCaption && r.passwordField)
        VUU::relayoutSibling(r.passwordField, r.passwordCaption, VortLayoutSibling(Vec2(0.f, 1.02f), Vec2(0.f, 0.f)));

    // Battle type: classic, territory (hidden) and team.
    VUU::addLabel(root, Localization::getStr("battletype"), Vec2(0.595f, 0.62f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_3, 100,
                  false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    static const char* const kTypes[3] = {"classic", "reverse", "teambattletopic"};
    for (int i = 0; i < 3; ++i) {
        // Rows go down from 0.54 through 0.44 to 0.34.
        const float y = 0.54f - 0.1f * static_cast<float>(i);
        engine::Label* label = VUU::addLabel(root, Localization::getStr(kTypes[i]), Vec2(0.67f, y), Vec2(0.f, 0.5f),
                                             FONTSIZE::SIZE_3, 100, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
        VortButton* box = VUU::addVortButton(root, "common/slot.png", "common/slottap.png", this, BUTTON_CLASSIC + i,
                                             Vec2(0.64f, y), LAYOUT_CENTER, Size(0.05f, 0.1f), 100);
        r.battleTypes[i] = box;
        if (box) {
            box->setToggleButton(true);
            box->setToggleState(i == 0);
            if (label) VUU::relayoutSiblingNew(label, box, VortLayoutSibling(Vec2(-0.1f, 0.5f), Vec2(1.f, 0.5f)));
        }
        // The area over the territory label stays pressable although the
        // label and its box are hidden.
        r.battleTypeAreas[i] = addCoverButton(root, this, BUTTON_CLASSIC + i, label, Size(0.25f, 0.115f), 100);
        if (i == 1) {
            if (label) label->setVisible(false);
            if (box) {
                box->setVisible(false);
                box->setEnabled(false);
            }
        }
    }

    // Maps, create and close.
    r.allSmall = MapEditorHelper::getMapsForPlayerAmount(4);
    r.allLarge = MapEditorHelper::getMapsForPlayerAmount(8);
    // Every map is active at first. The small lists, fetched for 4 players, serve rooms of 2 and
    // 4; the large ones, fetched for 8, serve rooms of 6 and 8.
    r.activeSmall = r.allSmall;
    r.activeLarge = r.allLarge;
    // The blank is only a placeholder: updateMapAmountButton writes the real text into the
    // button's label below.
    r.maps = VUU::addTextButton(root, " ", Vec2(0.595f, 0.2f), Vec2(0.f, 0.5f), Size(0.2f, 0.1f), 100, this, BUTTON_MAPS,
                                false, engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED);
    VUU::setDefaultButtonTexture("ui/customize_grn_notext.png");
    r.create = VUU::addTextButton(root, Localization::getStr("creategame"), Vec2(0.5f, 0.02f), Vec2(0.5f, 0.f),
                                  Size(0.2f, 0.12f), 10, this, BUTTON_CREATE, false, engine::TextHAlignment::CENTER,
                                  LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED);
    VUU::setDefaultButtonTexture(defaultTexture);
    r.close = VUU::addVortButton(root, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.98f, 0.02f),
                                 Vec2(1.f, 0.f), Size(1.f, 0.11f), 100);

    // These calls come last because they read the toggle states, labels and map lists set up
    // above.
    updateMapAmountButton();
    updatePlayerCountColours();
    updatePrivateRoomColours();
}

void CreateRoomScreenPhoton::updateMapAmountButton() {
    Record& r = *mRecord;
    if (!r.maps) return;
    // Only the toggles for 6 and 8 players mean large maps; with neither on, or with those buttons
    // missing, the small lists count.
    const bool large = (r.players[2] && r.players[2]->getToggleState()) || (r.players[3] && r.players[3]->getToggleState());
    const size_t active = large ? r.activeLarge.size() : r.activeSmall.size();
    const size_t all = large ? r.allLarge.size() : r.allSmall.size();
    std::string text = Localization::getStr("mapselectwithselectedamount");
    // Both placeholders are replaced as plain text, so %f receives a whole number here. With 3 of
    // 12 maps active, "%d/%f" becomes "3/12". Since each is searched for by itself, a translation
    // may put them in either order.
    text = replaceFirst(text, "%d", Localization::intToString(static_cast<int>(active)));
    text = replaceFirst(text, "%f", Localization::intToString(static_cast<int>(all)));
    if (engine::Label* label = r.maps->getLabelFromBGnode()) {
        label->setString(text);
        // Fitted again after each change, because the length of the text varies with the counts
        // and the language.
        r.maps->makeSureTextSizeDoesntGoOverButton(0.9f);
    }
}

// Only recolours from the present toggle states, so callers must change the toggles first.
void CreateRoomScreenPhoton::updatePlayerCountColours() {
    for (VortButton* b : mRecord->players)
        if (b) b->setColorForSprites(b->getToggleState() ? engine::Color3B::white() : kDimmed);
}

// Changes looks only: the password can still be edited while the room is open, as neither the pen
// nor the area over the field is disabled.
void CreateRoomScreenPhoton::updatePrivateRoomColours() {
    Record& r = *mRecord;
    const bool on = r.privateRoom && r.privateRoom->getToggleState();
    if (r.password) r.password->setColor(on ? engine::Color3B::white() : kPasswordOff);
    if (r.passwordPen) r.passwordPen->setColorForSprites(on ? engine::Color3B::white() : kDimmed);
    if (r.passwordCaption) r.passwordCaption->setColor(on ? engine::Color3B::white() : kDimmed);
}

void CreateRoomScreenPhoton::setSpinnerShown(bool shown) {
    Record& r = *mRecord;
    // An existing spinner is removed first, so asking twice for one does not leave two turning,
    // and the pointer never refers to a removed node.
    if (r.spinner) r.spinner->removeFromParent();
    r.spinner = nullptr;
    if (!shown) return;
    r.spinner = VUU::addSprite(getContentLayer(), "ui/loading_ind.png", Vec2(0.98f, 0.98f), Vec2(1.f, 1.f),
                               Size(1.f, 0.1f), 1000);
    // One full turn per second, until the node is removed.
    if (r.spinner) r.spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
}

// --- every frame -------------------------------------------------------------------------------------

void CreateRoomScreenPhoton::stateUpdate(int state) {
    engine::log("CreateRoomScreenPhoton - state: %d", state);
    // A state of being on the master server is taken as a room creation that did not succeed. Only
    // the flag is set here; update opens the dialog and releases the create button on the next
    // frame.
    if (state == PHOTONSTATE_ON_MASTER) mRecord->creationFailed = true;
}

void CreateRoomScreenPhoton::update_OverrideThis(float) {
    Record& r = *mRecord;
    if (r.creationFailed) {
        // Cleared before the dialog opens, so that one failure gives one dialog rather than one in
        // every frame.
        r.creationFailed = false;
        addChildScreen(new ErrorDialog(Localization::getStr("matchfailednew")));
        // Undoes what createTheRoom did when the request started, so the player can try again.
        if (r.create) r.create->setEnabled(true);
        setSpinnerShown(false);
    }
    // At most one input is handled per frame: if both flags are set, the name goes first and the
    // password flag waits for the next frame.
    if (inputSucceeded) {
        inputSucceeded = false;
        const std::string typed = InputHelper::getInstance()->getContent();
        // An empty name would make the room invisible in every browser.
        if (typed.empty()) {
            engine::log("CreateRoomScreenPhoton: an empty room name keeps the last one");
        } else if (r.roomName) {
            OnlineScreens::setStrokeText(r.roomName, typed);
            // Only the position is set again, so the new text starts at the same left margin
            // whatever its length.
            if (r.nameField)
                VUU::relayoutChildOnlyPosition(r.roomName, VortLayout(Vec2(0.05f, 0.5f), Vec2(0.f, 0.5f), Size(1.f, 1.f)));
            PlayerData::getInstance()->saveRoomName(typed);
        }
        setSpinnerShown(false);
    } else if (inputSucceededPassword) {
        inputSucceededPassword = false;
        std::string typed = InputHelper::getInstance()->getContent();
        // The limit counts characters, not bytes, so a password of multi-byte characters is not
        // rejected early. An empty or overlong one is replaced by a random number: a non-negative
        // draw gives 1000 to 9998, for example 12345 % 8999 = 3346, which becomes 4346.
        if (typed.empty() || engine::utf8::length(typed) > static_cast<size_t>(MAX_ROOM_PASSWORD_LENGTH))
            typed = Localization::intToString(RandomEngine::randomInt() % 8999 + 1000);
        if (r.password) {
            r.password->setString(typed);
            VUU::relayoutChildOnlyPosition(r.password, VortLayout(Vec2(0.05f, 0.5f), Vec2(0.f, 0.5f), Size(1.f, 1.f)));
        }
        // Saves the text that is shown, so a generated number is remembered just like a typed
        // password.
        PlayerData::getInstance()->savePrivateRoomPassword(typed);
        setSpinnerShown(false);
    }
}

// --- buttons -------------------------------------------------------------------------------------------

void CreateRoomScreenPhoton::vortButtonPressed_OverrideThis(int id) {
    Record& r = *mRecord;
    switch (id) {
        case BUTTON_NAME:
            // The present text is offered for editing. The answer is not available when this call
            // is done; it comes through inputReceived and is applied in update.
            InputHelper::getInstance()->askForInput(Localization::getStr("gamename"),
                                                    r.roomName ? r.roomName->getString() : std::string(), true,
                                                    MAX_NAME_LENGTH, &CreateRoomScreenPhoton::inputReceived);
            break;
        case BUTTON_PLAYERS_2:
        case BUTTON_PLAYERS_4:
        case BUTTON_PLAYERS_6:
        case BUTTON_PLAYERS_8:
            // Makes the four toggles exclusive by setting every one from the pressed id. Pressing
            // the count that is already chosen therefore leaves it on, even if the button flipped
            // itself.
            for (int i = 0; i < 4; ++i)
                if (r.players[i]) r.players[i]->setToggleState(BUTTON_PLAYERS_2 + i == id);
            // Both updates read the toggles, so they must follow the loop; the map count can
            // switch between the small and large lists here.
            updatePlayerCountColours();
            updateMapAmountButton();
            break;
        case BUTTON_CREATE: createTheRoom(); break;
        case BUTTON_CLASSIC:
        case BUTTON_TERRITORY:
        case BUTTON_TEAM:
            // Works from the id alone, because the press may come from a transparent area, which
            // has no toggle state of its own.
            for (int i = 0; i < 3; ++i)
                if (r.battleTypes[i]) r.battleTypes[i]->setToggleState(BUTTON_CLASSIC + i == id);
            break;
        case BUTTON_CLOSE: closeScreen(); break;
        case BUTTON_MAPS: {
            const bool large =
                (r.players[2] && r.players[2]->getToggleState()) || (r.players[3] && r.players[3]->getToggleState());
            // The picker keeps a plain pointer to this screen and calls it on OK, so this screen
            // must outlive it.
            addChildScreen(new SelectMapsScreen(this, large));
            break;
        }
        // The toggle is not changed here: the button is expected to have flipped its own state
        // before it reports the press.
        case BUTTON_PRIVATE: updatePrivateRoomColours(); break;
        case BUTTON_PASSWORD:
            InputHelper::getInstance()->askForInput(Localization::getStr("roompassword"),
                                                    r.password ? r.password->getString() : std::string(), true,
                                                    MAX_ROOM_PASSWORD_LENGTH,
                                                    &CreateRoomScreenPhoton::inputReceivedPassword);
            break;
        default: break;
    }
}

int CreateRoomScreenPhoton::getMaxPlayers() const {
    const Record& r = *mRecord;
    if (r.players[0] && r.players[0]->getToggleState()) return 2;
    if (r.players[2] && r.players[2]->getToggleState()) return 6;
    if (r.players[3] && r.players[3]->getToggleState()) return 8;
    // Four is both the count of the second button and the fallback when no toggle is on.
    return 4;
}

// Gives the number stored in the room's properties: 0 classic, 1 territory, 2 team with up to 4
// players, 3 team with more. It depends on the player count as well: team with 4 players gives 2,
// with 6 it gives 3.
int CreateRoomScreenPhoton::getBattleType() const {
    const Record& r = *mRecord;
    if (r.battleTypes[1] && r.battleTypes[1]->getToggleState()) return 1;
    if (r.battleTypes[2] && r.battleTypes[2]->getToggleState()) return getMaxPlayers() > 4 ? 3 : 2;
    return 0;
}

bool CreateRoomScreenPhoton::isPrivateRoom() const {
    return mRecord->privateRoom && mRecord->privateRoom->getToggleState();
}

std::string CreateRoomScreenPhoton::getRoomName() const {
    return mRecord->roomName ? mRecord->roomName->getString() : std::string();
}

// Gives the field's text whether or not the room is private; the caller has to check
// isPrivateRoom.
std::string CreateRoomScreenPhoton::getPassword() const {
    return mRecord->password ? mRecord->password->getString() : std::string();
}

std::string CreateRoomScreenPhoton::getMapButtonText() const {
    engine::Label* label = mRecord->maps ? mRecord->maps->getLabelFromBGnode() : nullptr;
    return label ? label->getString() : std::string();
}

bool CreateRoomScreenPhoton::isSpinnerShown() const { return mRecord->spinner != nullptr; }

// For the name and the password this gives the pen, not the transparent area that shares its id.
// An unknown id gives null, and so does a button that could not be created.
VortButton* CreateRoomScreenPhoton::getButton(int id) const {
    const Record& r = *mRecord;
    switch (id) {
        case BUTTON_NAME: return r.namePen;
        case BUTTON_PLAYERS_2:
        case BUTTON_PLAYERS_4:
        case BUTTON_PLAYERS_6:
        case BUTTON_PLAYERS_8: return r.players[id - BUTTON_PLAYERS_2];
        case BUTTON_CREATE: return r.create;
        case BUTTON_CLASSIC:
        case BUTTON_TERRITORY:
        case BUTTON_TEAM: return r.battleTypes[id - BUTTON_CLASSIC];
        case BUTTON_CLOSE: return r.close;
        case BUTTON_MAPS: return r.maps;
        case BUTTON_PRIVATE: return r.privateRoom;
        case BUTTON_PASSWORD: return r.passwordPen;
        default: return nullptr;
    }
}

void CreateRoomScreenPhoton::createTheRoom() {
    Record& r = *mRecord;
    // Blocks a second request while the first one is pending; update enables the button again
    // after a failure.
    if (r.create) r.create->setEnabled(false);
    setSpinnerShown(true);
    const int maxPlayers = getMaxPlayers();
    PlayerData* profile = PlayerData::getInstance();
    RoomProperties::CreatedRoom room;
    room.displayName = getRoomName();
    room.battleType = getBattleType();
    room.creatorFlag = FLAGS::getActiveFlag();
    room.creatorRankScore = profile->getCurrentRank();
    room.creatorName = profile->getPlayerName();
    // For an open room the password keeps the value a new CreatedRoom starts with.
    if (isPrivateRoom()) room.password = getPassword();
    // Only the map ids travel, in list order. More than 4 players takes the large list, the same
    // split the map button's count uses.
    for (const MapData& map : maxPlayers > 4 ? r.activeLarge : r.activeSmall) room.mapIds.push_back(map.id);
    // The two true values make the room visible and open, private or not. The typed name is passed
    // as a property rather than as the room's own name, and the listed keys choose which
    // properties the lobby shows. The player count is 2 to 8, so it fits the byte.
    LB::RoomOptions options(true, true, static_cast<nByte>(maxPlayers), RoomProperties::writeCreatedRoom(room),
                            RoomProperties::lobbyListedKeys(), JString(), LB::LobbyType::DEFAULT, PLAYER_TTL_MS,
                            EMPTY_ROOM_TTL_MS);
    // True only means the request was taken, not that the room exists; a later failure arrives
    // through stateUpdate.
    const bool queued = r.connection->getLoadBalancingClient()->opCreateRoom(JString(), options);
    // Reported as soon as the request is made, whatever its outcome, with separate events for
    // private and open rooms.
    OmbraJniCall::GetInstance()->TD_OnEvent(isPrivateRoom() ? "在对战大厅中玩家创建加密房间" : "在对战大厅中玩家创建房间");
    // A request the client did not take gets no answer: it failed.
    if (!queued) r.creationFailed = true;
}

// These two give references into the record, valid only as long as this screen; the two active
// getters below give copies.
std::vector<MapData>& CreateRoomScreenPhoton::getALLSmallMaps() { return mRecord->allSmall; }
std::vector<MapData>& CreateRoomScreenPhoton::getALLLargeMaps() { return mRecord->allLarge; }
std::vector<MapData> CreateRoomScreenPhoton::getActiveSmallMaps() const { return mRecord->activeSmall; }
std::vector<MapData> CreateRoomScreenPhoton::getActiveLargeMaps() const { return mRecord->activeLarge; }

// Takes the list as it is, without checking it against the full one. The picker depends on it
// being in the same order as the full list.
void CreateRoomScreenPhoton::setActiveSmallMaps(const std::vector<MapData>& maps) {
    mRecord->activeSmall = maps;
    updateMapAmountButton();
}

void CreateRoomScreenPhoton::setActiveLargeMaps(const std::vector<MapData>& maps) {
    mRecord->activeLarge = maps;
    updateMapAmountButton();
}

// --- map selection ----------------------------------------------------------------------------------------

struct SelectMapsScreen::Record {
    // May be null; the picker then has no maps and OK does nothing.
    CreateRoomScreenPhoton* owner = nullptr;
    bool large = false;
    engine::Label* title = nullptr;
    engine::Sprite* background = nullptr;
    // The flags in chosen run parallel to this list for every map. The buttons and marks run
    // parallel only to its shown beginning, so an index valid for them is valid here too.
    std::vector<MapData> maps;
    std::vector<engine::Sprite*> notChosenMarks;
    std::vector<engine::Sprite*> chosenMarks;
    std::vector<bool> chosen;
    std::vector<VortButton*> buttons;
    VortButton* ok = nullptr;
};

SelectMapsScreen::SelectMapsScreen(CreateRoomScreenPhoton* owner, bool large) : mRecord(std::make_unique<Record>()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    mRecord->owner = owner;
    mRecord->large = large;
}

SelectMapsScreen::~SelectMapsScreen() = default;

void SelectMapsScreen::init_OverrideThis() {
    Record& r = *mRecord;
    engine::Node* root = VUU::addNode_FillParent(getContentLayer(), 0);
    r.background = VUU::addSprite_FillParent(root, "bg/bg_test.png", 0);
    r.title = VUU::addLabel(r.background ? static_cast<engine::Node*>(r.background) : root,
                            Localization::getStr(r.large ? "largemaps" : "smallmaps"), Vec2(0.5f, 0.95f),
                            Vec2(0.5f, 1.f), FONTSIZE::SIZE_6, 10, false, engine::TextHAlignment::CENTER,
                            Vec2(0.5f, 1.f));
    if (r.owner) {
        r.maps = r.large ? r.owner->getALLLargeMaps() : r.owner->getALLSmallMaps();
        const std::vector<MapData> active = r.large ? r.owner->getActiveLargeMaps() : r.owner->getActiveSmallMaps();
        // Walks both lists once, which works because the active maps are in the same order as the
        // full list. With maps 1, 2, 3, 4 and active 2, 4, map 2 matches and moves next to 4, map
        // 3 does not match, map 4 does. An active map out of order would block the matching of
        // those after it.
        size_t next = 0;
        for (const MapData& map : r.maps) {
            const bool isChosen = next < active.size() && active[next].id == map.id;
            if (isChosen) ++next;
            r.chosen.push_back(isChosen);
        }
    }
    // Maps beyond the limit get no button but keep their flag, so OK passes their earlier choice
    // on unchanged.
    const size_t shown = std::min(r.maps.size(), static_cast<size_t>(MAX_SHOWN_MAPS));
    for (size_t i = 0; i < shown; ++i) {
        // Four pictures per row: index 5 is column 1, row 1, which puts it at x 0.4 and y 0.45.
        const float column = static_cast<float>(i % 4);
        const float row = static_cast<float>(i / 4);
        // The picture is found by the map's id, not by its place in the list: id 7 uses "7.jpg".
        const std::string picture = "mapfilesmultiplayer/screens/" + Localization::intToString(r.maps[i].id) + ".jpg";
        VortButton* button = VUU::addVortButton(root, picture.c_str(), nullptr, this, BUTTON_MAP_BASE + static_cast<int>(i),
                                                Vec2(0.2f + 0.2f * column, 0.7f - 0.25f * row), LAYOUT_CENTER,
                                                Size(0.18f, 0.23f), 100);
        // A button that could not be created is stored as null too, so the position still equals
        // the id minus BUTTON_MAP_BASE.
        r.buttons.push_back(button);
        engine::Sprite* yes = nullptr;
        engine::Sprite* no = nullptr;
        if (button) {
            engine::Node* look = button->getBgNode();
            if (engine::Label* name = VUU::addLabel(look, r.maps[i].name, Vec2(0.5f, 0.f), Vec2(0.5f, 1.f),
                                                    Size(1.f, 0.1f), 1000, false, engine::TextHAlignment::CENTER,
                                                    Vec2(0.5f, 1.f)))
                name->setName("mapname");
            // Both marks sit in the same corner of the picture, and updateMarks shows one of them.
            yes = VUU::addSprite(look, "ui/gameover_yes.png", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Size(0.3f, 0.3f), 100,
                                 false, Vec2(1.f, 1.f));
            no = VUU::addSprite(look, "ui/gameover_no.png", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Size(0.3f, 0.3f), 100, false,
                                Vec2(1.f, 1.f));
        }
        // Null marks are added as well, to keep the indices in step with the maps.
        r.chosenMarks.push_back(yes);
        r.notChosenMarks.push_back(no);
    }
    r.ok = VUU::addVortButton(root, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.98f, 0.02f), Vec2(1.f, 0.f),
                              Size(0.14f, 0.14f), 10000);
    // Needed once after building, since both marks of each map were added without setting their
    // visibility.
    updateMarks();
}

void SelectMapsScreen::updateMarks() {
    Record& r = *mRecord;
    for (size_t i = 0; i < r.chosenMarks.size(); ++i) {
        if (r.chosenMarks[i]) r.chosenMarks[i]->setVisible(r.chosen[i]);
        if (r.notChosenMarks[i]) r.notChosenMarks[i]->setVisible(!r.chosen[i]);
    }
}

void SelectMapsScreen::vortButtonPressed_OverrideThis(int id) {
    Record& r = *mRecord;
    // The upper bound is the number of buttons, which never exceeds the number of flags, so the
    // index below stays in range.
    if (id >= BUTTON_MAP_BASE && id < BUTTON_MAP_BASE + static_cast<int>(r.buttons.size())) {
        const size_t i = static_cast<size_t>(id - BUTTON_MAP_BASE);
        r.chosen[i] = !r.chosen[i];
        updateMarks();
        return;
    }
    if (id != BUTTON_OK) return;
    std::vector<MapData> chosen;
    // Goes through all maps, also those without a button, and keeps their order, which the
    // matching in init needs when the picker is opened again.
    for (size_t i = 0; i < r.maps.size(); ++i)
        if (r.chosen[i]) chosen.push_back(r.maps[i]);
    // With nothing chosen OK does nothing and the picker stays open, so it never hands back an
    // empty list.
    if (chosen.empty()) return;
    if (r.owner) {
        // The setter also refreshes the count on the owner's map button.
        if (r.large) r.owner->setActiveLargeMaps(chosen);
        else r.owner->setActiveSmallMaps(chosen);
    }
    closeScreen();
}

// Holds one flag per map of the full list, including maps that are not shown.
const std::vector<bool>& SelectMapsScreen::getChosenFlags() const { return mRecord->chosen; }

VortButton* SelectMapsScreen::getButton(int id) const {
    const Record& r = *mRecord;
    if (id == BUTTON_OK) return r.ok;
    const int i = id - BUTTON_MAP_BASE;
    return i >= 0 && i < static_cast<int>(r.buttons.size()) ? r.buttons[static_cast<size_t>(i)] : nullptr;
}

// An index past the shown maps, or a mark that could not be created, counts as not shown.
bool SelectMapsScreen::isChosenMarkShown(size_t index) const {
    const Record& r = *mRecord;
    return index < r.chosenMarks.size() && r.chosenMarks[index] && r.chosenMarks[index]->isVisible();
}
