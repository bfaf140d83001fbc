// Plays this device's player the way a person would, through the HUD's
// joystick channel and bomb button: it flees the cells bombs will burn,
// fetches items, drops a bomb where it clears something and a way out
// exists, and chases the living as a ghost. Its grid reading is the bots'
// (MapHelper's distance, danger and score maps).
//
// Used by the desktop's autoplay and by the tests of a whole match.
#pragma once

#include <vector>

#include "match/GameDefinitions.h"
#include "match/MapHelper.h"

class GameChar;
class GameModel;
class MinimalHud;
class ModelCharacter;

class MatchAutopilot {
public:
    MatchAutopilot(GameModel* model, MinimalHud* hud);

    // One decision; call once a frame while the match runs.
    void update();
    GameModel* getModel() const { return mModel; }
    MinimalHud* getHud() const { return mHud; }

private:
    template <class Accept>
    bool planTo(Accept accept);
    bool wayOut(PointInt own, ModelCharacter* me);
    void follow(GameChar* character);
    void chase(GameChar* ghost);
    static int direction(float dx, float dy);

    GameModel* mModel;  // not owned
    MinimalHud* mHud;   // not owned
    MapHelper mMap;
    std::vector<PointInt> mRoute;
};
