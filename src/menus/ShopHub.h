// The shop hub of the main menu (ShopIAPDialog) and the merchandise page
// (ShopDialog).
//
// The hub shows the player's gold bars and coins (refreshed every frame)
// and leads to the gem shop (id 3, at the bottom of the chain), the
// gold-bar screen (id 5) and the coin screen (id 6), each of these two as
// its child; id 1 and the back key close it.
//
// The merchandise page advertises the game's merchandise: id 3 opens the
// merchandise web shop (a setting) and closes the page; id 1 and the back
// key close it.
#pragma once

#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class VortButton;

class ShopIAPDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_GEMS = 3;
    static constexpr int BUTTON_GOLD_BARS = 5;
    static constexpr int BUTTON_COINS = 6;

    ShopIAPDialog();

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;

    void updateCoinAndGoldLabels();

    engine::Label* getGoldLabel() const { return mGoldLabel; }
    engine::Label* getCoinLabel() const { return mCoinLabel; }
    VortButton* getButton(int id) const;

private:
    engine::Node* mGoldCounter = nullptr;
    engine::Node* mCoinCounter = nullptr;
    engine::Label* mGoldLabel = nullptr;
    engine::Label* mCoinLabel = nullptr;
    VortButton* mButtons[3] = {nullptr, nullptr, nullptr};
};

class ShopDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_SHOP = 3;
    static constexpr const char* SETTING_MERCHANDISE_SHOP = "studio.merchandiseShop";

    ShopDialog();

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;
};
