// The message dialog the whole game uses: a panel over a dimmed screen with
// a title, the message, an optional picture throbbing beside it, and an OK
// button. OK, the back key and a touch outside the panel close it.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}

class ErrorDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;

    // `message` and `title` are shown as given (localised by the caller); an
    // empty title shows the text of "multiplayerrortopic". `picture` may be
    // empty.
    ErrorDialog(const std::string& message, const std::string& title = std::string(),
                const std::string& picture = std::string());

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    const std::string& getMessage() const { return mMessage; }
    const std::string& getTitle() const { return mTitle; }

private:
    std::string mMessage;
    std::string mTitle;
    std::string mPicture;
};
