// The sharing competition (ShareContestDialog) and its rules
// (ExplainShareDialog).
//
// The competition draws the player's costume figure into a picture with a
// caption of the player's own and shares it to the social network.
// Buttons: 1 close, 2 share now, 3 the rules, 4 edit the caption (host text
// input, at most 64 characters). After one successful share in the run the
// dialog thanks the player instead of offering the share again; a failed
// share says so and the button stays for another try.
//
// The rules: 0 got it (closes), 1 the competition's disclaimer page on the
// studio's web host. A short touch outside closes it.
#pragma once

#include <memory>
#include <string>

#include "engine/Label.h"
#include "framework/FacebookInterface.h"
#include "framework/VortScreenBase.h"

class PlayerCostume;
class VortButton;

class ShareContestDialog : public VortScreenBase, public FacebookActionListener {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_SHARE = 2;
    static constexpr int BUTTON_RULES = 3;
    static constexpr int BUTTON_CAPTION = 4;
    static constexpr int ACTION_SHARE_IMAGE = 9;
    static constexpr int CAPTION_MAX_LENGTH = 64;
    static constexpr const char* SHARE_PREFIX = "spx_share_";

    static bool inputSucceeded;
    static bool mSharedAfterLastRestart;
    static void inputReceived(bool ok) { inputSucceeded = ok; }
    // The caption as its label shows it: longer than 19 characters, its
    // first 17 and "...".
    static std::string captionForLabel(const std::string& caption);
    // Test support: the run's flags and the shared costume figure dropped.
    static void resetForTests();

    ShareContestDialog();
    ~ShareContestDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;
    void facebookActionCompleted(FbAction action, int result) override;

    engine::Node* createShareImageFromCharacter();
    void shareEventCompleted(bool success);
    void refreshShareLabel();

    // --- read by tests ------------------------------------------------------
    VortButton* getShareButton() const { return mShareButton; }
    engine::Label* getCaptionLabel() const { return mCaptionLabel; }
    engine::Label* getThankYouLabel() const { return mThankYou; }
    const std::string& getCaption() const { return mCaption; }

private:
    void share();
    void showThankYou();

    bool mShareCompleted = false;
    bool mShareSucceeded = false;
    engine::Node* mSharePicture = nullptr;
    VortButton* mShareButton = nullptr;
    engine::Node* mBusy = nullptr;
    VortButton* mPenButton = nullptr;
    engine::Label* mCaptionLabel = nullptr;
    std::string mCaption;
    engine::Label* mThankYou = nullptr;
};

class ExplainShareDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_GOT_IT = 0;
    static constexpr int BUTTON_DISCLAIMER = 1;

    ExplainShareDialog();

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
};
