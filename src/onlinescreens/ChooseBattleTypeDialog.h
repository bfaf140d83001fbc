// The battle-type menu of a quick battle or a tournament: classic, two-a-side
// team and the battle hall. Classic and team make the parent replace the
// menu with the search for that battle type; the battle hall opens the room
// browser (with a network). New players find team and battle hall locked
// (0 or 1 online rounds played) and classic throbbing; up to rank 3 the
// battle hall is disabled with the language's badge; from rank 4 a guide
// arrow points at it until it has been opened once.
#pragma once

#include "engine/Types.h"
#include "framework/VortScreenBase.h"

namespace engine {
class Sprite;
}
class VortButton;
class VortPhotonImpl;

class ChooseBattleTypeDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_CLASSIC = 100000;
    static constexpr int BUTTON_TEAM = 100001;
    static constexpr int BUTTON_BATTLE_HALL = 100002;

    // multiplayType 0 quick battle, 1 tournament.
    explicit ChooseBattleTypeDialog(int multiplayType, VortPhotonImpl* connection = nullptr);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    // Disables the button, tints it grey and puts the lock (with its shadow)
    // on its look.
    static void addLockToButton(VortButton* button, const engine::Size& lockSize);

    int getMultiplayType() const { return mMultiplayType; }
    VortButton* getButton(int id) const;
    engine::Sprite* getGuideArrow() const { return mGuideArrow; }
    // The badge on a battle-hall button that is not open yet, or null.
    engine::Sprite* getBattleHallBadge() const { return mBadge; }

private:
    int mMultiplayType;
    VortPhotonImpl* mConnection;
    VortButton* mButtons[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* mGuideArrow = nullptr;
    engine::Sprite* mBadge = nullptr;
};
