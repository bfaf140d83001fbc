// Beam pylons: a pylon cell (state 11) pairs with the next pylon of the same
// link tag below it or, failing that, to its right, and the upper or left one
// of the pair shoots a laser beam over the cells between them. A cell with
// its beam on kills who stands in it (the cells' touch rules), sets bombs off
// within 0.5 s, lights explosive blocks and burns slime and destructible
// boxes away. A wall or block on the line stops the beam, which then burns
// from both pylons up to it.
//
// Campaign and quest pylons are devices of the level's rules object, fed by
// the power source with the same link tag and switched off with it. The
// pylons of arcade maps (type 3) live in the match model's list; every
// device of an online match runs them from the same synced match time, so
// the beams agree without messages.
//
// Timers are match seconds: a switching pylon keeps the time of its next
// shot and the end of the current beam.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "match/GameDefinitions.h"
#include "monsters/ItemController.h"

enum BeamType : int {
    BEAMTYPE_PERMANENT = 0,     // the beam stays on
    BEAMTYPE_SWITCHING = 1,     // campaign maps: on and off every 4 s
    BEAMTYPE_SWITCHING_FAST = 2,
    BEAMTYPE_ARCADE = 3,        // arcade maps: on 1 s, off 4 s
};

class BeamPylon : public ItemController {
public:
    static constexpr int GLOW_TAG = 43234542;
    static constexpr const char* GLOW_PICTURE = "newtiles/robot/beamtile_glow4.png";
    // The board's beam texture and the two strips cut from it.
    static constexpr const char* BEAM_TEXTURE = "misc/laserbeam/beambatch.png";

    explicit BeamPylon(int beamType);
    ~BeamPylon() override;

    // The timings of the beam type (and level, and column).
    void init(GameModel* model, ModelTile* cell) override;
    void update_OverrideThis(float dt) override;
    // For good: no power, the cell's link tag -1, its picture redrawn, the
    // beams off.
    void powerOff(ModelTile* powerSource) override;
    // A cell changed (a wall pushed or burnt, slime pushed): when it lies on
    // the beam line, the beam goes off at once and fires again 0.4 s later.
    virtual void updateIfPointsToTile(ModelTile* cell);

    virtual bool hasPowerSource() const { return mHasPower; }
    virtual int getBeamType() const { return mBeamType; }
    virtual float getTimeForNextShoot() const { return mNextShot; }
    float getBeamEndTime() const { return mBeamEnd; }
    float getBeamDuration() const { return mDuration; }
    float getBeamPause() const { return mPause; }
    BeamPylon* getPartner() const { return mPartner; }
    // 2 or 4 for the pylon that shoots, 8 or 1 for its partner, 13 unpaired.
    int getDirection() const { return mDirection; }
    bool isShootingPylon() const { return mDirection == JOYSTICK_RIGHT || mDirection == JOYSTICK_DOWN; }
    bool isInterrupted() const { return mInterrupted; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getBeamSprites() const { return mBeamSprites; }

    // The pylon on the cell: from the model's list on arcade maps, else from
    // the rules object's devices; null when none.
    static BeamPylon* findPylonFromTile(GameModel* model, const ModelTile* cell);
    // Arcade maps: a type-3 pylon for every pylon cell (rows from the top,
    // each row from the left), set up and kept in the model's list (the
    // pylons of a previous map are deleted first).
    static void initBeamPylonsInMultiplayer(GameModel* model);
    // Arcade maps: every pylon's frame (pylons used before being set up are
    // set up now, with an assertion and an analytics event).
    static void updateAllBeamPylonsInMultiplayer(GameModel* model, float dt);
    // Fire may pass the cell, or the cell can be destroyed.
    static bool shouldBeamGoThroughTile(const ModelTile* cell);

    // Test support: the warning about an unpaired pylon is given again.
    static void resetSharedStateForTests();

private:
    bool isSwitching() const { return mBeamType != BEAMTYPE_PERMANENT; }
    void findPairedPylon();
    bool scanForPartner(int dx, int dy, int ownDirection, int partnerDirection);
    void doPowerSourceCheck();
    void doShootBeamCheck(bool arming);
    // The cells strictly between the pylons, from this one to the partner.
    std::vector<ModelTile*> cellsBetween() const;
    void shootBeamToMyDirection(bool arming);
    void showBeamOnTile(ModelTile* cell, bool arming);
    void stopBeamFromTile(ModelTile* cell);
    void clearAllCurrentBeams();
    void showLaunchEffectOnBeamPylon(BeamPylon* pylon);
    void fadeOutGlow();
    void showBeamSpriteOnTile(ModelTile* cell);
    void addBeamSpritesToTileSprites();

    float mNextShot = 0.8f;
    float mBeamEnd = -999.f;
    int mBeamType;
    float mDuration = 0.f;
    float mPause = 0.f;
    std::vector<engine::RefPtr<engine::Sprite>> mBeamSprites;
    BeamPylon* mPartner = nullptr;  // not owned
    int mDirection = JOYSTICK_NONE;
    engine::RefPtr<engine::Sprite> mGlow;
    bool mInterrupted = false;
    bool mHasPower = false;

    // Set by every new pylon; the first unpaired pylon after it warns once.
    static bool sWarnUnpaired;
};
