// The heads-up display of one match: a node over the board that holds the
// joystick, the bomb, special-item, greeting, taunt and pause buttons, the
// taunt picker, the kick-bomb icon, the kill and event messages, the hit,
// curse and shield flashes, and the gamepad's mapping onto all of these.
//
// The match screen creates it with GameUI::create, gives it the board's
// content size, adds it to the board view and calls init_ui; it forwards the
// screen's touches to the touch hooks. The player character polls the
// joystick direction and the greeting button every step and calls the
// feedback operations. GameUIMultiplayer (every match that is not a
// campaign, challenge or quest level) and GameUISingleplay (those levels)
// complete it; test doubles may derive from it directly and build nothing.
//
// Input: touches reach the joystick through the touch hooks; the buttons
// take their own touches (and keep them from the joystick). A gamepad
// drives the same joystick through its stick or d-pad (see Joystick), its A,
// R1, R2 and pad centre drop a bomb, X uses the special item, Y zooms or
// opens the taunt picker, Start pauses, Select, L1 and L2 change the chat
// view. Touch and gamepad end in one direction: getCurrentJoystickDirection.
//
// What the HUD asks of the match screen goes through the protected hooks at
// the end; their defaults reach GameScreen::getInstance(), and do nothing
// where nothing offers such a call (the ghost-mode overlay's gamepad
// handling).
#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "framework/IVortButtonListener.h"
#include "framework/VortLayout.h"
#include "match/GameDefinitions.h"
#include "match/GameUIInterface.h"

class GameChar;
class GameLayerImpl;
class GameModel;
class Joystick;
class ModelCharacter;
class MultiPlayerData;
class VortButton;
class VortMoga;
class VortScreenBase;

class GameUI : public engine::Node, public IVortButtonListener, public GameUIInterface {
public:
    // Button ids.
    // The picture of a held special item on its button; null for an item
    // that is not one.
    static const char* pictureForSpecialItem(int item);

    static constexpr int BUTTON_BOMB = 31;
    static constexpr int BUTTON_SPECIAL_ITEM = 32;
    static constexpr int BUTTON_GREETING = 51;
    static constexpr int BUTTON_TAUNT = 52;
    static constexpr int BUTTON_PAUSE = 55;
    static constexpr int BUTTON_ZOOM = 60;
    static constexpr int BUTTON_TAUNT_PICKER_CLOSE = 199;
    static constexpr int BUTTON_GREETING_FIRST = 200;  // + greeting id
    // The match screen's child that is the ghost-mode overlay.
    static constexpr int GHOST_OVERLAY_TAG = 8452835;
    // Bombs and special items are taken from this much match time on.
    static constexpr float BUTTON_ACCEPT_TIME = 0.25f;
    // The HUD clock stops here.
    static constexpr float HUD_CLOCK_CAP = 90.f;
    // A message stays 5 s and fades 0.5 s.
    static constexpr float MESSAGE_SECONDS = 5.5f;
    // Names that come from other devices are shown cut to this many bytes
    // (at a character boundary).
    static constexpr size_t MAX_SHOWN_NAME_BYTES = 30;

    // Process-wide: the anchor of the message column; the gamepad toast of
    // init_ui is shown once per run; every joystick call is gated by
    // USE_JOYSTICK.
    static const engine::Vec2 textStartPos;
    static bool showMogaConnectedInNextGame_IfConnected;
    static bool USE_JOYSTICK;
    // Test support: the process-wide values at their start values.
    static void resetProcessWideStateForTests();

    // A single-player HUD for campaign, challenge and quest models, else the
    // online HUD; autoreleased. Null without a board or model.
    static GameUI* create(GameLayerImpl* board);

    // The board may be null (test doubles); the gamepad bridge is taken
    // here.
    explicit GameUI(GameLayerImpl* board = nullptr);
    ~GameUI() override;

    // --- the HUD's own operations -------------------------------------------
    virtual void deleteUI() {}
    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override;
    bool vortButtonPressable(int id, engine::Touch* touch) override;
    // Builds the base HUD and starts its per-frame update.
    virtual void init_ui();
    // Touches of the match screen: to the joystick, except begins and moves
    // once the match is Ending or Finished.
    virtual void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // A cancelled touch ends like a lifted one.
    virtual void ccTouchesCancelled_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void updatePlayersHealthsSingleplayer() override {}
    // A player died: the kill message (killer -1 a monster or the map, 0 none).
    void playerDied(int victimId, int killerId, bool showMessage) override {}
    // A message at the bottom of the screen for 5.5 s, newest first.
    void showMessage(const std::string& text, bool throb) override;
    int getAmountOfMessagesVisible() override;
    virtual void initPlayerIcons(MultiPlayerData* data, bool flag) {}
    void resetPlayerIcon(int playerId) override {}
    void playerDisconnected(int playerId) override {}
    void newPackageReceivedFromPlayerNo(int playerId) override {}
    void newNameReceivedForPlayer(int playerId, const std::string& name) override {}
    void newFlagReceivedForPlayer(int playerId, int flag) override {}
    // The node over the whole window that flying hearts are drawn in.
    engine::Node* getFullscreenUINodeOrNULL() override { return nullptr; }
    // The match is being paused.
    virtual void handlePauseEventForUI() {}
    // The application goes to the background: a touch in progress is let
    // go (its end may never arrive).
    virtual void applicationDidEnterBackground();
    // The profile's joystick look, follows-finger and flip options again.
    void updateJoystickType() override;
    void updateJoystickFollowsFinger() override;
    void flipJoystickPosition() override;
    virtual void releaseJoystickIfPressed();
    // The kick-bomb icon follows our player's kick-bomb item.
    void showOrDismissKickBombIcon() override;
    virtual void setGameModeLabel(const std::string& text);
    // A head picture of a player's costume (not added anywhere).
    virtual engine::Node* createCharacterIcon(int playerNo);

    // --- polled by this device's player -------------------------------------
    // The joystick's direction, 13 when it is not in use.
    int getCurrentJoystickDirection() override;
    // The bomb button is held.
    virtual bool isButtonAPressed();
    // The greeting button (or the gamepad's B) is held.
    bool isButtonTaunt1Pressed() override;
    // The taunt button is held.
    virtual bool isButtonTaunt2Pressed();
    virtual Joystick* getJoystick_HAX();
    // The joystick's touch state (with a gamepad: its stick deflected) and
    // its vector (all 0 when not in use).
    bool getJoystick_isPressed() override;
    float getJoystick_CurrentAngle() override;
    float getJoystick_CurrentDistance() override;
    float getJoystick_CurrentMaxDistance() override;
    bool getJoystickTouch(bool& pressed, engine::Vec2& position) override;
    virtual bool isMogaActive();
    // The last 30 seconds of an online round make everyone faster.
    bool isSpeedUpActive() override;
    bool isTauntDialogVisible() const;
    VortButton* getBombButton() const;
    int getZoomState() const { return mZoomState; }
    int getPreviousZoomState() const { return mPreviousZoomState; }
    bool hasThreeZoomStates() const { return mThreeZoomStates; }
    GameModel* getGameModel() const;
    GameLayerImpl* getGameLayer() const { return mGameLayer; }
    float getHudClock() const { return mHudClock; }

    // --- feedback -------------------------------------------------------------
    void showHitEffect() override;
    void showCurseEffect() override;
    void showShieldEffect() override;
    // A special item (7 to 12) was picked up: its button appears.
    void showSpecialItemButton(int item) override;
    virtual void hideSpecialItemButton();
    virtual void showKillMessage(int victimId, int killerId);
    // The clock shows "0:00".
    virtual void setTimeToZero();
    // Opens or closes the taunt picker.
    virtual void toggleTauntDialog();
    // The first positive count of our player's items 7 to 12, else 0.
    int getAmountOfSpecialBombsInCampaignMode();

    // A name received from another device, as the HUD shows it: well-formed
    // UTF-8, control characters dropped, at most MAX_SHOWN_NAME_BYTES bytes.
    static std::string capReceivedName(const std::string& name);
    // The text of a localisation key with each placeholder replaced by its
    // value in one pass, so that a value that contains a placeholder is
    // never replaced again.
    static std::string replacePlaceholders(const std::string& key,
                                           const std::vector<std::pair<std::string, std::string>>& values);
    // An outlined text: a system-font label over four black copies offset
    // by `stroke` points (setOutlinedText changes all five).
    static engine::Label* addOutlinedText(engine::Node* parent, const std::string& text, const VortTextLayout& layout,
                                          int z, float stroke, const engine::Vec2& ownAnchor = LAYOUT_CENTER);
    static void setOutlinedText(engine::Label* label, const std::string& text);

    // --- read by tests and the tutorial ----------------------------------------
    Joystick* getJoystick() const { return mJoystick.get(); }
    VortButton* getGreetingButton() const { return mGreetingButton.get(); }
    VortButton* getTauntButton() const { return mTauntButton.get(); }
    VortButton* getPauseButton() const { return mPauseButton.get(); }
    VortButton* getSpecialItemButton() const { return mSpecialItemButton.get(); }
    VortButton* getZoomButton() const { return mZoomButton.get(); }
    int getSpecialItem() const { return mSpecialItem; }
    engine::Node* getTauntPicker() const { return mTauntPicker.get(); }
    const std::vector<VortButton*>& getTauntPickerButtons() const { return mTauntPickerButtons; }
    engine::Label* getTimeLabel() const { return mTimeLabel.get(); }
    engine::Node* getGameModeLabel() const { return mGameModeLabel.get(); }
    engine::Label* getMessageLabel(int index) const;
    engine::Sprite* getRedVignette() const { return mRedVignette.get(); }
    engine::Sprite* getYellowVignette() const { return mYellowVignette.get(); }
    engine::Sprite* getCursedBanner() const { return mCursedBanner.get(); }
    engine::Sprite* getShieldBanner() const { return mShieldBanner.get(); }
    engine::Sprite* getKickBombIcon() const { return mKickBombIcon.get(); }
    engine::Sprite* getSpeakIcon() const { return mSpeakIcon.get(); }
    engine::Node* getMogaToast() const { return mMogaToast.get(); }
    bool isMogaConnected() const { return mMogaConnected; }
    bool isUpdateStopped() const { return mUpdateStopped; }
    bool isHurryUpOn() const { return mHurryUpOn; }
    // The whole-window positions where init_ui puts the joystick (flipped or
    // not).
    static engine::Vec2 joystickPositionFor(bool flipped);

    void update(float dt) override;
    void onExit() override;

protected:
    // Every entry loses dt; spent entries leave the screen; the others stack
    // down from 0.04 of the HUD's height, 0.05 of it apart.
    void updateMessages(float dt);
    // The gamepad's share of a running match.
    void handleMogaStuff();
    void showMogaConnected();
    void hideMogaIcons();
    ModelCharacter* getOurRecord() const;
    GameChar* getOurChar() const;
    bool isCampaignOrChallengeOrQuest() const;
    int getGameType() const;
    int getGameState() const;
    void closeTauntPickerIfOpen();
    // The name of a player for messages and panels.
    std::string getShownPlayerName(int playerId) const;

    // --- what the HUD asks of the match screen ---------------------------------
    // The live match screen (GameScreen::getInstance()). The hooks below ask
    // it when it is a GameScreen; on another screen they answer as a screen
    // without a match would.
    virtual VortScreenBase* getMatchScreen() const;
    // The screen paused the match itself (back key or return from the
    // background, offline).
    virtual bool isMatchScreenPaused() const;
    // The screen runs the scripted tutorial.
    virtual bool isTutorialRunning() const;
    // GameScreen::pauseGame (the screen's back-key handling); another
    // screen gets its back key.
    virtual void pauseMatch();
    // GameScreen::canHandlePauseGamePressed_haxForGameUI; on another
    // screen: it has no child screen.
    virtual bool canHandlePauseFromGamepad() const;
    // GameScreen::setChatNodeToNextMode (the in-match chat overlay).
    virtual void setChatNodeToNextMode();
    // The ghost-mode overlay's gamepad handling; does nothing here.
    virtual void feedGhostOverlayGamepad(engine::Node* overlay, float dt) {}
    // Asks the host to keep the screen on (a gamepad gives no touches that
    // would keep it awake).
    virtual void keepScreenOn();

    struct Message {
        engine::RefPtr<engine::Label> label;
        float secondsLeft = 0.f;
    };

    engine::RefPtr<engine::Node> mGameModeLabel;
    engine::RefPtr<engine::Label> mTimeLabel;
    GameLayerImpl* mGameLayer = nullptr;  // owns this HUD; never owned
    float mHudClock = -1.f;
    int mShownClockSecond = -1000;
    engine::RefPtr<Joystick> mJoystick;
    engine::RefPtr<VortButton> mBombButton;
    engine::RefPtr<VortButton> mGreetingButton;
    engine::RefPtr<VortButton> mTauntButton;
    engine::RefPtr<VortButton> mPauseButton;
    engine::RefPtr<VortButton> mSpecialItemButton;
    int mSpecialItem = ITEM_EMPTY;
    std::vector<Message> mMessages;
    engine::RefPtr<engine::Sprite> mRedVignette;
    engine::RefPtr<engine::Sprite> mCursedBanner;
    float mCursedBannerScale = 1.f;
    engine::RefPtr<engine::Sprite> mYellowVignette;
    engine::RefPtr<engine::Sprite> mShieldBanner;
    float mShieldBannerScale = 1.f;
    bool mHurryUpOn = false;
    VortMoga* mMoga = nullptr;
    bool mMogaConnected = false;
    engine::RefPtr<engine::Node> mMogaToast;
    engine::RefPtr<engine::Label> mHintA;
    engine::RefPtr<engine::Label> mHintB;
    engine::RefPtr<engine::Label> mHintY;
    int mZoomState = 0;
    int mPreviousZoomState = 0;
    bool mThreeZoomStates = false;
    bool mZoomLabelDirty = true;
    engine::RefPtr<VortButton> mZoomButton;
    engine::RefPtr<engine::Label> mZoomHintLabel;
    engine::RefPtr<engine::Node> mTauntPicker;
    std::vector<VortButton*> mTauntPickerButtons;  // children of the picker
    bool mUpdateStopped = false;
    engine::RefPtr<engine::Sprite> mSpeakIcon;
    bool mMogaXLatch = false;
    bool mMogaALatch = false;
    engine::RefPtr<engine::Sprite> mKickBombIcon;
    bool mBuilt = false;

private:
    void addTauntsToNode();
    void flash(engine::Sprite* vignette, float outSeconds, engine::Sprite* banner, float bannerScale);
    void placeSpecialItemButton();
};
