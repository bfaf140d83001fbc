// The result and reward pop-up, on the common dialog frame, with the OK
// button ("ui/button_ok.png") on the panel's corner. It is built when it is
// made and plays the purchase sound (sound 9) then, so an opener can add to
// its content before opening it.
//
//  - Size form: an empty panel filling 0.95 of a content layer of the given
//    size (fractions of the window); OK is id 1 and closes. The factory
//    createRewardDialogWithDefaults fills it with a title, a picture and a
//    text (each left out when empty; the text goes beside the picture when
//    there is one).
//  - Kind form: content 0.6 x 0.6 of the window; the text of the result
//    kind (0 "redeemFail", 1 "RedeemSuc", 2 "Getchipiconsuc",
//    3 "Getchipiconfail", any other "RedeemSuc") followed by the extra text.
//    Kind 1 fits the text into the panel; the other kinds show it at the
//    font's own size, wrapped at the panel's width. OK's id is the kind: it
//    closes, and for kind 2 it then opens the customisation screen at the
//    bottom of the chain and sends the host event "点击装扮按钮".
//
// Presses arrive at the listener entry, so the built-in close id is this
// dialog's own.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class RewardDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;
    static constexpr int KIND_REDEEM_FAILED = 0;
    static constexpr int KIND_REDEEM_SUCCEEDED = 1;
    static constexpr int KIND_CHIPS_SUCCEEDED = 2;
    static constexpr int KIND_CHIPS_FAILED = 3;

    // Size form.
    explicit RewardDialog(const engine::Size& contentSize);
    // Kind form.
    RewardDialog(int kind, const std::string& extraText);

    // A size-form dialog with its title, picture and text; the caller opens it.
    static RewardDialog* createRewardDialogWithDefaults(const std::string& title, const std::string& picture,
                                                        const std::string& text, const engine::Size& contentSize);
    // The text key of a result kind.
    static const char* textKeyForKind(int kind);

    void vortButtonPressed(int id) override;

    // --- read by tests ------------------------------------------------------
    engine::Sprite* getPanel() const { return mPanel; }
    engine::Label* getTextLabel() const { return mText; }
    engine::Label* getTitleLabel() const { return mTitle; }
    engine::Sprite* getPicture() const { return mPicture; }
    VortButton* getOkButton() const { return mOk; }
    int getKind() const { return mKind; }

private:
    void buildFrame(const engine::Size& contentSize, int okId);

    int mKind = -1;  // -1 for the size form
    engine::Sprite* mPanel = nullptr;
    engine::Label* mText = nullptr;
    engine::Label* mTitle = nullptr;
    engine::Sprite* mPicture = nullptr;
    VortButton* mOk = nullptr;
};
