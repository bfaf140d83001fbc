// The account is in use on another device: the message dialog's look (the
// picture in the middle of the panel, 0.5 x 0.5 of it) whose OK (id 2)
// leaves the whole chain of screens for a new account screen, so that the
// login starts again. The back key only closes the dialog.
//
// The opener may hand a function that runs when the dialog is gone (the
// publisher services then allow the next one).
#pragma once

#include <functional>
#include <string>

#include "commonscreens/ErrorDialog.h"

class RepeatLoginErrorDialog : public ErrorDialog {
public:
    static constexpr int BUTTON_OK = 2;

    RepeatLoginErrorDialog(std::string message, std::string title = std::string(),
                           std::string picture = std::string());
    ~RepeatLoginErrorDialog() override;

    void vortButtonPressed_OverrideThis(int id) override;

    void setOnGone(std::function<void()> onGone) { mOnGone = std::move(onGone); }

private:
    std::function<void()> mOnGone;
};
