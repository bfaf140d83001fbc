// The user agreement: three long texts in one scrolling list on a window
// over the screen. Any button and the back key close it.
#pragma once

#include "engine/Types.h"
#include "framework/VortScreenBase.h"

class VortButton;
class VortSliderVertical;

class AgreementDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 99;
    static constexpr float CONTAINER_HEIGHT = 10800.f;
    static constexpr float TEXT_SIZE = 23.f;
    static constexpr const char* FONT = "Arial";

    AgreementDialog();

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int) override { closeScreen(); }
    virtual void closeScreen_OverrideThis() {}

    const engine::Size& getWindowSize() const { return mWindowSize; }
    VortSliderVertical* getList() const { return mList; }

private:
    engine::Size mWindowSize;
    VortSliderVertical* mList = nullptr;
};
