// The tournament help: how a tournament is won and its prize table (500,
// 200, 100 and 25 coins for places one to four). Its play button (id 1)
// makes the parent put the tournament's battle-type menu in its place, or
// the log-in-over-wifi dialog when the games service has no signed-in
// player; every other id, the built-in close button's included, closes it.
// Presses arrive at the listener entry.
#pragma once

#include "framework/VortScreenBase.h"

class VortPhotonImpl;

class HowToTournament : public VortScreenBase {
public:
    static constexpr int BUTTON_PLAY = 1;
    static constexpr int PRIZES[4] = {500, 200, 100, 25};

    // The battle-type menu it opens works with the connection (the
    // process-wide one when null).
    explicit HowToTournament(VortPhotonImpl* connection = nullptr);

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    VortButton* getPlayButton() const { return mPlay; }
    VortButton* getCloseButton() const { return mClose; }

private:
    VortPhotonImpl* mConnection;
    VortButton* mPlay = nullptr;
    VortButton* mClose = nullptr;
};
