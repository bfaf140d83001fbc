// The costume share card: the player's own costume and account id on a
// card. The share button draws the capture card (the costume on the share
// picture's own background, with the id) into a picture, saves it as
// "ScreenShare.png" in the writable folder and hands that file to the host's
// share command; a picture that cannot be saved shares nothing and leaves
// the card open. The close button and the back key close it.
#pragma once

#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class PlayerCostume;

class ShareCustomize : public VortScreenBase {
public:
    static constexpr int BUTTON_SHARE = 11;
    static constexpr int BUTTON_CLOSE = 12;
    static constexpr const char* SHARE_FILE = "ScreenShare.png";

    ShareCustomize();
    ~ShareCustomize() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;

    // Draws, saves and shares the capture card; true when it was shared.
    bool capture();

    // --- read by tests ------------------------------------------------------
    engine::Node* getCard() const { return mCard; }
    engine::Sprite* getCaptureCard() const { return mCaptureCard; }
    engine::Label* getCaptureIdLabel() const { return mCaptureId; }
    PlayerCostume* getVisibleCostume() const { return mVisibleCostume.get(); }
    PlayerCostume* getCaptureCostume() const { return mCaptureCostume.get(); }

private:
    engine::Node* mRoot = nullptr;
    engine::Node* mCard = nullptr;
    engine::Sprite* mVisibleCard = nullptr;
    engine::Sprite* mCaptureCard = nullptr;
    engine::Label* mCaptureId = nullptr;
    std::unique_ptr<PlayerCostume> mVisibleCostume;
    std::unique_ptr<PlayerCostume> mCaptureCostume;
};
