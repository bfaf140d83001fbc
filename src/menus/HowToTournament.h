// The tournament help: how a tournament goes and its prize table (500, 200,
// 100 and 25 coins for places one to four). Its play button (id 1) makes
// the parent replace it with the tournament's battle-type menu, or with the
// not-connected dialog when the games service is not signed in; the close
// button (id 2) closes it.
#pragma once

#include "framework/VortScreenBase.h"

class VortPhotonImpl;

class HowToTournament : public VortScreenBase {
public:
    static constexpr int BUTTON_PLAY = 1;
    static constexpr int BUTTON_CLOSE = 2;
    static constexpr int PRIZES[4] = {500, 200, 100, 25};

    // The battle-type menu it opens works with the connection (the
    // process-wide one when null).
    explicit HowToTournament(VortPhotonImpl* connection = nullptr);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

private:
    VortPhotonImpl* mConnection;
};
