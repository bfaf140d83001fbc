// The picture of a trapdoor cell that has just opened or closed: two door
// halves swing (skew and narrow) over the cell's own picture, drawn only
// inside the cell's on-screen rectangle. When the swing is over the halves
// go and the sprite draws as an ordinary sprite.
//
// Opening (state 22) takes 0.12 s: the closed halves skew to -/+30 degrees
// while narrowing to 0.35 of their width. Closing (state 21) takes 0.2 s: the
// open picture shows under the halves, which start skewed and narrow and
// swing back; the base picture is transparent meanwhile.
#pragma once

#include "engine/Sprite.h"

class ModelTile;

class TrapDoorSprite : public engine::Sprite {
public:
    static constexpr float kOpeningTime = 0.12f;
    static constexpr float kClosingTime = 0.2f;

    // The cell's picture (theme 1 and the battle type); null without a cell.
    static TrapDoorSprite* create(ModelTile* cell, int gameType, int battleType);
    TrapDoorSprite() = default;

    void onEnter() override;
    // Until finished: clips drawing to the sprite's on-screen rectangle; the
    // first pass measures the sprite's size in pixels.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    // The swing is over: the base is opaque again and the halves go.
    virtual void removeChildrenAfterAction();

    float getAnimationTime() const { return mAnimationTime; }
    bool isFinished() const { return mFinished; }
    bool isMeasured() const { return mMeasured; }
    engine::Size getSizeInPixels() const { return mSizeInPixels; }

private:
    bool setUp(ModelTile* cell, int battleType);

    float mAnimationTime = kOpeningTime;
    engine::Size mSizeInPixels;
    bool mMeasured = false;
    bool mFinished = false;
    bool mRemovalScheduled = false;
};
