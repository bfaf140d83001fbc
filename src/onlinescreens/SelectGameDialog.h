// The multiplayer mode menu: quick battle, tournament, battle hall and
// training, a region button with the current region's name, and a close
// button. Building it applies the stored region choice or starts the region
// measurement. Quick battle and tournament open the battle-type menu, the
// battle hall the room browser (each only with a network; without one the
// not-connected dialog), training the how-to-play tips that start a
// training match, and the region button the region chooser (not in the
// China edition). When any screen it opened closes, the region button shows
// the current region again.
#pragma once

#include <string>
#include <vector>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}
class VortButton;
class VortPhotonImpl;

class SelectGameDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_QUICK_BATTLE = 1;
    static constexpr int BUTTON_TOURNAMENT = 2;
    static constexpr int BUTTON_BATTLE_HALL = 3;
    static constexpr int BUTTON_TRAINING = 4;
    static constexpr int BUTTON_HOW_TO_TOURNAMENT = 5;
    static constexpr int BUTTON_CLOSE = 8;
    static constexpr int BUTTON_HOT_SEAT = 9;
    static constexpr int BUTTON_REGION = 20001;
    static constexpr int BUTTON_OWN_SERVER = 50551;

    // The screens it opens work with the connection (the process-wide one
    // when null).
    explicit SelectGameDialog(VortPhotonImpl* connection = nullptr);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;

    // 1 quick battle, 2 tournament, 3 battle hall; other values do nothing.
    virtual void startGame(int mode);

    const std::vector<VortButton*>& getModeButtons() const { return mModeButtons; }
    VortButton* getRegionButton() const { return mRegionButton; }
    std::string getRegionText() const;

private:
    void addRegionText();

    VortPhotonImpl* mConnection;
    engine::Node* mHolder = nullptr;
    std::vector<VortButton*> mModeButtons;
    VortButton* mRegionButton = nullptr;
    engine::Label* mRegionLabel = nullptr;
};
