// The limited-time event's chips: the event's time and description, the
// chip and set pictures, the progress (collected / needed) and, once enough
// chips are collected, the exchange of the set on the game server. Built
// from the event record when it is made; reopening shows the record as it
// is then.
#pragma once

#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class OmbraChipDialog : public VortScreenBase {
public:
    OmbraChipDialog();
    ~OmbraChipDialog() override;

    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed(int id) override;

    void sendCollectReward();
    void ResCollectRewardCallBack(const engine::HttpResponse& reply);

    // --- read by tests ------------------------------------------------------
    VortButton* getActionButton() const { return mAction; }
    int getActionId() const { return mActionId; }
    engine::Label* getProgressLabel() const { return mProgress; }
    engine::Sprite* getChipPicture() const { return mChipPicture; }
    engine::Sprite* getSetPicture() const { return mSetPicture; }

private:
    VortButton* mAction = nullptr;
    int mActionId = 0;
    engine::Label* mProgress = nullptr;
    engine::Sprite* mChipPicture = nullptr;
    engine::Sprite* mSetPicture = nullptr;
};
