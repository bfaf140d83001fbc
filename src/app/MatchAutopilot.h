// Plays this device's player the way a person would, with a thumb on the
// HUD: it flees the cells bombs will burn (keeping the way out it took while
// that way leads to a safe cell), fetches items, drops a bomb where it
// clears something and a way out exists, walks from a safe cell only by
// routes that cross no blast's line, pushes the other way under the
// inverted-controls curse, and chases the living as a ghost. Its grid
// reading is the bots' (MapHelper's distance, danger and score maps).
//
// Its input takes the person's way through the engine's touch dispatcher:
// one touch held on the HUD's joystick (dragged towards the wanted
// direction, lifted when it wants none) and taps on the HUD's bomb button.
// So the player moves only as the joystick reads the drag, and bombs are
// dropped only when the HUD takes the press (the match runs, the quarter
// second has passed, no dialog is open).
//
// Used by the desktop's autoplay and by the tests of a whole match.
#pragma once

#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"
#include "match/GameDefinitions.h"
#include "match/MapHelper.h"

class GameChar;
class GameModel;
class GameUI;
class ModelCharacter;

class MatchAutopilot {
public:
    // The touch ids of the thumb on the stick and of its taps: far from the
    // ids a host hands out.
    static constexpr int STICK_TOUCH_ID = 9101;
    static constexpr int TAP_TOUCH_ID = 9102;
    // How far the thumb drags the analog stick, as a part of its full
    // deflection (past the dead zone, short of dragging the centre along).
    static constexpr float DRAG = 0.7f;

    MatchAutopilot(GameModel* model, GameUI* hud);
    // Lifts the thumb.
    virtual ~MatchAutopilot();
    MatchAutopilot(const MatchAutopilot&) = delete;
    MatchAutopilot& operator=(const MatchAutopilot&) = delete;

    // One decision; call once a frame. Outside a running match the thumb is
    // lifted and nothing else happens.
    virtual void update();
    // Lets go of the stick (when the autopilot stops driving).
    virtual void lift();

    GameModel* getModel() const { return mModel; }
    GameUI* getHud() const { return mHud.get(); }
    // The direction the thumb holds the stick in (JOYSTICK_NONE when lifted).
    int getHeldDirection() const { return mHolding ? mHeldDirection : JOYSTICK_NONE; }

protected:
    // Whether the autopilot keeps out of the cell: a bomb will burn it.
    virtual bool isDangerous(PointInt cell) const;
    // A cell no route ever crosses, in danger or not (none here).
    virtual bool isDeadly(PointInt cell) const { return false; }
    // With no route and no danger, a goal before the usual ones (bombing what
    // is worth it, fetching items, wandering): true when it set the route or
    // acted.
    virtual bool chooseGoal(PointInt own, ModelCharacter* me, GameChar* character) { return false; }
    // The route to the nearest cell the test accepts that crosses nothing
    // deadly (and, with avoidDanger, nothing dangerous); false when none.
    bool planTo(const std::function<bool(PointInt)>& accept, bool avoidDanger = false);
    // A blast from this cell would leave a safe cell to run to.
    bool wayOut(PointInt own, ModelCharacter* me);
    MapHelper& grid() { return mMap; }
    const MapHelper& grid() const { return mMap; }
    std::vector<PointInt>& route() { return mRoute; }

    // The thumb: holds the stick towards `direction`, or lifts for none.
    // A HUD without a screen (the headless match tests) overrides these
    // three with its own channel.
    virtual void steer(int direction);
    // A tap on the bomb button; true when our character took the press.
    virtual bool tapBombButton(GameChar* character);
    // One touch of the thumb (a TouchDispatcher phase) at a window point; the
    // engine's touch dispatcher takes it as the host hands touches over.
    // Several matches in one process give it to their own HUD instead.
    virtual void sendTouch(int phase, int id, const engine::Vec2& windowPoint);

private:
    void planFromSafety(GameChar* character, ModelCharacter* me, PointInt own);
    bool crossesDanger(const std::vector<PointInt>& route) const;
    void follow(GameChar* character);
    void chase(GameChar* ghost);
    static int direction(float dx, float dy);

    // Where the thumb goes for a direction (window points), false when the
    // stick offers no place for it.
    bool stickPointFor(int direction, engine::Vec2* point) const;

    GameModel* mModel;  // not owned
    engine::RefPtr<GameUI> mHud;  // a node of the board; kept while driven
    MapHelper mMap;
    std::vector<PointInt> mRoute;
    bool mHolding = false;
    int mHeldDirection = JOYSTICK_NONE;
    engine::Vec2 mThumb;  // where the held touch is (window points)
};
