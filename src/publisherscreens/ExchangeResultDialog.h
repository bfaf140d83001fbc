// The result pop-up of a redeem code or a chip exchange: the result kind's
// text (0 "redeemFail", 1 "RedeemSuc", 2 "Getchipiconsuc", 3
// "Getchipiconfail", any other "RedeemSuc") followed by the extra text, on
// a panel with an OK button that closes it; the purchase sound plays when it
// opens. After a chip exchange (kind 2) OK opens the wardrobe, which puts
// the event's set on.
#pragma once

#include <string>

#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class ExchangeResultDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;

    ExchangeResultDialog(int kind, const std::string& extraText);
    static const char* textKeyForKind(int kind);

    void vortButtonPressed(int id) override;

    int getKind() const { return mKind; }
    engine::Label* getTextLabel() const { return mText; }

private:
    int mKind;
    engine::Label* mText = nullptr;
};
