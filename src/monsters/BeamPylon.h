// Beam pylons of arcade maps and levels, with the calls the match core
// makes. It creates no pylon and steps nothing, so no cell of an arcade map
// carries a beam.
#pragma once

class GameModel;

class BeamPylon {
public:
    explicit BeamPylon(int beamType = 0) : mBeamType(beamType) {}
    virtual ~BeamPylon() = default;

    // 0 is the permanent kind.
    virtual int getBeamType() const { return mBeamType; }
    virtual bool hasPowerSource() const { return mHasPowerSource; }
    // Match time at which the beam shoots next.
    virtual float getTimeForNextShoot() const { return mNextShoot; }

    // Steps every pylon of an arcade map.
    static void updateAllBeamPylonsInMultiplayer(GameModel* model, float dt);
    // Creates and binds the pylons of an arcade map after it was built or
    // received.
    static void initBeamPylonsInMultiplayer(GameModel* model);

    bool mHasPowerSource = false;
    float mNextShoot = 0.f;

private:
    int mBeamType;
};
