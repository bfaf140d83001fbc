// The scripted first match of a new player, as the match screen uses it.
//
// This is the stand-in until the tutorial script exists: it decides, as the
// script will, whether a match screen gets a tutorial, and it answers the
// screen's questions; it shows nothing and lets the match end at any time.
// The match screen owns it, initialises it when the match is set up, updates
// it every frame before the board, and deletes it once it reports done.
#pragma once

class GameScreen;

class TutorialHandler {
public:
    // A new handler for the screen's match, or null: with `force` always;
    // otherwise only for a match on this device that is neither a challenge,
    // a quest nor a warm-up, and only when shouldWeShowTutorialNext().
    static TutorialHandler* createTutorialIfNeeded(GameScreen* screen, bool force);
    // False once the tutorial was disabled in this run, once the player has
    // played an online round, or has a kill on record; true otherwise. (The
    // campaign store keeps no completed levels yet, so it never says no.)
    static bool shouldWeShowTutorialNext();
    // For the rest of the run no match gets a tutorial.
    static void disableTutorial();
    static bool isTutorialDisabled();
    // Test support: the tutorial is allowed again.
    static void resetForTests();

    explicit TutorialHandler(GameScreen* screen) : mScreen(screen) {}
    virtual ~TutorialHandler() = default;

    // (Re)starts the script when the match is set up.
    virtual void init() {}
    virtual void update(float dt) {}
    // The match may end now.
    virtual bool canFinishGame() const { return true; }
    // The tutorial was restarted after a failure.
    bool isRestart() const { return mRestarted; }
    // The script has ended; the owner deletes the handler after the update.
    bool isDone() const { return mDone; }

protected:
    GameScreen* mScreen;  // not owned
    bool mRestarted = false;
    bool mDone = false;
};
