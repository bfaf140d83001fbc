// The message dialog the whole game uses, on the common dialog frame: a
// panel (aspect kept in 0.8 x 0.8 of the window) with the title at its top,
// the message, an optional picture throbbing left of the message, and an OK
// text button under the panel's middle.
//
// The texts are shown as given (the opener localises them); an empty title
// shows the text of "multiplayerrortopic". Without a picture the message is
// centred on the panel.
//
// OK (id 1) and the back key close the dialog. Its buttons stay pressable
// while the framework would ignore presses (while it closes, or in the frame
// in which its own dialog began to close); OK then acts as the back key,
// which the framework still gates.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class ErrorDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;

    ErrorDialog(std::string message, std::string title = std::string(), std::string picture = std::string());

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    using VortScreenBase::vortButtonPressable;
    bool vortButtonPressable(int) override { return true; }

    const std::string& getMessage() const { return mMessage; }
    const std::string& getTitle() const { return mTitle; }
    const std::string& getPicture() const { return mPicture; }

    // --- read by tests ------------------------------------------------------
    engine::Sprite* getPanel() const { return mPanel; }
    engine::Label* getTitleLabel() const { return mTitleLabel; }
    engine::Label* getMessageLabel() const { return mMessageLabel; }
    engine::Sprite* getPictureSprite() const { return mPictureSprite; }
    VortButton* getOkButton() const { return mOkButton; }

protected:
    // Where a subclass puts the picture on the panel, and its OK button's id.
    struct Look {
        engine::Vec2 picturePosition;
        engine::Size pictureBox;
        int okId;
    };
    ErrorDialog(std::string message, std::string title, std::string picture, const Look& look);

private:
    std::string mMessage;
    std::string mTitle;
    std::string mPicture;
    Look mLook;
    engine::Sprite* mPanel = nullptr;
    engine::Label* mTitleLabel = nullptr;
    engine::Label* mMessageLabel = nullptr;
    engine::Sprite* mPictureSprite = nullptr;
    VortButton* mOkButton = nullptr;
};
