// The offer of one theme pack: its poster with the pack's name (in
// capitals) and description, and a close button (id 1) on the poster's
// lower right corner.
//
// Two packs are sold here for the game's own currencies: the snowman pack
// (4) for 5000 coins (id 2) and the campaign pack (6) for 2000 gold bars
// (id 3), the latter only once 10 campaign levels are completed (before
// that its button carries a rocking lock and answers with the locked
// message). An owned pack shows "alreadyowned" instead of a buy button.
//
// A buy button closes the dialog first; then, without enough currency, the
// coin or gold-bar screen opens, else the price is taken (and reported as a
// spend), the pack unlocked and a pop-up with the pack's received text
// opens. Closing the sports (7) or orc (5) pack's offer sends a host event.
// The dialog also closes when one of its dialogs closes and the pack has
// meanwhile become owned.
//
// With `reapply`, a pack that is owned already has its unlocks applied once
// more when the offer opens (the customisation screen's whole-set offer
// asks for this).
#pragma once

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"
#include "wardrobe/GameTheme.h"

class SeasonalStoreDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_BUY_WITH_COINS = 2;
    static constexpr int BUTTON_BUY_WITH_GOLD_BARS = 3;
    static constexpr int SNOWMAN_PACK_PRICE = 5000;      // coins
    static constexpr int CAMPAIGN_PACK_PRICE = 2000;     // gold bars
    static constexpr int CAMPAIGN_PACK_LEVELS = 10;      // completed levels needed

    // The look of an offered pack.
    struct PackLook {
        int pack;
        const char* poster;
        const char* nameKey;
        const char* descriptionKey;
    };
    // Null for a pack without an offer.
    static const PackLook* lookOf(int pack);

    SeasonalStoreDialog(GameTheme::Theme theme, bool reapply);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;

    // Puts the rocking lock on a button.
    void lockButton(VortButton* button);
    // The campaign pack's locked message.
    void showLockedScreen();

    GameTheme::Theme getTheme() const { return mTheme; }
    bool isReapply() const { return mReapply; }
    bool isLocked() const { return mLocked; }

    // --- read by tests ------------------------------------------------------
    engine::Sprite* getPoster() const { return mPoster; }
    VortButton* getBuyButton() const { return mBuyButton; }
    VortButton* getCloseButton() const { return mCloseButton; }
    engine::Label* getTitleLabel() const { return mTitle; }
    engine::Label* getOwnedLabel() const { return mOwned; }

private:
    void buy(int id);
    // Opens the screen where the closed dialog was.
    void openInMyPlace(VortScreenBase* screen);

    GameTheme::Theme mTheme;
    bool mReapply;
    bool mLocked = false;
    engine::Sprite* mPoster = nullptr;
    VortButton* mBuyButton = nullptr;
    VortButton* mCloseButton = nullptr;
    engine::Label* mTitle = nullptr;
    engine::Label* mOwned = nullptr;
};
