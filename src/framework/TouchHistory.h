// A touch recorder with a particle trail: it keeps the points of the current
// stroke (view coordinates, at most MAX_POINTS; further points overwrite the
// last place), draws a fading trail of "misc/touch2.png" sprites along it
// and bursts particles where the finger goes.
//
// The particle description is loaded once per process from the first
// instance's file; a later instance naming another file keeps the first.
// TouchHistory::disableEffects switches the particle bursts off everywhere.
// No screen of this game creates one.
#pragma once

#include <array>
#include <string>

#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

class TouchHistory : public engine::Layer {
public:
    static constexpr int MAX_POINTS = 200;
    static constexpr int TRAIL_SLOTS = 50;
    static constexpr int EMITTERS = 50;
    static constexpr float TRAIL_SECONDS = 1.5f;

    static bool disableEffects;

    static TouchHistory* create(bool strokeActive, bool secondFlag, const std::string& particleFile);
    // Test support: forgets the process-wide particle file.
    static void resetParticleFileForTests();

    engine::Vec2 getCurrentPoint() const;
    engine::Vec2 getStartPoint() const { return mPoints[0]; }
    const std::array<engine::Vec2, MAX_POINTS>& getTouchesArray() const { return mPoints; }
    int getAmountOfValidTouches() const { return mCount; }
    bool isTouching() const { return mTouching; }
    // Whether a touch ended since the last call (the flag is cleared).
    bool isTouchEndedJustNow();
    float getCurrentTouchDuration() const { return mDuration; }
    // The last point becomes the only point.
    void touchHandled_ResetToStart();
    void resetState();
    void resetTouchParticles();
    // Records the point as a move and bursts an emitter there at `factor`
    // times the particle scale.
    void createTouchEffect(const engine::Vec2& point, float factor);
    void updateTouchHistory(float dt);

    // The recording itself (view coordinates).
    void touchBegan(const engine::Vec2& point);
    void touchMoved(const engine::Vec2& point);
    void touchEnded(const engine::Vec2& point);

    int trailSpriteCount() const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch*, engine::Event*) override {}
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) override {}

private:
    TouchHistory(bool strokeActive, bool secondFlag, const std::string& particleFile);
    void appendPoint(const engine::Vec2& point);
    // A move; the emitter at the point bursts at `burstScale`.
    void recordMove(const engine::Vec2& point, float burstScale);
    void placeTrailSprite(const engine::Vec2& point);
    void burst(const engine::Vec2& point, float scale);
    engine::Vec2 toNode(const engine::Vec2& viewPoint) const;

    struct TrailSlot {
        engine::RefPtr<engine::Sprite> sprite;
        double endTime = 0.0;
    };

    bool mStrokeActive;
    bool mEndedJustNow = false;
    bool mTouching = false;
    [[maybe_unused]] bool mSecondFlag;
    int mCount = 0;
    engine::Vec2 mLastTrailPoint{-1000.f, -1000.f};
    float mSpriteScale;
    float mMinSpacing;
    float mExtraEffectDistance;
    double mClock = 0.0;
    float mDuration = 0.f;
    int mNextSlot = 0;
    std::array<engine::Vec2, MAX_POINTS> mPoints{};
    std::array<TrailSlot, TRAIL_SLOTS> mTrail{};
    std::array<engine::ParticleSystem*, EMITTERS> mEmitters{};
    int mNextEmitter = 0;
    float mParticleScale = 1.f;
};
