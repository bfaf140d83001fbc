// The network or login problem dialog, on the common dialog frame. The mode
// chooses its texts, by the first row that matches:
//
//   mode 6 with a network    "networkerrortopic" / "networkerrortext"        retry, close id 2
//   mode 7000                "realtimeconnfailedtopic" / "...text"          retry, close id 2
//   mode 4                   "errornodatatopic" / "errornodatatext"         retry, close id 2
//   mode 16                  "ombranetworkerrortopic" / "...text1"          no retry, close id 4
//   mode 17                  "ombranetworkerrortopic" / "ombrakickoff"      no retry, close id 4
//   any other (6 offline)    "logintopicwifi" / "logintextwifi"             retry, close id 2
//
// Whether there is a network is asked of the host when the dialog is built.
// The close buttons and the back key close the dialog; the close of modes
// 16 and 17 (id 4) also resets the player's local data
// (OmbraTools::PlayerDateClean without deleting the store).
//
// Retry (id 3): with a network and a signed-in games service the dialog
// just closes. Otherwise an analytics event says why ("Retry_NoNetwork" or
// "Retry_NotLogged") and the parent puts a new dialog of mode 0 in its
// place, which bounces in (to 0.4, 0.6 and 0.5 of the window height).
#pragma once

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/FONTSIZE.h"
#include "framework/VortScreenBase.h"

class LogInDialog : public VortScreenBase {
public:
    static constexpr int MODE_LOGIN_OVER_WIFI = 0;
    static constexpr int KIND_NO_NETWORK = MODE_LOGIN_OVER_WIFI;
    static constexpr int MODE_NO_DATA = 4;
    static constexpr int MODE_NETWORK_ERROR = 6;
    static constexpr int MODE_PUBLISHER_ERROR = 16;
    static constexpr int MODE_KICKED_OFF = 17;
    static constexpr int MODE_REALTIME_FAILED = 7000;

    static constexpr int BUTTON_CLOSE = 2;
    static constexpr int BUTTON_RETRY = 3;
    static constexpr int BUTTON_CLOSE_PUBLISHER = 4;

    // The texts and buttons a mode shows.
    struct Texts {
        const char* title;
        FONTSIZE::FontSizeEnum titleSize;
        const char* text;
        bool retry;
        int closeId;
    };
    static Texts textsFor(int mode, bool networkAvailable);

    explicit LogInDialog(int mode);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }

    int getMode() const { return mMode; }
    int getKind() const { return mMode; }
    bool isNetworkAvailable() const { return mNetworkAvailable; }

    // --- read by tests ------------------------------------------------------
    engine::Label* getTitleLabel() const { return mTitleLabel; }
    engine::Label* getTextLabel() const { return mTextLabel; }
    VortButton* getRetryButton() const { return mRetryButton; }
    VortButton* getCloseButton() const { return mCloseButton; }
    engine::Sprite* getPanel() const { return mPanel; }

private:
    void retry();

    int mMode;
    bool mNetworkAvailable = false;
    engine::Sprite* mPanel = nullptr;
    engine::Label* mTitleLabel = nullptr;
    engine::Label* mTextLabel = nullptr;
    VortButton* mRetryButton = nullptr;
    VortButton* mCloseButton = nullptr;
};
