/*
 * Steps a decided level to its end by pressing the dialogs' own buttons, and words the outcome as
 * text. Each call searches the match screen's chain of children afresh, so no dialog pointer is
 * kept between frames. The continue offer is dealt with before the results, and only the frame
 * count since the box press is remembered.
 */
#include "app/LevelScreensAutopilot.h"

#include <cstdio>

#include "campaignscreens/PlayerDiedDialog.h"
#include "campaignscreens/SingleplayGameOverDialog.h"
#include "engine/Log.h"
#include "framework/VortButton.h"
#include "matchscreen/GameScreen.h"

namespace levelscreens {

namespace {

// Frames the results are left after their box was opened (its fly-in and
// refresh take 0.8 s).
constexpr int kFramesAfterBox = 45;
int gFramesSinceBox = 0;

// Walks from the match screen down through its children and returns the first T met, or null if
// there is none.
template <class T>
T* deepest() {
    GameScreen* screen = GameScreen::getInstance();
    for (VortScreenBase* s = screen; s; s = s->getChildScreen())
        if (auto* d = dynamic_cast<T*>(s)) return d;
    return nullptr;
}

}  // namespace

bool stepAfterLevelEnd() {
    if (PlayerDiedDialog* offer = deepest<PlayerDiedDialog>()) {
        // An offer that is closing or has a child open is left alone, so its close button is not
        // pressed again on later frames.
        if (!offer->getChildScreen() && !offer->isClosing()) {
            engine::log("Autoplay: the hero fell; the level is given up at the continue offer");
            offer->vortButtonPressed(PlayerDiedDialog::BUTTON_CLOSE);
        }
        return false;
    }
    SingleplayGameOverDialog* results = deepest<SingleplayGameOverDialog>();
    if (!results) return false;
    if (results->getRewardKind() == SingleplayGameOverDialog::REWARD_NONE) {
        VortButton* box = results->getRewardBox(1);
        if (!box) return true;
        engine::log("Autoplay: the middle reward box is opened");
        results->vortButtonPressed(SingleplayGameOverDialog::BUTTON_BOX + 1);
        gFramesSinceBox = 0;
        return false;
    }
    // The press set the counter to 0, so the next 44 calls to get here give false and the 45th
    // gives true.
    return ++gFramesSinceBox >= kFramesAfterBox;
}

std::string resultsReport() {
    const SingleplayGameOverDialog* results = deepest<SingleplayGameOverDialog>();
    if (!results) return "results: none\n";
    char line[200];
    std::snprintf(line, sizeof line, "results: paid %d coins and %d gold bars\n", results->getCoinsCollected(),
                  results->getGoldBarsCollected());
    std::string text = line;
    static const char* const KINDS[] = {"a gem", "gold bars", "coins", "the jackpot"};
    const int kind = results->getRewardKind();
    // Keeps the index inside KINDS: kind 1 with amount 5 adds "reward box: gold bars (5)", while a
    // kind outside 0 to 3 adds no line.
    if (kind >= 0 && kind <= 3) {
        std::snprintf(line, sizeof line, "reward box: %s (%d)\n", KINDS[kind], results->getRewardAmount());
        text += line;
    }
    return text;
}

}  // namespace levelscreens
