// The host services' answers (see arena_bridges.h): the JNI methods convert
// their arguments and call the plain C functions, which post the answer to
// the host callback queue for the main thread.
#include <jni.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "entry/arena_bridges.h"
#include "framework/AbstractTapJoyInterface.h"
#include "framework/FacebookInterface.h"
#include "framework/HTMLHelper.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/SavedGames.h"
#include "framework/VortAds.h"
#include "host/CallbackQueue.h"
#include "publisher/GameConfig.h"
#include "publisher/OmbraJniCall.h"

namespace {

// Everything the function needs has to be captured by value, because it runs after the host's call
// has returned and the host's buffers may be gone.
void post(std::function<void()> fn) { host::CallbackQueue::getInstance().post(std::move(fn)); }

// Copies the host's string and turns null into an empty one, so a caller that must tell the two
// apart has to test the pointer itself.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Copies the host's buffer, so the result can wait in the queue. Null data and a zero or negative
// length all give an empty vector.
std::vector<uint8_t> bytes(const uint8_t* data, int length) {
    if (!data || length <= 0) return {};
    return std::vector<uint8_t>(data, data + length);
}

// --- Java values ----------------------------------------------------------------------------

// The UTF-8 form of a Java string (UTF-16 characters; an unpaired surrogate
// becomes U+FFFD); empty for null.
std::string fromJava(JNIEnv* env, jstring s, bool* wasNull = nullptr) {
    // Set before any early return, so the caller can tell a null string from an empty one even
    // though both come back as empty text.
    if (wasNull) *wasNull = !s;
    if (!env || !s) return std::string();
    const jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    // The JVM returns null when it cannot provide the characters; there is then nothing to
    // release.
    if (!chars) return std::string();
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = chars[i];
        // A high surrogate counts only with a low one right after it, and the test of i + 1 keeps
        // the look-ahead inside the string. The pair D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            // The low half is already part of cp; without this step it would be read again as an
            // unpaired surrogate.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = engine::utf8::kReplacement;
        }
        engine::utf8::append(out, cp);
    }
    // Each successful GetStringChars needs this release. The text has been copied into out by now,
    // so nothing points into the Java string any more.
    env->ReleaseStringChars(s, chars);
    return out;
}

// Builds UTF-16 for NewString instead of handing the bytes to NewStringUTF, which expects the
// JVM's modified UTF-8 and encodes characters above U+FFFF differently.
jstring toJava(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    for (char32_t cp : engine::utf8::decode(utf8)) {
        if (cp >= 0x10000) {
            // Splits a character above U+FFFF into two units, the reverse of fromJava: 0x1F600
            // becomes 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

// At most `length` bytes of the array, never more than it holds.
std::vector<uint8_t> fromJava(JNIEnv* env, jbyteArray array, jint length) {
    if (!env || !array || length <= 0) return {};
    // The announced length is only an upper limit: 100 announced with 80 in the array reads 80,
    // and 50 announced with 80 in the array reads 50.
    const jsize n = std::min<jsize>(env->GetArrayLength(array), length);
    if (n < length) engine::log("entry: picture of %d bytes announced, %d given", length, n);
    std::vector<uint8_t> out(static_cast<size_t>(n));
    // The region call copies into out, so no array elements are pinned and there is nothing to
    // release.
    if (n > 0) env->GetByteArrayRegion(array, 0, n, reinterpret_cast<jbyte*>(out.data()));
    // A pending Java exception restricts which JNI calls may follow and would be thrown in Java on
    // return, so it is cleared here and the picture is treated as absent.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return out;
}

// Shared by the C function and the JNI method. The url is a pointer so that null, meaning no url,
// stays distinct from an empty one; the flag haveUrl carries that difference through the queue,
// since the captured string cannot.
void adsDataAcquired(int id, const std::string* url, std::vector<uint8_t> picture) {
    const bool haveUrl = url != nullptr;
    std::string address = haveUrl ? *url : std::string();
    post([id, haveUrl, address = std::move(address), picture = std::move(picture)] {
        // Both pointers lead into the captured values, so they are valid only while this call
        // runs. An empty picture is handed on as null with size 0.
        VortAds::serverResponseReceived(id, haveUrl ? &address : nullptr, picture.empty() ? nullptr : picture.data(),
                                        static_cast<int>(picture.size()));
    });
}

// Takes the same arguments as adsDataAcquired, but decodes the picture itself, inside the posted
// function, and hands on an image instead of bytes.
void ads2DataAcquired(int id, const std::string* url, std::vector<uint8_t> picture) {
    const bool haveUrl = url != nullptr;
    std::string address = haveUrl ? *url : std::string();
    post([id, haveUrl, address = std::move(address), picture = std::move(picture)] {
        engine::log("adDataReceived");
        // A missing url, a missing picture or a negative id drops the answer after the log line.
        // An empty url that is not null still passes.
        if (!haveUrl || picture.empty() || id < 0) return;
        engine::Image image;
        if (!image.initWithData(picture.data(), picture.size())) {
            engine::log("VortAds2: picture of ad %d could not be decoded", id);
            return;
        }
        // The image lives on this function's stack, so the pointer is good only until the call
        // returns.
        VortAds2Interface::getVortAds2Interface()->adReceivedSuccessfully(id, address, &image);
    });
}

}  // namespace

extern "C" {

// --- plain C functions ------------------------------------------------------------------------

void arena_htmlPageReceived(const char* content, int id) {
    // The page is copied while the capture is built, before this function returns, so the caller
    // may free its buffer straight away.
    post([page = text(content), id] { HTMLHelper::getInstance()->dataReceived(page, id); });
}

void arena_failedToGetHtmlPage(int id) {
    post([id] {
        // A failure does not create the helper just to report to it. The test is made when the
        // queue runs the function, so a helper created after the posting is still told.
        if (HTMLHelper::hasInstance()) HTMLHelper::getInstance()->failedToReceiveData(id);
    });
}

void arena_inputChanged(int ok, const char* content) {
    post([ok, entered = text(content)] { InputHelper::getInstance()->dataReceivedImpl(ok != 0, entered); });
}

// Answers directly on the calling thread instead of through the queue, because the caller needs
// the result. The return value is the full length in bytes, even when the copy was cut: a result
// of size or more means it did not fit, and a null out just measures.
int arena_getString(const char* key, char* out, int size) {
    const std::string value = Localization::getC(text(key));
    if (out && size > 0) {
        // One byte is kept for the terminator: with size 8, a value of 10 bytes is cut to at most
        // 7, and the function still returns 10.
        const std::string cut = engine::utf8::truncateBytes(value, static_cast<size_t>(size - 1));
        std::memcpy(out, cut.data(), cut.size());
        out[cut.size()] = '\0';
    }
    return static_cast<int>(value.size());
}

void arena_facebookActionComplete(int action, int userData) {
    post([action, userData] { FacebookInterface::getFacebookInterface()->fbActionCompleted(action, userData); });
}

void arena_savedGameStatusChanged(int status) {
    // Only the latest status is kept; a second answer overwrites the first, whether or not it has
    // been read.
    post([status] { SavedGames::lastStatusCode = status; });
}

void arena_savedGameTimeChanged(int status) {
    post([status] { SavedGames::lastStatusCodeOfTime = status; });
}

void arena_tapjoyPointsReceived(const char* currency, int amount) {
    // Remembered separately because text() turns a null currency into an empty name, and the
    // assertion in the posted function is meant for null only.
    const bool missing = currency == nullptr;
    post([missing, name = text(currency), amount] {
        if (missing) ENGINE_ASSERT(false, "Error: productName null in TapJoy purchaseComplete");
        AbstractTapJoyInterface::currentPointsOnServer(name, amount);
    });
}

void arena_vortAdsDataAcquired(int id, const char* url, const uint8_t* picture, int length) {
    const std::string address = text(url);
    // The pointer to the local string is enough, because adsDataAcquired copies the address before
    // it returns. The test is on url, not on address, so an empty url is still passed as present.
    adsDataAcquired(id, url ? &address : nullptr, bytes(picture, length));
}

void arena_vortAdsDoNotShow(void) {
    // Uses the same receiver as a real ad, with id 0 and neither url nor picture.
    post([] { VortAds::serverResponseReceived(0, nullptr, nullptr, 0); });
}

void arena_vortAds2DataAcquired(int id, const char* url, const uint8_t* picture, int length) {
    const std::string address = text(url);
    ads2DataAcquired(id, url ? &address : nullptr, bytes(picture, length));
}

void arena_vortAds2ShowAdWithId(int id) {
    post([id] { VortAds2Interface::getVortAds2Interface()->showAdWithId(id, false); });
}

void arena_vortAds2ClearVisible(void) {
    post([] { VortAds2Interface::getVortAds2Interface()->clearCurrentlyVisibleAdList(); });
}

// Asked directly, not through the queue. An ad whose data is still queued has not reached
// adReceivedSuccessfully yet, so it does not count through that answer.
int arena_vortAds2IsAdWithIdAlreadyDownloaded(int id) {
    return VortAds2Interface::getVortAds2Interface()->doWeAlreadyHaveThisAd(id) ? 1 : 0;
}

void arena_ombraCommandToC(const char* command, const char* argument) {
    // Command and argument are copied together into one queued function, so they stay paired when
    // several commands arrive in a row. Null for either becomes an empty string.
    post([name = text(command), value = text(argument)] { OmbraJniCall::GetInstance()->invokeCommandToC(name, value); });
}

// --- JNI: the publisher SDK's commands -----------------------------------------------------------

JNIEXPORT void JNICALL Java_com_ombra_qvn_sdk_OmbraNativeCode_invokeCommandToC(JNIEnv* env, jclass, jstring command,
                                                                             jstring argument) {
    // The converted strings only have to live until this method returns, since
    // arena_ombraCommandToC makes its own copies. A null Java string arrives there as an empty
    // one.
    const std::string name = fromJava(env, command);
    const std::string value = fromJava(env, argument);
    arena_ombraCommandToC(name.c_str(), value.c_str());
}

void arena_platformMessage(int type, const char* text) {
    // The parameter text hides the helper function of the same name here, so the null test and the
    // copy are written out.
    post([type, value = text ? std::string(text) : std::string()] {
        PlatformMessage::GetInstance()->receiveMessage(type, value);
    });
}

// The exported name spells the Java package, class and method, and the JVM uses it to find the
// function. Renaming either side alone makes the Java call fail when it is made.
JNIEXPORT void JNICALL Java_com_tiskel_androidSdk_core_TiskelAndroid_nativeMessage(JNIEnv* env, jclass, jint type,
                                                                                    jstring text) {
    const std::string value = fromJava(env, text);
    arena_platformMessage(type, value.c_str());
}

// --- JNI: the host's common class ---------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_quillmoor_common_Common_htmlPageReceived(JNIEnv* env, jclass, jstring page, jint id) {
    const std::string content = fromJava(env, page);
    arena_htmlPageReceived(content.c_str(), id);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_Common_failedToGetHtmlPage(JNIEnv*, jclass, jint id) {
    arena_failedToGetHtmlPage(id);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_Common_inputChanged(JNIEnv* env, jclass, jboolean ok,
                                                                    jstring entered) {
    const std::string content = fromJava(env, entered);
    // The Java boolean is reduced to 1 or 0, which the C function turns back into a bool for the
    // input helper.
    arena_inputChanged(ok == JNI_TRUE ? 1 : 0, content.c_str());
}

JNIEXPORT jstring JNICALL Java_com_quillmoor_common_Common_getString(JNIEnv* env, jclass, jstring key) {
    // Without an environment no Java string can be created, so null is the only possible answer.
    if (!env) return nullptr;
    // Runs on the calling Java thread and returns the text at once. The conversion goes both ways
    // here: the key to UTF-8 for the lookup, the value back to UTF-16.
    return toJava(env, Localization::getC(fromJava(env, key)));
}

// --- JNI: social network, cloud save, offer wall ------------------------------------------------

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortFacebook_actionComplete(JNIEnv*, jclass, jint action) {
    // This callback carries no user data, so the receiver gets 0, the same as when the other
    // variant passes 0 explicitly.
    arena_facebookActionComplete(action, 0);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortFacebook_actionCompleteWithUserdataNATIVE(JNIEnv*, jclass,
                                                                                            jint action,
                                                                                            jint userData) {
    arena_facebookActionComplete(action, userData);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_savegame_CloudSaveGame_savedGameStatusChangeNATIVE(JNIEnv*, jclass,
                                                                                                  jint status) {
    arena_savedGameStatusChanged(status);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_savegame_CloudSaveGame_savedGameTimeChangedNATIVE(JNIEnv*, jclass,
                                                                                                 jint status) {
    arena_savedGameTimeChanged(status);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortTapJoy_getCurrentPointsReceived(JNIEnv* env, jclass,
                                                                                   jstring currency, jint amount) {
    bool wasNull = false;
    const std::string name = fromJava(env, currency, &wasNull);
    // Null is restored from wasNull, because name.c_str() would turn a missing currency into an
    // empty one and get past the assertion in arena_tapjoyPointsReceived.
    arena_tapjoyPointsReceived(wasNull ? nullptr : name.c_str(), amount);
}

// These three answers are dropped, but the functions must exist: a Java native method without an
// implementation throws UnsatisfiedLinkError when it is called.
JNIEXPORT void JNICALL Java_com_quillmoor_common_VortTapJoy_getCurrentPointsFailed(JNIEnv*, jclass, jstring) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_VortTapJoy_spendPointsSucceeded(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_VortTapJoy_spendPointsFailed(JNIEnv*, jclass, jstring) {}

// --- JNI: promotional ads -------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortAdsOriginal_adDataAcquired(JNIEnv* env, jclass, jint id,
                                                                              jstring url, jbyteArray picture,
                                                                              jint length) {
    bool wasNull = false;
    const std::string address = fromJava(env, url, &wasNull);
    // Goes straight to the shared helper instead of the C function: fromJava has already built a
    // vector, which can be moved into the queue without a second copy.
    adsDataAcquired(id, wasNull ? nullptr : &address, fromJava(env, picture, length));
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortAdsOriginal_doNotShowAds(JNIEnv*, jclass) {
    arena_vortAdsDoNotShow();
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortAds2_adDataAcquired(JNIEnv* env, jclass, jint id, jstring url,
                                                                       jbyteArray picture, jint length) {
    bool wasNull = false;
    const std::string address = fromJava(env, url, &wasNull);
    // The picture has to be read here, during the call, because the array reference is only valid
    // until the method returns. Decoding waits for the queue.
    ads2DataAcquired(id, wasNull ? nullptr : &address, fromJava(env, picture, length));
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortAds2_showAdWithId(JNIEnv*, jclass, jint id) {
    arena_vortAds2ShowAdWithId(id);
}

JNIEXPORT void JNICALL Java_com_quillmoor_common_VortAds2_clearCurrentlyVisibleAdList(JNIEnv*, jclass) {
    arena_vortAds2ClearVisible();
}

JNIEXPORT jboolean JNICALL Java_com_quillmoor_common_VortAds2_isAdWithIdAlreadyDownloaded(JNIEnv*, jclass, jint id) {
    return arena_vortAds2IsAdWithIdAlreadyDownloaded(id) ? JNI_TRUE : JNI_FALSE;
}

// --- JNI: callbacks of services this edition does not use ------------------------------------------

JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_adReceivedSuccessfully(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_adFailedToReceive(JNIEnv*, jclass, jstring) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_rewardedAdWatchedSuccessfully(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_rewardedAdWatchedSuccessfullyWithAmount(JNIEnv*, jclass,
                                                                                               jint) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_onRewardedAdFailedToShow(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_onAdDisplayedNATIVE(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_AdModule_onAdClosedNATIVE(JNIEnv*, jclass) {}

// The empty functions from here on let the Java side make its calls without a link error; the
// arguments are not read and nothing is queued.
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_startMultiplayerGameNATIVE(JNIEnv*,
                                                                                                         jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_stopWaitingNATIVE(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_showWaitingRoomNATIVE(JNIEnv*,
                                                                                                    jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_onPeerConnectedNATIVE(JNIEnv*,
                                                                                                    jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_onPeerDisconnectedNATIVE(JNIEnv*,
                                                                                                       jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_onPeerDeclinedNATIVE(JNIEnv*, jclass,
                                                                                                   jstring) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_onRoomConnectedOkNATIVE(JNIEnv*,
                                                                                                      jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_friendsInvitedWaitingForJoin(JNIEnv*,
                                                                                                           jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_invitationsLoaded(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_quillmoor_common_multiplayer_MultiplayerHandler_messageReceivedNATIVE(JNIEnv*, jclass,
                                                                                                    jbyteArray,
                                                                                                    jint) {}

}  // extern "C"
