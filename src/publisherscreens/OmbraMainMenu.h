// The edition's main menu, in its least form: the player's name (a press on
// it opens the player-info screen), rank, coins and gold bars, and the
// entries to what the game has: the online mode menu, an offline training
// match, the campaign's next level and the wardrobe, each opened through the
// factory. At its first build of the run a guest account is offered the
// in-game account dialog.
#pragma once

#include <memory>
#include <string>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}
class PlayerCostume;
class VortButton;

class OmbraMainMenu : public VortScreenBase {
public:
    static constexpr int BUTTON_CLASSIC = 98;
    static constexpr int BUTTON_CAMPAIGN = 102;
    static constexpr int BUTTON_WARDROBE = 107;
    static constexpr int BUTTON_NAME = 110;
    static constexpr int BUTTON_TRAINING = 113;
    static constexpr const char* MUSIC = "music/SapperpalsTheme2.ogg";

    // The one way to make the menu: the flag is kept for the analytics of
    // menus built for a moment; the theme music starts unless it plays.
    static OmbraMainMenu* createMainMenu(bool flag);
    // True until the first build of the process.
    static bool m_fristStart;
    static bool sTempCreate;
    // Test support: the process starts again (first build to come).
    static void resetForTests();

    OmbraMainMenu();
    ~OmbraMainMenu() override;
    // A dropped match's menu, showing why.
    explicit OmbraMainMenu(const std::string& message);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override {}
    void childScreenClosed_OverrideThis(VortScreenBase*) override {}
    // The name, coins and gold bars again.
    void resetinfo();

    VortButton* getButton(int id) const;
    const std::string& getMessage() const { return mMessage; }
    engine::Label* getNameLabel() const { return mName; }
    engine::Label* getCoinsLabel() const { return mCoins; }
    engine::Label* getGoldBarsLabel() const { return mGoldBars; }

private:
    std::string mMessage;
    engine::Node* mMenu = nullptr;
    engine::Label* mName = nullptr;
    engine::Label* mCoins = nullptr;
    engine::Label* mGoldBars = nullptr;
    VortButton* mButtons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<PlayerCostume> mCostume;
};
