#include "framework/InputHelper.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/SceneHelperNode.h"
#include "framework/BaseClassAndroid.h"

namespace {
InputHelper* gInputHelper = nullptr;
}

InputHelper* InputHelper::getInstance() {
    // The reference of `new` is the singleton's own.
    if (!gInputHelper) gInputHelper = new InputHelper();
    scenehelper::attach(gInputHelper);
    return gInputHelper;
}

void InputHelper::destroyInstanceForTests() {
    scenehelper::destroy(gInputHelper);
    gInputHelper = nullptr;
}

void InputHelper::askForInput(const std::string& title, const std::string& initialText, bool flag, int maxLength,
                              Callback callback) {
    mCallback = std::move(callback);
    mTitle = title;
    mInitialText = initialText;
    mMaxLength = maxLength;
    mSuccess = false;
    mContent.clear();
    mWaiting = true;
    mReady = false;
    const bool asked = BaseClassAndroid::callCommonVoid("askForUserInput", "(Ljava/lang/String;Ljava/lang/String;IZ)V",
                                                        {title, initialText, static_cast<int32_t>(maxLength), flag});
    if (!asked) {
        engine::log("InputHelper: the host has no text input; the request fails");
        dataReceivedImpl(false, std::string());
    }
}

void InputHelper::dataReceivedImpl(bool ok, const std::string& text) {
    // The host's text is outside input: keep it well-formed and within the
    // length that was asked for.
    std::string clean = engine::utf8::sanitize(text);
    if (mMaxLength > 0) clean = engine::utf8::truncateChars(clean, static_cast<size_t>(mMaxLength));
    mSuccess = ok;
    mContent = ok ? clean : std::string();
    mReady = true;
}

void InputHelper::update(float) {
    if (!mWaiting || !mReady) return;
    mWaiting = false;
    // Ready stays set until the next request: a second answer is not delivered.
    if (mCallback) {
        Callback callback = mCallback;
        callback(mSuccess);
    }
}
