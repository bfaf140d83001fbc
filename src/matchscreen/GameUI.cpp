/*
 * Builds and runs the in-match HUD that the single-player and multiplayer variants share: buttons,
 * joystick, taunt picker, flashes, messages and the gamepad toast. A HUD is made for a board by
 * create and filled once by init_ui, which also schedules update; after that update polls the
 * model and the gamepad while touches and button presses arrive as callbacks. Bomb and
 * special-item input, from finger or gamepad, ends as a press code on our own GameChar. Match
 * state is read afresh through the board's model, so a missing board, model, record or character
 * has to be expected at nearly any point. mMogaConnected, mHudClock and mSpecialItem are the state
 * that ties the frame update to the button code.
 */
#include "matchscreen/GameUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Utf8.h"
#include "framework/Audio.h"
#include "framework/ColouredSprite.h"
#include "framework/ControllerState.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLabel.h"
#include "framework/VortMoga.h"
#include "framework/VortScreenBase.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUIMultiplayer.h"
#include "matchscreen/GameUISingleplay.h"
#include "matchscreen/Joystick.h"
#include "monsters/MonsterChar.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemOrders.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerData.h"

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

// Fractions of the HUD's size. Index 0 in mMessages is drawn at this height, and updateMessages
// counts the older ones down from here.
const Vec2 GameUI::textStartPos(0.5f, 0.04f);
// Cleared by the first init_ui that finds a gamepad, so later HUDs of the same process open
// without the toast. A gamepad that connects during a match does not consult it: update shows the
// toast then in any case.
bool GameUI::showMogaConnectedInNextGame_IfConnected = true;
// When false, touches are not forwarded and the direction, angle and distance getters report a
// resting stick, although init_ui still creates the joystick node.
bool GameUI::USE_JOYSTICK = true;

namespace {

// Frames the gamepad's Start stays ignored after it paused the match.
int sStartButtonDebounce = 0;

const engine::Color3B kYellow(255, 255, 0);
const engine::Color3B kBlack(0, 0, 0);
// Peak opacity out of 255, so the match stays visible through a flash.
constexpr uint8_t kVignetteOpacity = 150;
// Marks the black copies under an outlined label, so that setOutlinedText can tell them from other
// children of that label.
constexpr int kOutlineCopyTag = 4242;
constexpr int kMessageZ = 1000;

// The picker's panel and grid for a number of greetings.
struct TauntPickerLayout {
    // Position and anchor place the panel as fractions of the HUD.
    Vec2 position;
    Vec2 anchor;
    Size size;
    int columns;
    // Fractions of the panel: the first column's x and the step to the right, then the top row's y
    // and the step downwards, which is subtracted per row.
    float x0, dx, y0, dy;
    float buttonWidth;
};

TauntPickerLayout tauntPickerLayoutFor(int n) {
    const Vec2 right(0.98f, 0.6f), rightAnchor(1.f, 0.6f);
    const Vec2 low(0.98f, 0.08f), lowAnchor(1.f, 0.f);
    if (n <= 8) return {right, rightAnchor, Size(0.4f, 0.75f), 2, 0.28f, 0.44f, 0.84f, 0.2f, 0.29f};
    if (n <= 12) return {right, rightAnchor, Size(0.45f, 0.75f), 3, 0.2f, 0.3f, 0.84f, 0.2f, 0.29f};
    if (n <= 16) return {right, rightAnchor, Size(0.5f, 0.8f), 4, 0.15f, 0.23f, 0.84f, 0.2f, 0.23f};
    if (n <= 20) return {low, lowAnchor, Size(0.63f, 0.8f), 5, 0.135f, 0.18f, 0.84f, 0.2f, 0.19f};
    if (n <= 24) return {low, lowAnchor, Size(0.68f, 0.8f), 6, 0.12f, 0.15f, 0.84f, 0.2f, 0.15f};
    if (n <= 30) return {low, lowAnchor, Size(0.68f, 0.86f), 6, 0.12f, 0.15f, 0.86f, 0.165f, 0.15f};
    return {low, lowAnchor, Size(0.68f, 0.9f), 6, 0.12f, 0.15f, 0.86f, 0.135f, 0.125f};
}

// The press code of a held special item; 0 for anything else.
int pressCodeForSpecialItem(int item) {
    // ITEM_SPECIAL_TNT gives 32, the id after it 33, and so on, so the order of the item ids
    // between the two bounds fixes the codes that GameChar receives.
    return item >= ITEM_SPECIAL_TNT && item <= ITEM_SPECIAL_FLYINGTNT ? item - ITEM_SPECIAL_TNT + 32 : 0;
}

// The localised picture of a banner: English, traditional Chinese, or the
// simplified Chinese one for every other language.
std::string bannerPicture(const std::string& base) {
    switch (Localization::getLanguage()) {
        case LANGUAGE_ENGLISH: return base + "_en.png";
        case LANGUAGE_CHINESE_TRADITIONAL: return base + "_tw.png";
        default: return base + "_cn.png";
    }
}

// Accepts a null parent so that callers can pass a button's background node unchecked. Letters are
// created even when they start hidden, because a gamepad connecting later just switches their
// visibility.
Label* addHintLetter(Node* parent, const char* letter, const Vec2& position, FONTSIZE::FontSizeEnum size,
                     bool visible) {
    if (!parent) return nullptr;
    Label* hint = VUU::addLabel(parent, letter, position, LAYOUT_CENTER, size, 1000);
    if (!hint) return nullptr;
    hint->setColor(kYellow);
    hint->setVisible(visible);
    return hint;
}

// Puts a button's centre on `position` (fractions of the parent) without
// changing its size.
void placeButtonCentre(Node* parent, VortButton* button, const Vec2& position) {
    if (!parent || !button) return;
    VUU::calculatePosition(parent, button, position, LAYOUT_CENTER, Vec2(0.f, 0.f), false);
    const Size cs = button->getContentSize();
    // The shift is half the size as drawn, not the raw content size: a button 200 wide at scale
    // 0.5 moves by 200 * 0.5 * 0.5 = 50.
    button->setPosition(button->getPosition() +
                        Vec2(cs.width * button->getScaleX() * 0.5f, cs.height * button->getScaleY() * 0.5f));
}

}  // namespace

// The result is a string literal, so nobody has to free it. For an unlisted item it is null, and
// the button is then shown without a picture on it.
const char* GameUI::pictureForSpecialItem(int item) {
    switch (item) {
        case ITEM_SPECIAL_TNT: return "levels/special_bomb_1.png";
        case ITEM_SPECIAL_STUN: return "levels/special_bomb_2.png";
        case ITEM_SPECIAL_SMOKE: return "levels/special_bomb_3.png";
        case ITEM_SPECIAL_THROW: return "levels/throw.png";
        case ITEM_SPECIAL_SLOWBOMB: return "levels/bomb_timeplus.png";
        case ITEM_SPECIAL_FLYINGTNT: return "levels/flyingtnt2.png";
        default: return nullptr;
    }
}

// These values outlive a HUD, so one test would otherwise hand the next a spent toast or a running
// Start debounce. The debounce is local to this source file and can be reset just from here.
void GameUI::resetProcessWideStateForTests() {
    showMogaConnectedInNextGame_IfConnected = true;
    USE_JOYSTICK = true;
    sStartButtonDebounce = 0;
}

// The board must already own its model, since the model's mode decides which subclass is built.
// Without a board or model the result is null after the assertion. The HUD returned has no child
// nodes from this code until init_ui is called.
GameUI* GameUI::create(GameLayerImpl* board) {
    GameModel* model = board ? board->getGameModel() : nullptr;
    if (!model) {
        ENGINE_ASSERT(false, "GameUI::create needs a board with a model");
        return nullptr;
    }
    if (model->isCampaignOrChallengeOrQuest()) return engine::make<GameUISingleplay>(board);
    return engine::make<GameUIMultiplayer>(board);
}

GameUI::GameUI(GameLayerImpl* board) : mGameLayer(board) {
    // The bridge stays even before a gamepad has reported anything: in this
    // edition a gamepad becomes known only with its first input, and the
    // per-frame check then picks it up.
    mMoga = VortMoga::getInstance();
    // Taken before any node exists so that init_ui gives the hint letters the right visibility. It
    // also means update sees no change for a gamepad that was there from the start, which is why
    // init_ui shows the toast itself.
    mMogaConnected = mMoga->isConnected();
}

GameUI::~GameUI() = default;

// A stick still held when the HUD leaves the scene is let go first, while the node is still in
// place, so no pressed state is left behind.
void GameUI::onExit() {
    releaseJoystickIfPressed();
    engine::Node::onExit();
}

// --- small queries ------------------------------------------------------------------

GameModel* GameUI::getGameModel() const { return mGameLayer ? mGameLayer->getGameModel() : nullptr; }

// Null without a model or when the model has no player of ours. A record can also exist without a
// character, so callers test mCharacter separately or use getOurChar.
ModelCharacter* GameUI::getOurRecord() const {
    GameModel* model = getGameModel();
    return model ? model->getOurPlayer() : nullptr;
}

GameChar* GameUI::getOurChar() const {
    ModelCharacter* record = getOurRecord();
    return record ? record->mCharacter : nullptr;
}

bool GameUI::isCampaignOrChallengeOrQuest() const {
    GameModel* model = getGameModel();
    return model && model->isCampaignOrChallengeOrQuest();
}

// Returns -1 when there is no model, so callers must not use the result as an index without a
// check.
int GameUI::getGameType() const {
    GameModel* model = getGameModel();
    return model ? model->getGameType() : -1;
}

// Without a model the match counts as not started. The touch handlers refuse only the ending and
// finished states, so they still forward to the joystick in that case.
int GameUI::getGameState() const {
    GameModel* model = getGameModel();
    return model ? model->getGameState() : GAMESTATE_NOT_STARTED;
}

VortButton* GameUI::getBombButton() const { return mBombButton.get(); }

bool GameUI::isTauntDialogVisible() const { return mTauntPicker && mTauntPicker->isVisible(); }

// Index 0 is the newest message, because showMessage inserts at the front. An index outside the
// list gives null.
Label* GameUI::getMessageLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(mMessages.size())) return nullptr;
    return mMessages[static_cast<size_t>(index)].label.get();
}

// The result is in window units, unlike the button positions, which are fractions. On a 1000 by
// 600 window it is (50, 84), or (950, 84) when flipped.
Vec2 GameUI::joystickPositionFor(bool flipped) {
    return Vec2((flipped ? 0.95f : 0.05f) * WIN_WIDTH, 0.14f * WIN_HEIGHT);
}

// --- what the HUD asks of the match screen ------------------------------------------

VortScreenBase* GameUI::getMatchScreen() const {
    // The screen of this HUD's own board first: several match screens may
    // exist at once (the restart copy, devices of one process).
    if (GameScreen* own = mGameLayer ? mGameLayer->getGameScreen() : nullptr) return own;
    return GameScreen::getInstance();
}

// A screen that is not a GameScreen counts as not paused.
bool GameUI::isMatchScreenPaused() const {
    auto* screen = dynamic_cast<GameScreen*>(getMatchScreen());
    return screen && screen->isGamePausedByScreen();
}

bool GameUI::isTutorialRunning() const {
    auto* screen = dynamic_cast<GameScreen*>(getMatchScreen());
    return screen && screen->getTutorial();
}

// Another kind of screen has no pauseGame to call, so it gets the same call as for the back key.
void GameUI::pauseMatch() {
    VortScreenBase* screen = getMatchScreen();
    if (auto* match = dynamic_cast<GameScreen*>(screen)) match->pauseGame();
    else if (screen) screen->keyBackClicked_OverrideThis();
}

// A GameScreen decides for itself. Any other screen accepts a pause only while no child screen
// lies over it, and no screen at all means no.
bool GameUI::canHandlePauseFromGamepad() const {
    VortScreenBase* screen = getMatchScreen();
    if (auto* match = dynamic_cast<GameScreen*>(screen)) return match->canHandlePauseGamePressed_haxForGameUI();
    return screen && !screen->getChildScreen();
}

void GameUI::setChatNodeToNextMode() {
    if (auto* screen = dynamic_cast<GameScreen*>(getMatchScreen())) screen->setChatNodeToNextMode();
}

// --- texts ----------------------------------------------------------------------------

std::string GameUI::capReceivedName(const std::string& name) {
    std::string clean;
    for (char32_t c : engine::utf8::decode(name)) {
        // Drops the ASCII control characters, DEL and the range 0x80 to 0x9F, so that a line break
        // inside a name cannot tear a message apart. This runs before the cut, so dropped
        // characters do not use up the byte limit.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        engine::utf8::append(clean, c);
    }
    // The limit counts UTF-8 bytes, not characters: a Chinese character usually takes three, so
    // such names show fewer characters than Latin ones.
    return engine::utf8::truncateBytes(clean, MAX_SHOWN_NAME_BYTES);
}

// Walks the localised text once from left to right and copies inserted values straight to the
// output. They are not scanned again, so a player who is called "%s2" appears under exactly that
// name instead of having it replaced by another value.
std::string GameUI::replacePlaceholders(const std::string& key,
                                        const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string& text = Localization::getStr(key);
    // The longest placeholder first, so that "%s1" is not read as "%s".
    std::vector<std::pair<std::string, std::string>> sorted = values;
    // Stable, so placeholders of equal length are tried in the caller's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [placeholder, value] : sorted) {
            // An empty placeholder would match everywhere while moving i by 0, and the loop would
            // not end; hence the test for it.
            if (!placeholder.empty() && text.compare(i, placeholder.size(), placeholder) == 0) {
                out += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        // Copies a single byte. Multi-byte characters pass through whole because their bytes are
        // appended one after another in order.
        if (!replaced) out += text[i++];
    }
    return out;
}

// The outline is made of four black copies of the label, shifted left, right, down and up by
// `stroke`. As children they follow the label when it moves, scales or is removed, so callers
// handle just the one label returned. The text has to be changed through setOutlinedText, or the
// copies keep the old words.
Label* GameUI::addOutlinedText(Node* parent, const std::string& text, const VortTextLayout& layout, int z,
                               float stroke, const Vec2& ownAnchor) {
    Label* label = VUU::addLabelTTF(parent, text, layout, z, engine::TextHAlignment::CENTER, ownAnchor);
    if (!label) return nullptr;
    label->setColor(engine::Color3B(255, 255, 255));
    // Needed for fading: without it the FadeTo in showMessage would take the white text away and
    // leave the black copies standing.
    label->setCascadeOpacityEnabled(true);
    const Vec2 offsets[4] = {Vec2(-stroke, 0.f), Vec2(stroke, 0.f), Vec2(0.f, -stroke), Vec2(0.f, stroke)};
    for (const Vec2& offset : offsets) {
        // Text, font and size are read back from the finished label, so the copies agree with
        // whatever addLabelTTF settled on for this layout.
        Label* copy = Label::createWithSystemFont(label->getString(), label->getSystemFontName(),
                                                  label->getSystemFontSize());
        // With the anchor at its lower left corner a copy sits exactly on the label, so the
        // position below is purely the outline's shift. The negative z puts it behind the white
        // text.
        copy->setAnchorPoint(Vec2(0.f, 0.f));
        copy->setPosition(offset);
        copy->setColor(kBlack);
        label->addChild(copy, -1, kOutlineCopyTag);
    }
    return label;
}

void GameUI::setOutlinedText(Label* label, const std::string& text) {
    if (!label) return;
    // An empty text is stored as one space. The copies below take the label's own string rather
    // than the argument, so they get the same space.
    label->setString(text.empty() ? " " : text);
    for (Node* child : label->getChildren())
        if (child->getTag() == kOutlineCopyTag)
            if (auto* copy = dynamic_cast<Label*>(child)) copy->setString(label->getString());
}

// Gives an empty string when there is no multiplayer data or no such player, and messages then
// simply have a gap where the name would be. Names pass through capReceivedName here, so callers
// need no filtering of their own.
std::string GameUI::getShownPlayerName(int playerId) const {
    GameModel* model = getGameModel();
    MultiPlayerData* data = model ? model->getMpData() : nullptr;
    const MpPlayer* player = data ? data->findPlayer(playerId) : nullptr;
    return player ? capReceivedName(player->mName) : std::string();
}

// --- building ---------------------------------------------------------------------------

void GameUI::init_ui() {
    // A second run would put another full set of nodes on the HUD and lose the references to the
    // first, so it ends here with a log line.
    if (mBuilt) {
        engine::log("GameUI::init_ui: already built");
        return;
    }
    // showSpecialItemButton does nothing until this is set.
    mBuilt = true;
    PlayerData* profile = PlayerData::getInstance();
    const bool flipped = profile->getShouldFlipJoysticks();
    const bool singlePlayerModes = isCampaignOrChallengeOrQuest();
    GameModel* model = getGameModel();
    const bool tutorial = isTutorialRunning();

    // 1. The bomb button, with the speak icon and the gamepad's A on it.
    mBombButton = VUU::addVortButton(this, "ui/bomb_button2.png", nullptr, this, BUTTON_BOMB,
                                     Vec2(flipped ? 0.05f : 0.95f, 0.14f), LAYOUT_CENTER, Size(1.f, 0.4f), 110);
    if (mBombButton) {
        mBombButton->setUseSound(false);
        Node* look = mBombButton->getBgNode();
        if (look) {
            // Lies over the whole bomb picture. It stays hidden until update finds the hero in one
            // cell with a merchant.
            mSpeakIcon = VUU::addSprite_FillParent(look, "ui/speak_button2.png", 1);
            if (mSpeakIcon) mSpeakIcon->setVisible(false);
            mHintA = addHintLetter(look, "A", Vec2(0.5f, 0.2f), FONTSIZE::SIZE_4, mMogaConnected);
        }
    }
    if (mMoga) mMoga->clearAndroidKeys(VortMoga::NO_DEVICE);

    // 2. The clock.
    mTimeLabel = VUU::addLabel(this, singlePlayerModes ? "" : "TIME", Vec2(0.5f, 1.f), Vec2(0.5f, 0.f),
                               Size(0.1f, 0.05f), 1000);

    // 3. The joystick.
    const Vec2 p = joystickPositionFor(flipped);
    // The same point is passed as the joystick's own default and set as the node's position below.
    // flipJoystickPosition keeps the two equal in the same way.
    mJoystick = Joystick::create(profile->getJoystickFollowsFinger(), 1.2f, nullptr, p);
    addChild(mJoystick.get(), 100);
    mJoystick->setPosition(p);
    mJoystick->setMogaInUse(mMogaConnected);

    // 4. Greeting and taunt buttons.
    mGreetingButton = VUU::addVortButton(this, "ui/blank_button1_iap.png", nullptr, this, BUTTON_GREETING,
                                         Vec2(0.96f, 0.58f), LAYOUT_CENTER, Size(0.165f, 0.5f), 500);
    mTauntButton = VUU::addVortButton(this, "ui/blank_button1_iap.png", nullptr, this, BUTTON_TAUNT, Vec2(0.96f, 0.8f),
                                      LAYOUT_CENTER, Size(0.17f, 0.5f), 500);
    if (mGreetingButton && mGreetingButton->getBgNode())
        VUU::addSprite(mGreetingButton->getBgNode(), "ombraui/sarcasm.png", LAYOUT_CENTER, LAYOUT_CENTER,
                       Size(1.f, 1.f), 101);
    if (mTauntButton && mTauntButton->getBgNode())
        VUU::addSprite(mTauntButton->getBgNode(), "ombraui/dialogue.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.f),
                       101);
    // Hiding alone is not enough: handleMogaStuff checks isEnabled before it lets the gamepad's Y
    // open the picker, and the Y hint depends on it too.
    auto hideAndDisable = [](VortButton* button) {
        if (!button) return;
        button->setVisible(false);
        button->setEnabled(false);
    };
    // The tutorial loses both buttons, the other single-player modes just the taunt button, and
    // multiplayer keeps both.
    if (tutorial) {
        hideAndDisable(mGreetingButton.get());
        hideAndDisable(mTauntButton.get());
    } else if (singlePlayerModes) {
        hideAndDisable(mTauntButton.get());
    }
    // Read after the hiding above, so that a disabled taunt button gets no visible Y.
    const bool tauntEnabled = mTauntButton && mTauntButton->isEnabled();
    if (mGreetingButton)
        mHintB = addHintLetter(mGreetingButton->getBgNode(), "B", Vec2(0.5f, -0.05f), FONTSIZE::SIZE_4,
                               mMogaConnected && !tutorial);
    if (mTauntButton)
        mHintY = addHintLetter(mTauntButton->getBgNode(), "Y", Vec2(0.5f, -0.05f), FONTSIZE::SIZE_3,
                               mMogaConnected && !tutorial && tauntEnabled);

    // 5. Flashes and banners.
    mRedVignette = VUU::addSpriteStreched(this, "ui/redvignette.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1.2f, 1.2f),
                                          100);
    mCursedBanner = VUU::addSprite(this, bannerPicture("ui/cursed2"), Vec2(0.5f, 0.55f), LAYOUT_CENTER,
                                   Size(0.25f, 1.f), 101);
    mYellowVignette = VUU::addSpriteStreched(this, "ui/yellowvignette.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                             Size(1.2f, 1.2f), 100);
    mShieldBanner = VUU::addSprite(this, bannerPicture("ui/shield"), Vec2(0.5f, 0.55f), LAYOUT_CENTER,
                                   Size(0.25f, 1.f), 101);
    // The four sprites are created once and kept hidden; flash shows them again and again instead
    // of building new ones in the middle of a match.
    for (Sprite* s : {mRedVignette.get(), mCursedBanner.get(), mYellowVignette.get(), mShieldBanner.get()})
        if (s) s->setVisible(false);
    // The layout's own scale is remembered because flash enlarges the banner. Reading it back
    // later could return a value from the middle of an animation, and the banner would grow from
    // flash to flash.
    if (mCursedBanner) mCursedBannerScale = mCursedBanner->getScaleX();
    if (mShieldBanner) mShieldBannerScale = mShieldBanner->getScaleX();

    // 6. Pause.
    const float d = VU::isIphoneX() ? 0.01f : 0.f;
    // In multiplayer mode the pause button goes to the upper left, otherwise to the upper right.
    const bool online = model && model->getGameMode() == GAMEMODE_MULTIPLAYER;
    mPauseButton = VUU::addVortButton(this, "ui/pause_button.png", nullptr, this, BUTTON_PAUSE,
                                      online ? Vec2(0.02f, 1.02f) : Vec2(1.f, 1.05f),
                                      online ? LAYOUT_CENTER : Vec2(0.5f, 1.f), Size(0.06f - d, 1.f - d), 100);

    // 7. The gamepad toast, once per run.
    if (mMogaConnected && showMogaConnectedInNextGame_IfConnected) {
        showMogaConnectedInNextGame_IfConnected = false;
        showMogaConnected();
        engine::log("Gamecontroller found and connected!");
    }

    // 8. No special item, no zoom; the taunt picker, hidden.
    mSpecialItem = ITEM_EMPTY;
    mZoomState = 0;
    mPreviousZoomState = 0;
    // Locks are looked at here and not again, so the picker offers the greetings that were
    // unlocked when the HUD was built.
    addTauntsToNode();
    if (mTauntPicker) mTauntPicker->setVisible(false);

    // 9. Three zoom levels on the large single-player maps.
    if (model && model->getGameMode() == GAMEMODE_SINGLEPLAYER && model->getMap_DontAssertIfNull()) {
        // One of three conditions is enough: quest kind 2, a level beyond world 3, or a quest map
        // at least 40 wide. The result decides how BUTTON_ZOOM steps through the states.
        const bool questTwo = model->isQuest(2);
        const bool lateWorld = SinglePlayerData::getWorldNo(model->getSinglePlayerLevel()) > 3;
        const bool wideQuest = model->getGameType() == GAMETYPE_QUEST && model->getMapWidth() > 39;
        mThreeZoomStates = questTwo || lateWorld || wideQuest;
    }

    // 10. No kick-bomb icon; the HUD's own update from now on.
    mKickBombIcon = nullptr;
    // Last, so that the first frame finds the nodes and states above ready.
    scheduleUpdate();
}

void GameUI::addTauntsToNode() {
    std::vector<int> greetings;
    const int amount = ITEM_ORDERS::getAmountOfVisibleItems(ITEMTYPE_GREETINGS);
    for (int position = 0; position < amount; ++position) {
        const int id = ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_GREETINGS, position);
        // A negative id ends the list early, even if more items were announced.
        if (id < 0) break;
        if (!GREETINGS::isGreetingLocked(id)) greetings.push_back(id);
    }
    const int n = static_cast<int>(greetings.size());
    const TauntPickerLayout layout = tauntPickerLayoutFor(n);
    Sprite* panel = VUU::addSpriteStreched(this, "ui/tausta1_512.png", layout.position, layout.anchor, layout.size,
                                           1000);
    // mTauntPicker is not set in this case. Toggling then does nothing and the picker counts as
    // closed.
    if (!panel) return;
    panel->setOpacity(200);
    mTauntPicker = panel;
    mTauntPickerButtons.clear();
    for (int i = 0; i < n; ++i) {
        // With 10 greetings there are 3 columns, so i = 7 falls in column 1 of row 2 and its
        // centre lies at (0.2 + 0.3, 0.84 - 2 * 0.2) = (0.5, 0.44) of the panel.
        const int column = i % layout.columns;
        const int row = i / layout.columns;
        const Vec2 at(layout.x0 + layout.dx * static_cast<float>(column),
                      layout.y0 - layout.dy * static_cast<float>(row));
        const std::string picture = "characters/greetings/" + GREETINGS::getGreetingSprite(greetings[static_cast<size_t>(i)]);
        // The button id carries the greeting's id, not its place in the grid, and
        // vortButtonPressed subtracts BUTTON_GREETING_FIRST to get it back. That constant has to
        // stay above the other button ids, since everything from it upwards is read as a greeting.
        VortButton* button = VUU::addVortButton(panel, picture.c_str(), nullptr, this,
                                                BUTTON_GREETING_FIRST + greetings[static_cast<size_t>(i)], at,
                                                LAYOUT_CENTER, Size(layout.buttonWidth, 1.f), 1);
        if (!button) continue;
        button->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
        mTauntPickerButtons.push_back(button);
    }
    // Not added to mTauntPickerButtons, so toggleTauntDialog does not register it for gamepad
    // selection.
    VUU::addVortButton(panel, "ui/close_button_red.png", nullptr, this, BUTTON_TAUNT_PICKER_CLOSE, Vec2(0.98f, 0.92f),
                       LAYOUT_CENTER, Size(0.08f, 1.f), 1000);
}

// --- buttons --------------------------------------------------------------------------

bool GameUI::vortButtonPressable(int id) { return vortButtonPressable(id, nullptr); }

// The answer is the same for all ids. A child screen blocks the HUD only while the match is paused
// by its screen; over a running match the buttons go on working.
bool GameUI::vortButtonPressable(int /*id*/, engine::Touch* /*touch*/) {
    VortScreenBase* screen = getMatchScreen();
    if (!screen) return false;
    return !screen->getChildScreen() || !isMatchScreenPaused();
}

// Closes through toggleTauntDialog instead of just hiding the panel, so that the gamepad selection
// is taken down as well.
void GameUI::closeTauntPickerIfOpen() {
    if (isTauntDialogVisible()) toggleTauntDialog();
}

// Entry point for finger presses and, by way of handleMogaStuff, for the gamepad's X and Y. The
// branches are tried in order and the open-ended greeting range comes last, so a new id has to be
// tested before it.
void GameUI::vortButtonPressed(int id) {
    GameModel* model = getGameModel();
    if (!mGameLayer || !model) return;
    const bool running = model->getGameState() == GAMESTATE_RUNNING;
    // Guards just the bomb and the special item. Their branches still close the picker when the
    // press itself comes too early or the match is not running.
    const bool accepting = running && mHudClock >= BUTTON_ACCEPT_TIME;
    if (id == BUTTON_BOMB) {
        if (accepting)
            if (GameChar* c = getOurChar()) c->setBombButtonPressed(BUTTON_BOMB);
        closeTauntPickerIfOpen();
    } else if (id >= BUTTON_SPECIAL_ITEM && id <= 34) {
        if (mSpecialItemButton && accepting) {
            // The code comes from the item held, not from the button's id, so the gamepad can send
            // plain BUTTON_SPECIAL_ITEM whatever is held. A 0 means there is nothing to use and no
            // press is sent.
            const int code = pressCodeForSpecialItem(mSpecialItem);
            if (code != 0)
                if (GameChar* c = getOurChar()) c->setBombButtonPressed(code);
        }
        closeTauntPickerIfOpen();
    } else if (id == BUTTON_GREETING || id == BUTTON_TAUNT_PICKER_CLOSE) {
        // The greeting button just closes the picker here; whether it is held down is offered
        // separately by isButtonTaunt1Pressed.
        closeTauntPickerIfOpen();
    } else if (id == BUTTON_TAUNT) {
        toggleTauntDialog();
    } else if (id == BUTTON_PAUSE) {
        closeTauntPickerIfOpen();
        if (model->getGameType() == GAMETYPE_CAMPAIGN) {
            // While the campaign map is still scrolling in, the first press finishes that
            // animation and does not pause. It takes another press to pause.
            if (mGameLayer->isMapScrollingAnimationRunning()) {
                mGameLayer->finishMapScrollingAnimation();
            } else {
                pauseMatch();
                handlePauseEventForUI();
            }
        } else {
            pauseMatch();
        }
    } else if (id == BUTTON_ZOOM) {
        mZoomLabelDirty = true;
        if (mTauntPicker) mTauntPicker->setVisible(false);
        // Kept so that the state before the press can still be read after the change.
        mPreviousZoomState = mZoomState;
        // Large maps go 0, 1, 2 and back to 0. Others switch between 0 and 2, leaving out 1, so 2
        // is the far end of the cycle on both kinds of map.
        if (mThreeZoomStates) mZoomState = (mZoomState + 1) % 3;
        else mZoomState = mZoomState == 0 ? 2 : 0;
    } else if (id >= BUTTON_GREETING_FIRST) {
        ModelCharacter* record = getOurRecord();
        // Sent only for a record with a character that a human plays; the picker closes either
        // way.
        if (record && record->mCharacter && record->mPlayerType == PLAYERTYPE_HUMAN)
            record->mCharacter->showTextTaunt(id - BUTTON_GREETING_FIRST);
        closeTauntPickerIfOpen();
    }
}

void GameUI::toggleTauntDialog() {
    if (!mTauntPicker) return;
    const bool visible = !mTauntPicker->isVisible();
    mTauntPicker->setVisible(visible);
    // Without a gamepad showing or hiding the panel is all there is to do. The rest moves the
    // gamepad's selection.
    if (!mMogaConnected) return;
    VortScreenBase* screen = getMatchScreen();
    if (!screen) return;
    // Earlier registrations are dropped first, so that the selection moves among the greetings and
    // not among leftovers of another dialog.
    screen->clearAllMogaButtons();
    if (visible) {
        screen->setMogaButtonsEnabled(true);
        for (VortButton* button : mTauntPickerButtons) screen->addButtonForMoga(button);
        if (!mTauntPickerButtons.empty()) screen->setActiveMogaButton(mTauntPickerButtons.front(), true);
    } else {
        screen->setMogaButtonsEnabled(false);
        for (VortButton* button : mTauntPickerButtons) {
            screen->removeButtonFromMoga(button);
            // Taking a button off the list is followed by clearing its highlight, so that it does
            // not look selected when the picker opens again.
            button->setMogaSelected_FOR_VORTSCREENBASE(false, 0);
        }
    }
}

// --- touches --------------------------------------------------------------------------------

void GameUI::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    const int state = getGameState();
    if (state == GAMESTATE_ENDING || state == GAMESTATE_FINISHED) return;
    if (USE_JOYSTICK && mJoystick) mJoystick->touchesBegan(touches, event);
}

void GameUI::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    const int state = getGameState();
    if (state == GAMESTATE_ENDING || state == GAMESTATE_FINISHED) return;
    if (USE_JOYSTICK && mJoystick) mJoystick->touchesMoved(touches, event);
}

void GameUI::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // Unlike began and moved, this passes in every game state: a finger lifted after the match has
    // ended must still release the stick.
    if (USE_JOYSTICK && mJoystick) mJoystick->touchesEnded(touches, event);
}

void GameUI::ccTouchesCancelled_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // A cancelled touch has no end event of its own, so it is treated as a lifted finger.
    ccTouchesEnded_OverrideThis(touches, event);
}

// The finger may be lifted while the app is away, without a touch event reaching it, and the stick
// would then stay pressed on return.
void GameUI::applicationDidEnterBackground() { releaseJoystickIfPressed(); }

// --- joystick ----------------------------------------------------------------------------------

int GameUI::getCurrentJoystickDirection() {
    return USE_JOYSTICK && mJoystick ? mJoystick->getCurrentDirection() : JOYSTICK_NONE;
}

bool GameUI::isButtonAPressed() { return mBombButton && mBombButton->isPressed(); }

bool GameUI::isButtonTaunt1Pressed() {
    if (mMoga && mMogaConnected && mMoga->buttonB(false)) return true;
    return mGreetingButton && mGreetingButton->isPressed();
}

bool GameUI::isButtonTaunt2Pressed() { return mTauntButton && mTauntButton->isPressed(); }

Joystick* GameUI::getJoystick_HAX() { return mJoystick.get(); }

bool GameUI::getJoystick_isPressed() {
    if (!USE_JOYSTICK || !mJoystick) return false;
    // With a gamepad there is no touch to ask about, so a deflection above 0.01 counts as pressed;
    // the small margin keeps a resting stick from counting.
    if (mMogaConnected) return mJoystick->getCurrentDistance() > 0.01f;
    return mJoystick->isJoystickPressed();
}

float GameUI::getJoystick_CurrentAngle() { return USE_JOYSTICK && mJoystick ? mJoystick->getCurrentAngle() : 0.f; }

float GameUI::getJoystick_CurrentDistance() {
    return USE_JOYSTICK && mJoystick ? mJoystick->getCurrentDistance() : 0.f;
}

float GameUI::getJoystick_CurrentMaxDistance() {
    return USE_JOYSTICK && mJoystick ? mJoystick->getCurrentMaxDistance() : 0.f;
}

// Returns false, with both outputs untouched, when there is no joystick. Otherwise `pressed` is
// set, but `position` is written only during a touch, so the caller must not read it when
// `pressed` is false.
bool GameUI::getJoystickTouch(bool& pressed, Vec2& position) {
    Joystick* joystick = getJoystick_HAX();
    if (!joystick) return false;
    pressed = joystick->isJoystickPressed();
    if (pressed) position = joystick->getCurrentTouchPos();
    return true;
}

bool GameUI::isMogaActive() { return mMogaConnected; }

bool GameUI::isSpeedUpActive() { return mHurryUpOn; }

void GameUI::updateJoystickType() {
    if (!mJoystick) return;
    mJoystick->setToUseDefaultJoystick(PlayerData::getInstance()->getUseDefaultJoystick());
    mJoystick->loadJoystickAndDiscardOldIfAny();
    // Loading forgets the gamepad; a connected one keeps driving the stick.
    mJoystick->setMogaInUse(mMogaConnected);
}

void GameUI::updateJoystickFollowsFinger() {
    if (mJoystick) mJoystick->setJoystickFollowsFinger(PlayerData::getInstance()->getJoystickFollowsFinger());
}

// Mirrors a live HUD after the setting has changed. The fractions repeat those of init_ui and
// showSpecialItemButton and have to change together with them. The special-item button may be
// absent, which placeButtonCentre tolerates.
void GameUI::flipJoystickPosition() {
    const bool flipped = PlayerData::getInstance()->getShouldFlipJoysticks();
    if (mJoystick) {
        const Vec2 p = joystickPositionFor(flipped);
        mJoystick->setDefaultPos(p);
        mJoystick->setPosition(p);
        mJoystick->loadJoystickAndDiscardOldIfAny();
        mJoystick->setMogaInUse(mMogaConnected);
    }
    placeButtonCentre(this, mBombButton.get(), Vec2(flipped ? 0.05f : 0.95f, 0.14f));
    placeButtonCentre(this, mSpecialItemButton.get(), Vec2(flipped ? 0.02f : 0.98f, 0.36f));
}

void GameUI::releaseJoystickIfPressed() {
    if (mJoystick) mJoystick->releasePressedStateIfAny();
}

// --- per frame -----------------------------------------------------------------------------------

void GameUI::update(float dt) {
    GameModel* model = getGameModel();
    // Before the start the HUD just waits and remains scheduled. In the finished state below it
    // unschedules itself, and nothing here schedules it again.
    if (!mGameLayer || !model || model->getGameState() == GAMESTATE_NOT_STARTED) {
        mUpdateStopped = true;
        return;
    }
    if (model->getGameState() == GAMESTATE_FINISHED) {
        mUpdateStopped = true;
        unscheduleUpdate();
        return;
    }
    mUpdateStopped = false;
    // The toast takes itself off the HUD when its action ends, so a missing parent means it is
    // over and the reference can go.
    if (mMogaToast && !mMogaToast->getParent()) mMogaToast = nullptr;
    // Button acceptance is measured on this clock, so the cap must not lie below
    // BUTTON_ACCEPT_TIME, or presses would be refused for the whole match.
    mHudClock = std::min(model->getTimeElapsed(), HUD_CLOCK_CAP);

    // The special-item button follows what our player holds.
    ModelCharacter* ours = getOurRecord();
    GameChar* character = ours ? ours->mCharacter : nullptr;
    // Once our player is dead the button is left as it was, as the character is no longer asked.
    if (ours && ours->mAlive && character) {
        const int held = character->hasSpecialBombItem();
        if (held != ITEM_EMPTY && !mSpecialItemButton) showSpecialItemButton(held);
        else if (held == ITEM_EMPTY && mSpecialItemButton) hideSpecialItemButton();
    }

    // The gamepad.
    bool joystickFed = false;
    if (mMoga) {
        const bool connected = mMoga->isConnected();
        // Acts only in the frame where the state flips. Comparing with the last known value keeps
        // the toast from being restarted on each frame.
        if (connected != mMogaConnected) {
            mMogaConnected = connected;
            engine::log("mMogaConnected changed: %d", connected ? 1 : 0);
            if (mJoystick) mJoystick->setMogaInUse(connected);
            if (connected) showMogaConnected();
            else hideMogaIcons();
        }
        if (mMogaConnected) {
            if (sStartButtonDebounce > 0) {
                // Counts down only in frames where Start is up. After a pause sets it to 3,
                // holding the button for a second changes nothing; three frames without it are
                // needed before another press can pause.
                if (!mMoga->buttonStart(false)) --sStartButtonDebounce;
            } else if (mMoga->buttonStart(false) && canHandlePauseFromGamepad()) {
                pauseMatch();
                sStartButtonDebounce = 3;
            }
            // All three are read into variables first. Joined directly with ||, a pressed Select
            // would keep L1 and L2 from being polled in that frame.
            const bool select = mMoga->buttonSelect(true);
            const bool l1 = mMoga->buttonL1(true);
            const bool l2 = mMoga->buttonL2(true);
            if (select || l1 || l2) setChatNodeToNextMode();
            VortScreenBase* screen = getMatchScreen();
            // With a child screen on top the gamepad belongs to that screen and must not steer the
            // hero below it.
            if (!screen || !screen->getChildScreen()) {
                Node* overlay = screen ? screen->getChildByTag(GHOST_OVERLAY_TAG) : nullptr;
                if (overlay) feedGhostOverlayGamepad(overlay, dt);
                // While the picker is open the gamepad moves its selection, so the hero gets no
                // stick input and the fallback further down clears the joystick.
                if (!isTauntDialogVisible()) {
                    if (!overlay) {
                        handleMogaStuff();
                        joystickFed = true;
                    } else if (model->getGameState() == GAMESTATE_RUNNING && mHudClock >= 0.0001f) {
                        // The overlay has taken the gamepad, so the stick is fed as centred;
                        // otherwise the hero would go on walking in the last direction.
                        if (mJoystick) mJoystick->calculateJoystickVariablesMoga(Vec2(0.f, 0.f));
                        joystickFed = true;
                    }
                }
            }
        }
    }
    // Runs when no gamepad value was set in this frame: none connected, a child screen on top, the
    // picker open, or an overlay before the match runs.
    if (!joystickFed && USE_JOYSTICK && mJoystick) mJoystick->clearJoystickValuesIfNotTouching(0.f);

    // The speak icon while the hero shares a cell with a merchant.
    if (mSpeakIcon && model->isCampaignOrChallengeOrQuest() && character && character->isAliveByHealth())
        mSpeakIcon->setVisible(character->checkIfMerchantInSameTile() != nullptr);
}

// Turns gamepad state into the same effects as the touch controls. update calls it only with no
// child screen, no open picker and no ghost overlay, so none of these is tested again here.
void GameUI::handleMogaStuff() {
    GameModel* model = getGameModel();
    if (!mMoga || !model || model->getGameState() != GAMESTATE_RUNNING || mHudClock < 0.0001f) return;
    ControllerState* state = mMoga->getControllerOrNull(VortMoga::NO_DEVICE);
    // No known controller gives a zero vector, which lets the stick go back to its centre.
    const Vec2 stick = state ? state->getCurrentJoystickDirection() : Vec2();
    if (USE_JOYSTICK && mJoystick) mJoystick->calculateJoystickVariablesMoga(stick);
    if (mHudClock >= BUTTON_ACCEPT_TIME) {
        const bool bomb = mMoga->buttonA(false) || mMoga->buttonR2(false) || mMoga->buttonR1(false) ||
                          mMoga->buttonPadCenter(false);
        const bool special = mMoga->buttonX(false) || mMoga->buttonPadPlayPause(false);
        // The buttons report being held, and the latches make one press out of that: A held over
        // three frames drops one bomb, in the first, and the latch opens again in the frame after
        // release. The bomb goes before the special item. If both are pressed together, X is not
        // latched, so it fires once A is released while X is still held.
        if (bomb) {
            if (!mMogaALatch)
                if (GameChar* c = getOurChar()) c->setBombButtonPressed(BUTTON_BOMB);
            mMogaALatch = true;
        } else if (special) {
            // Goes through vortButtonPressed so that the test for an existing special-item button
            // and the choice of the press code are the same as for a finger.
            if (!mMogaXLatch) vortButtonPressed(BUTTON_SPECIAL_ITEM);
            mMogaXLatch = true;
        }
        if (!bomb) mMogaALatch = false;
        if (!special) mMogaXLatch = false;
    }
    // Not held back by BUTTON_ACCEPT_TIME. Y belongs to the zoom button where there is an enabled
    // one, and to the taunt button otherwise.
    if (mMoga->buttonY(true)) {
        if (mZoomButton && mZoomButton->isEnabled()) vortButtonPressed(BUTTON_ZOOM);
        else if (mTauntButton && mTauntButton->isEnabled()) vortButtonPressed(BUTTON_TAUNT);
    }
}

// --- messages ----------------------------------------------------------------------------------------

void GameUI::showMessage(const std::string& text, bool throb) {
    Label* label = addOutlinedText(this, text, VortTextLayout(textStartPos, Vec2(0.5f, 0.f), FONTSIZE::SIZE_4),
                                   kMessageZ, 2.f, Vec2(0.5f, 0.f));
    if (!label) return;
    if (VU::isIphoneX()) label->setPositionY(label->getPositionY() + 18.f);
    // Only fades the label. The node and its entry in mMessages stay until updateMessages has
    // counted down MESSAGE_SECONDS.
    label->runAction(engine::Sequence::create(engine::DelayTime::create(5.f), engine::FadeTo::create(0.5f, 0)));
    if (throb) VU::throbbingAnim(label, 1.f, 1.05f, 0.5f);
    // Inserted at the front, which makes the list run from newest to oldest; updateMessages relies
    // on that order for the positions.
    mMessages.insert(mMessages.begin(), Message{label, MESSAGE_SECONDS});
    if (VU::isIphoneX()) label->setPositionY(label->getPositionY() + 36.f);
}

int GameUI::getAmountOfMessagesVisible() { return static_cast<int>(mMessages.size()); }

// Messages age only here. Until the time is up a label that has already faded still takes a place
// and counts in getAmountOfMessagesVisible.
void GameUI::updateMessages(float dt) {
    for (auto it = mMessages.begin(); it != mMessages.end();) {
        it->secondsLeft -= dt;
        if (it->secondsLeft <= 0.f) {
            if (it->label) it->label->removeFromParent();
            // erase returns the entry after the removed one, so the loop must not step forward
            // here as well, or it would skip a message.
            it = mMessages.erase(it);
        } else {
            ++it;
        }
    }
    // Positions are set anew on each call, so the others close up when one disappears. For a
    // height of 1000 the newest is at y 40 and the next one at -10, with 50 between neighbours.
    const float h = getContentSize().height;
    for (size_t i = 0; i < mMessages.size(); ++i)
        if (mMessages[i].label)
            mMessages[i].label->setPositionY(h * textStartPos.y - h * 0.05f * static_cast<float>(i));
}

void GameUI::showKillMessage(int victimId, int killerId) {
    GameModel* model = getGameModel();
    if (!model) return;
    const int ours = model->getPlayerNo();
    const std::string victim = getShownPlayerName(victimId);
    std::string text;
    // Tested ahead of the checks on the sign below, which could otherwise take this code for a
    // monster or a departed player.
    if (killerId == KILLER_MATCH_END) return;  // the result says it
    // The order of the branches matters. With ours = 2, victim 2 and killer 2 is a suicide, victim
    // 2 and killer 5 is "killedby", victim 4 and killer 2 is "youkilled", victim 4 and killer 4 is
    // a suicide again, and victim 4 and killer 5 names both. A negative killer is a monster and 0
    // means that the player left.
    if (killerId < 0) text = Localization::getStr("monsterateyou");
    else if (killerId == 0) text = replacePlaceholders("playerleft", {{"%s", victim}});
    else if (victimId == ours && killerId == victimId) text = replacePlaceholders("suicide", {{"%s", victim}});
    else if (victimId == ours) text = replacePlaceholders("killedby", {{"%s", getShownPlayerName(killerId)}});
    else if (killerId == ours) text = replacePlaceholders("youkilled", {{"%s", victim}});
    else if (killerId == victimId) text = replacePlaceholders("suicide", {{"%s", victim}});
    else
        text = replacePlaceholders("someonekilled", {{"%s1", getShownPlayerName(killerId)}, {"%s2", victim}});
    showMessage(text, false);
}

void GameUI::keepScreenOn() { URLHelper::setKeepScreenOn(true); }

void GameUI::setTimeToZero() {
    if (mTimeLabel) mTimeLabel->setString("0:00");
}

// --- flashes ----------------------------------------------------------------------------------------

void GameUI::flash(Sprite* vignette, float outSeconds, Sprite* banner, float bannerScale) {
    // Either sprite may be null; a plain hit has no banner. The vignette takes 0.15 seconds to
    // appear and outSeconds to fade, the banner 0.5 seconds altogether, so with 1.2 the glow
    // outlasts the banner.
    if (vignette) {
        // A flash may arrive during the previous one. The old fades have to stop, or two actions
        // would pull at the same opacity and the older Hide would end the new flash early.
        vignette->stopAllActions();
        vignette->setVisible(true);
        vignette->setOpacity(0);
        vignette->runAction(engine::Sequence::create(
            engine::EaseInOut::create(engine::FadeTo::create(0.15f, kVignetteOpacity), 2.f),
            engine::EaseInOut::create(engine::FadeTo::create(outSeconds, 0), 2.f), engine::Hide::create()));
    }
    if (banner) {
        banner->stopAllActions();
        banner->setVisible(true);
        // The last run left the banner transparent and enlarged, so opacity and scale are put back
        // before it plays again.
        banner->setOpacity(255);
        banner->setScale(bannerScale);
        banner->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::EaseInOut::create(engine::ScaleTo::create(0.5f, bannerScale * 1.2f), 2.f),
                                  engine::EaseInOut::create(engine::FadeTo::create(0.5f, 0), 2.f)),
            engine::Hide::create()));
    }
}

void GameUI::showHitEffect() {
    Audio::playSound(7);
    flash(mRedVignette.get(), 0.6f, nullptr, 1.f);
}

void GameUI::showCurseEffect() {
    Audio::playSound(7);
    // Shares the red vignette with showHitEffect, so whichever comes later restarts the glow with
    // its own length.
    flash(mRedVignette.get(), 1.2f, mCursedBanner.get(), mCursedBannerScale);
}

void GameUI::showShieldEffect() {
    Audio::playSound(8, 0.75f);
    flash(mYellowVignette.get(), 1.2f, mShieldBanner.get(), mShieldBannerScale);
}

// --- special item and kick bomb -----------------------------------------------------------------------

void GameUI::showSpecialItemButton(int item) {
    if (!mBuilt) return;
    // Has to come before the assignment below, because hiding also resets mSpecialItem to
    // ITEM_EMPTY.
    hideSpecialItemButton();
    mSpecialItem = item;
    const bool flipped = PlayerData::getInstance()->getShouldFlipJoysticks();
    mSpecialItemButton = VUU::addVortButton(this, "ui/bomb_button2_empty.png", nullptr, this, BUTTON_SPECIAL_ITEM,
                                            Vec2(flipped ? 0.02f : 0.98f, 0.36f), LAYOUT_CENTER, Size(1.f, 0.2f), 100);
    // If the button could not be made, update finds an item held without a button and tries again
    // in the next frame.
    if (!mSpecialItemButton) return;
    Node* look = mSpecialItemButton->getBgNode();
    if (!look) return;
    if (const char* picture = pictureForSpecialItem(item))
        VUU::addSprite(look, picture, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f), 1);
    // The label asks for the amount through a callback that captures this HUD. That works because
    // the label hangs below the HUD's own button; it must not be moved to a node that outlives the
    // HUD.
    if (isCampaignOrChallengeOrQuest())
        VortLabel::createUpdateableLabel(look, VortLayout(Vec2(0.7f, 0.7f), LAYOUT_CENTER, Size(0.3f, 0.3f)), 10000,
                                         [this] { return getAmountOfSpecialBombsInCampaignMode(); },
                                         "coinsamountwithoutsymbol");
    if (mMogaConnected) addHintLetter(look, "X", Vec2(0.5f, 0.1f), FONTSIZE::SIZE_4, true);
}

void GameUI::hideSpecialItemButton() {
    if (mSpecialItemButton) mSpecialItemButton->removeFromParent();
    mSpecialItemButton = nullptr;
    mSpecialItem = ITEM_EMPTY;
}

int GameUI::getAmountOfSpecialBombsInCampaignMode() {
    ModelCharacter* record = getOurRecord();
    if (!record) return 0;
    // Reports the first kind with a positive count, not a sum: with 3 of one kind and 2 of a later
    // one the result is 3.
    for (int item = ITEM_SPECIAL_TNT; item <= ITEM_SPECIAL_FLYINGTNT; ++item)
        if (record->getItemCount(item) > 0) return record->getItemCount(item);
    return 0;
}

void GameUI::showOrDismissKickBombIcon() {
    ModelCharacter* record = getOurRecord();
    // Safe to call repeatedly: the icon is made once, stays while at least one kick bomb is held,
    // and goes when the count falls to 0 or the record is missing.
    if (!record || record->getItemCount(ITEM_KICKBOMB) < 1) {
        if (mKickBombIcon) mKickBombIcon->removeFromParent();
        mKickBombIcon = nullptr;
        return;
    }
    if (mKickBombIcon) return;
    mKickBombIcon = VUU::addSprite(this, "levels/items/powerup_kickbomb.png", Vec2(1.f, 0.f), Vec2(0.35f, 0.f),
                                   Size(1.f, 0.08f), 1000);
    GameModel* model = getGameModel();
    GameChar* hero = record->mCharacter;
    // Reached only when the icon has just appeared, so the speech is not repeated while the item
    // is kept. It is limited to quests up to level 3.
    if (!mKickBombIcon || !model || !hero || !model->isQuest() || model->getSinglePlayerLevel() > 3) return;
    // The hero tells about the find, with the item's picture in the bubble.
    const std::string& text = Localization::getStr("kickbombfoundnew");
    // Clears an older bubble so that getSpeechNodeIfExists below returns the one made by the next
    // call.
    hero->clearSpeechNodeIfExists();
    hero->showSpeechTextLongOnChar(text, 5.f, 0.f, 1.5f);
    Node* bubble = hero->getSpeechNodeIfExists();
    if (!bubble) return;
    Sprite* icon = VUU::addSprite(bubble, "levels/items/powerup_kickbomb.png", Vec2(0.98f, 0.52f), Vec2(1.1f, 0.5f),
                                  Size(0.35f, 0.65f), 2);
    // The bubble's text node, found by its tag, is replaced with a smaller label to make room for
    // the picture. Tags 100 and 101 must match those given to the bubble's parts where it is
    // built.
    bubble->removeChildByTag(100);
    Label* label = VUU::addLabel(bubble, text, Vec2(0.5f, 0.55f), LAYOUT_CENTER, Size(0.7f, 0.9f), 1);
    Node* back = bubble->getChildByTag(101);
    // The label is aligned to the node tagged 101 first and the icon to the label afterwards; in
    // reverse order the icon would follow the label's old place.
    if (label && back) VUU::relayoutSibling(back, label, VortLayoutSibling(Vec2(0.08f, 0.52f), Vec2(0.f, 0.5f)));
    if (label && icon) VUU::relayoutSibling(label, icon, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.18f, 0.5f)));
}

// --- gamepad toast ---------------------------------------------------------------------------------------

void GameUI::showMogaConnected() {
    // A quick reconnect can find the previous toast still moving, so it is removed and just one is
    // on the screen.
    if (mMogaToast) mMogaToast->removeFromParent();
    Sprite* toast = VUU::addSprite(this, "ui/blank_button1.png", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Size(0.25f, 0.2f),
                                   1000);
    mMogaToast = toast;
    if (toast) {
        VUU::addLabel(toast, Localization::getStr("mogaenabled"), Vec2(0.5f, 0.21f), Vec2(0.5f, 0.f),
                      Size(0.8f, 0.75f), 1);
        if (mTimeLabel)
            VUU::relayoutSibling(mTimeLabel.get(), toast, VortLayoutSibling(Vec2(0.5f, 1.f), Vec2(0.5f, 0.5f)));
        // The toast starts 1.2 times its drawn height above its place, slides down in 0.4 seconds,
        // waits 2 and leaves in 1, so it is gone after 3.4 seconds.
        const float rise = toast->getContentSize().height * toast->getScaleY() * 1.2f;
        toast->setPositionY(toast->getPositionY() + rise);
        toast->runAction(engine::Sequence::create(engine::MoveBy::create(0.4f, Vec2(0.f, -rise)),
                                                  engine::DelayTime::create(2.f),
                                                  engine::MoveBy::create(1.f, Vec2(0.f, rise)),
                                                  engine::RemoveSelf::create()));
    }
    if (mHintA) mHintA->setVisible(true);
    if (mHintB) mHintB->setVisible(false);
    if (mHintY) mHintY->setVisible(mTauntButton && mTauntButton->isEnabled());
    if (mZoomHintLabel) mZoomHintLabel->setVisible(mZoomButton != nullptr);
    GameModel* model = getGameModel();
    // Playing by gamepad produces no touches, and without them a device may dim or lock its screen
    // during a match.
    if (model && model->getGameMode() == GAMEMODE_SINGLEPLAYER) keepScreenOn();
}

void GameUI::hideMogaIcons() {
    // Hints exist only where their button could be built, so null entries are passed over.
    for (Label* hint : {mHintA.get(), mHintB.get(), mHintY.get(), mZoomHintLabel.get()})
        if (hint) hint->setVisible(false);
}

// --- labels and icons --------------------------------------------------------------------------------------

void GameUI::setGameModeLabel(const std::string& text) {
    if (mGameModeLabel) mGameModeLabel->removeFromParent();
    Label* label = VUU::addLabel(this, text, Vec2(-0.06f, 1.07f), Vec2(0.f, 1.f), Size(0.4f, 0.1f), 1000);
    // Created fully transparent: the label is not seen until its opacity is raised through
    // mGameModeLabel.
    if (label) label->setOpacity(0);
    mGameModeLabel = label;
}

// Stacks hair, hat and accessories as children of the head sprite and returns the head. It is not
// attached to any parent, so the caller has to add it. Null means there was no model or no head
// picture; a hair or hat sprite that cannot be created is just left out.
Node* GameUI::createCharacterIcon(int playerNo) {
    GameModel* model = getGameModel();
    if (!model) return nullptr;
    Sprite* head = Sprite::create("characters/heads/" + HEADS::getHeadSprite(model->getHeadForPlayerNo(playerNo), 1));
    if (!head) return nullptr;
    Sprite* hair = Sprite::create("characters/hairs/" + HEADS::getHairSprite(model->getHairForPlayerNo(playerNo), 1));
    if (hair) {
        // Aligns the lower left corners of hair and head, so the two pictures must be drawn on the
        // same canvas.
        hair->setAnchorPoint(Vec2(0.f, 0.f));
        hair->setColor(model->getHairColorForPlayerNo(playerNo));
        head->addChild(hair, 100);
    }
    const int hat = model->getHatForPlayerNo(playerNo);
    // Ids of 0 and below mean no hat.
    if (hat > 0) {
        if (Sprite* hatSprite = Sprite::create("characters/hats_new/" + HATS::getHatSprite(hat, 1, false))) {
            // Placed for a 256-pixel head; measured on the head's own size so
            // that a head of another size keeps its hat on it.
            const float unit = head->getContentSize().width / 256.f;
            hatSprite->setAnchorPoint(Vec2(0.5f, 0.405f));
            hatSprite->setPosition(Vec2(128.f, 155.f) * unit);
            // For a 128-pixel head `unit` is 0.5, so the hat sits at (64, 77.5). Its scale is 1.4
            // * 0.9768 * 0.5, about 0.68, for ids up to 33, and about 0.49 for higher ids, which
            // use the smaller factor.
            hatSprite->setScale(1.4f * (hat > 33 ? 0.7032961f : 0.9768f) * unit);
            head->addChild(hatSprite, 210);
        }
    }
    const std::string base = "characters/accessories/";
    const int eyesId = model->getAccessoryForPlayerNo(playerNo, 0);
    // The eyes receive their colour when the sprite is created, while the other two slots are
    // tinted afterwards with setColor.
    if (Sprite* eyes = ColouredSprite::create(base + ACCESSORIES::getAccessorySprite(eyesId, 1),
                                              model->getAccessoryColorForPlayerNo(playerNo, 0), false))
        VUU::addExistingNodeToParentIMPL(head, eyes, LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.f), 3, false, true,
                                         LAYOUT_CENTER, false);
    // Indexed by slot. Slot 1 lies above slot 2, and both stay below the hair at 100 and the hat
    // at 210. The loop starts at 1, as slot 0 is the eyes added above with the same z of 3.
    static constexpr int kAccessoryZ[3] = {3, 7, 6};
    for (int slot = 1; slot < 3; ++slot) {
        const int id = model->getAccessoryForPlayerNo(playerNo, slot);
        Sprite* piece = VUU::addSprite(head, base + ACCESSORIES::getAccessorySprite(id, 1), LAYOUT_CENTER,
                                       LAYOUT_CENTER, Size(1.f, 1.f), kAccessoryZ[slot]);
        if (piece) piece->setColor(model->getAccessoryColorForPlayerNo(playerNo, slot));
    }
    return head;
}
