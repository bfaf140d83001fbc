/*
 * Gives the message dialog a fixed look with an OK button, and on OK replaces the topmost screen
 * with a new online account screen.
 */
#include "commonscreens/RepeatLoginErrorDialog.h"

#include <utility>

#include "engine/Log.h"
#include "framework/VortScene.h"
#include "match/Factory.h"

RepeatLoginErrorDialog::RepeatLoginErrorDialog(std::string message, std::string title, std::string picture)
    : ErrorDialog(std::move(message), std::move(title), std::move(picture),
                  Look{engine::Vec2(0.5f, 0.5f), engine::Size(0.5f, 0.5f), BUTTON_OK}) {}

RepeatLoginErrorDialog::~RepeatLoginErrorDialog() {
    // Tied to destruction, so it runs after OK and back key alike.
    if (mOnGone) mOnGone();
}

void RepeatLoginErrorDialog::vortButtonPressed_OverrideThis(int id) {
    if (id != BUTTON_OK) return;
    engine::log("ErrorDialog::vortButtonPressed_OverrideThis:  LOGINERRORDIALOG_OK!!!!!!");
    VortScene::replaceTopmostVortScreen(Factory::createOnlineAccount(), true);
}
