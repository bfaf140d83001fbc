// The redeem-code dialog: the code is typed through the host's input and
// shown in the code box; the exchange button sends it to the redeem service
// and a verified reply grants gold bars, coins and gems and shows the result
// pop-up above the dialog.
//
// An empty code or the box's placeholder is not sent (a toast asks for a
// code), and while one exchange is on its way the button is off, so one
// press sends one request.
#pragma once

#include <string>

#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class RedeemDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_EXCHANGE = 98;
    static constexpr int BUTTON_CLOSE = 99;
    static constexpr int BUTTON_INPUT = 100;

    static bool m_RedeeminputSucceeded;
    static void RedeeminputReceived(bool succeeded) { m_RedeeminputSucceeded = succeeded; }

    RedeemDialog();
    ~RedeemDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;
    virtual void closeScreen_OverrideThis() {}

    void onHttpRequestCompleted(const engine::HttpResponse& reply);

    // --- read by tests ------------------------------------------------------
    const std::string& getCode() const { return mCode; }
    engine::Label* getCodeLabel() const { return mCodeLabel; }
    bool isExchanging() const { return mExchanging; }
    VortButton* getExchangeButton() const { return mExchange; }

private:
    void exchange();
    void setCode(const std::string& code);

    std::string mCode;
    engine::Label* mCodeLabel = nullptr;
    VortButton* mExchange = nullptr;
    bool mExchanging = false;
};
