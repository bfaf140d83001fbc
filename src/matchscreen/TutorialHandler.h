// The scripted first match of a new player, on the fixed tutorial arena.
//
// It teaches moving, dropping a bomb, getting out of the blast and bombing
// the enemy: an instruction line at the bottom of the match screen, a
// bobbing arrow in the HUD pointing at the control to use (or at the enemy)
// and a short hint beside it. Dying or running out of match time shows
// "oops" and, three seconds later, restarts the match on the same screen.
// Success lets the match end; once it has finished the handler wishes good
// luck and reports done.
//
// States: 0 waiting to begin (3 s), 1 move, 2 drop a bomb, 3 go to safety,
// 4 bomb the enemy, 5 success (passed through at once), 6 failed, 7 waiting
// for the match to finish, 8 done.
//
// Ownership: the match screen owns the handler, initialises it when the
// match is set up, updates it every frame before the board, asks it whether
// the match may end, and deletes it after the update in which it reports
// done. The handler never deletes itself. Nodes it shows are held by
// reference, so a board or HUD rebuilt under it never leaves it pointing at
// freed nodes; our player's record is checked against the current model
// every frame and taken again when the model's player list was rebuilt.
#pragma once

#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

class GameScreen;
class GameUI;
class ModelCharacter;

class TutorialHandler {
public:
    enum State : int {
        STATE_WAITING = 0,
        STATE_MOVE = 1,
        STATE_DROP_BOMB = 2,
        STATE_GO_TO_SAFETY = 3,
        STATE_BOMB_ENEMY = 4,
        STATE_SUCCESS = 5,
        STATE_FAILED = 6,
        STATE_WAITING_FOR_FINISH = 7,
        STATE_DONE = 8,
    };

    static constexpr const char* ARROW_PICTURE = "ui/tutoarrow.png";
    // Analytics event sent each time the script (re)starts.
    static constexpr const char* START_EVENT = "关卡模式引导教程";
    static constexpr float WAIT_SECONDS = 3.f;
    static constexpr float FAILED_SECONDS = 3.f;
    // State 1 ends this soon after our player has moved a whole cell.
    static constexpr float MOVED_SECONDS = 1.5f;
    // State 3 ends this soon after our bomb has gone off.
    static constexpr float SAFE_SECONDS = 0.7f;
    static constexpr float GOOD_LUCK_SECONDS = 11.f;
    static constexpr int TEXT_Z = 100;
    static constexpr int START_TEXT_Z = 100000;
    static constexpr int ARROW_Z = 100;

    // A new handler for the screen's match, or null: with `force` always;
    // otherwise only for a match on this device that is neither a challenge,
    // a quest nor a warm-up, and only when shouldWeShowTutorialNext().
    static TutorialHandler* createTutorialIfNeeded(GameScreen* screen, bool force);
    // False once the tutorial was disabled in this run, once the player has
    // played an online round or completed a campaign level; otherwise true
    // exactly while the profile has no kill on record.
    static bool shouldWeShowTutorialNext();
    // For the rest of the run no match gets a tutorial.
    static void disableTutorial();
    static bool isTutorialDisabled();
    // Test support: the tutorial is allowed again.
    static void resetForTests();

    explicit TutorialHandler(GameScreen* screen);
    virtual ~TutorialHandler();
    TutorialHandler(const TutorialHandler&) = delete;
    TutorialHandler& operator=(const TutorialHandler&) = delete;

    // (Re)starts the script on the screen's current match: an empty
    // instruction line, the HUD and our player's record taken afresh, the
    // start position noted, state 0 for 3 s, the bomb button disabled.
    virtual void init();
    // One frame of the script (see the states above).
    virtual void update(float dt);
    // The match may end now: from success on.
    bool canFinishGame() const;
    // The tutorial was restarted after a failure.
    bool isRestart() const { return mRestarted; }
    // The script has ended; the owner deletes the handler after the update.
    bool isDone() const { return mDone; }

    // --- read by tests ------------------------------------------------------
    int getState() const { return mState; }
    float getTimer() const { return mTimer; }
    engine::Label* getTextLabel() const { return mTextLabel.get(); }
    // The arrow in the HUD (in state 4 the invisible holder of the arrow).
    engine::Sprite* getArrow() const { return mArrow.get(); }
    engine::Label* getHintLabel() const { return mHintLabel.get(); }

private:
    void nextState();
    // Shows the state's text, arrow and hint; sets the timer.
    void enterState(int state);
    void fail();
    void showGoodLuck();
    // The instruction line: the localised key on the match screen at
    // (0.5, 0.15), bottom centre, fitted into the box; throbbing up to
    // `throb` times its scale (1 for none).
    void showText(const char* key, float boxWidth, float boxHeight, float throb);
    void removeText();
    void removeArrowAndHint();
    // An arrow in the HUD, bobbing down by a quarter of its height, placed
    // by its own point `ownAnchor` on the sibling's point `reference`.
    engine::Sprite* addArrowNextTo(engine::Node* sibling, const engine::Vec2& reference,
                                   const engine::Vec2& ownAnchor);
    // The hint text in the HUD with its bottom centre on the arrow's top
    // centre.
    void addHint(const std::string& text, float boxWidth, float boxHeight);
    void addEnemyArrow();
    void moveArrowToEnemyPlaya();
    // Our player's record in the current model (taken again when the
    // model's player list was rebuilt), or null.
    ModelCharacter* ourRecord();
    // The other player: the last record whose player id differs from ours.
    ModelCharacter* enemyRecord();
    GameUI* hud();

    GameScreen* mScreen;  // owns this handler
    engine::RefPtr<engine::Label> mTextLabel;
    int mState = STATE_WAITING;
    GameUI* mHud = nullptr;  // the screen's HUD when last taken; never owned
    float mTimer = WAIT_SECONDS;
    engine::RefPtr<engine::Sprite> mArrow;
    engine::RefPtr<engine::Label> mHintLabel;
    ModelCharacter* mOurPlayer = nullptr;  // checked against the model before use
    engine::Vec2 mStartPosition{1.f, 1.f};
    bool mRestarted = false;
    bool mDone = false;
    bool mNoEnemyLogged = false;
};
