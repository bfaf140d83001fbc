// The ghost-mode overlay of a training match: shown when our player has died
// for good (a battle without respawns, not the tutorial). The player watches
// the rest of the match as a ghost and may speed it up ten times (the
// engine's tick multiplier runs the scheduler ten times a frame) or restart
// it. The speed-up lasts until the multiplier goes back to normal: the pause
// dialog, the end of the match and the lobby do that.
//
// It is a node on the match screen (z 1000, tag 8452835, which the HUD uses
// to find it), not a screen: the match goes on under it. It closes itself
// once the match is ending or finished.
#pragma once

#include "engine/Node.h"
#include "framework/IVortButtonListener.h"

class GameScreen;
class VortButton;

class GhostModeDialog : public engine::Node, public IVortButtonListener {
public:
    static constexpr int TAG = 8452835;
    static constexpr int Z_ORDER = 1000;
    static constexpr int BUTTON_SPEEDUP = 1;
    static constexpr int BUTTON_RESTART = 2;
    static constexpr int BUTTON_CLOSE = 3;
    static constexpr int SPEEDUP_MULTIPLIER = 10;

    // Adds the overlay to the screen and builds it; nothing when the screen
    // shows one already. Answers the overlay on the screen, or null.
    static GhostModeDialog* openOnScreen(GameScreen* screen);

    explicit GhostModeDialog(GameScreen* screen);

    // Builds the overlay; it must be on the match screen already, so that
    // its buttons join the screen's gamepad navigation.
    void init_OverrideThis();
    // Gamepad input while the overlay is up; the navigation of the screen
    // does the work, so this has nothing to do.
    void handleMogaButtons(float dt) {}

    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override;
    void update(float dt) override;

    engine::Node* getPanel() const { return mPanel; }
    VortButton* getButton(int id) const;

private:
    void closeOverlay();

    GameScreen* mScreen;
    engine::Node* mPanel = nullptr;
    VortButton* mSpeedUp = nullptr;
    VortButton* mRestart = nullptr;
    VortButton* mClose = nullptr;
    bool mClosed = false;
};
