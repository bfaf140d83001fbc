/*
 * Writes a message to the log, then hands it to a Java method taking two strings, text first.
 */
#include "commonscreens/HostMessageBox.h"

#include "engine/Log.h"
#include "framework/BaseClassAndroid.h"

void showHostMessageBox(const std::string& text, const std::string& title) {
    engine::log("Message box: %s: %s", title.c_str(), text.c_str());
    BaseClassAndroid::callCommonVoid("showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V", {text, title});
}
