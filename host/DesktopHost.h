// The host of the desktop program: it answers what a desktop can offer and
// says "absent" for everything else.
//
// All answers live in one table keyed by (class path, method name), filled in
// the constructor; a class exists when the table answers at least one of its
// methods. The desktop answers:
//  - text input ("askForUserInput" on the common class), only while the
//    desktop program has text input to offer (its window's keyboard, see
//    setTextInputEnabled): the request is kept until the program takes it
//    (takeTextRequest) and answers through the text-input entry point;
//  - sharing a picture ("shareImageWithTopic", "shareImage"): the picture
//    is written as PNG into the share folder (by default "shared/" in the
//    writable folder) as share-1.png, share-2.png, ...; the share text and
//    topic are logged by their length only;
//  - network state ("isNetworkAvailable" of the games service): whether the
//    machine has a network interface up other than loopback, or the
//    services the game talks to run on this machine (setServicesLocal);
//  - the platform's properties ("setProperty", "getProperty" on the common
//    class): kept in memory for the run; a property never set is empty;
//  - the device id ("getDeviceId"): the MD5 of the machine id
//    (/etc/machine-id), so the machine's own id never leaves it; absent
//    without one.
//  - the publisher SDK ("invokeCommandFromC" of com/ombra/qvn/sdk/
//    OmbraNativeCode) as a local account, once a command sink is set: a login
//    succeeds as a guest (login type 4) with a 12-digit id made from the
//    machine's hashed id ("1..."), named "Player"; with an account name set (setAccountName, or
//    ARENA_DESKTOP_ACCOUNT) as that formal account instead (the login type
//    asked for, the channel's own login for a guest's button), its id made
//    from the name ("3..."); a bind succeeds with the formal account of the
//    name, or a bound id made from the hashed id ("2..."); ids are digits
//    only, as a friend's id typed on a number pad must be; a rewarded video is ready and
//    finishes after a short wait of game time (the video setting: 2 s by
//    default, ARENA_DESKTOP_VIDEO_SECONDS or setVideoSeconds; 0 at once; a
//    negative value means no video is ever ready), a QR scan reads the code
//    set for it (setScanText, or ARENA_DESKTOP_SCAN; no answer without one),
//    no word is sensitive, WeChat is not installed, the
//    exit is the game's own; the answers that the SDK gives later
//    ("CallbackLoginUser", "MediaIncentived") and the identity it reports at
//    start ("getChannelId" qx007, "getVersionId", "GetDeviceInfo") go to the
//    sink through the callback queue.
//  - the cloud save (com/quillmoor/common/savegame/CloudSaveJNI) as a file
//    in the profile folder (by default "cloud-save/" in the writable
//    folder): a save writes the whole key-value store there, with the time
//    of the save beside it; a load puts the saved values back in place of
//    the store's (a file that is no saved store is refused, the store left
//    as it was) and then reports status 0 through the cloud status sink.
// Everything else (links, e-mail, properties, page loads, the other
// services) is absent.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/AnswerTable.h"
#include "host/Host.h"

namespace host {

class DesktopHost : public HostInterface {
public:
    struct TextRequest {
        std::string title;
        std::string initialText;
        int maxLength = 0;
        bool flag = false;
    };

    DesktopHost();
    bool hasClass(const std::string& classPath) override { return mAnswers.hasClass(classPath); }
    bool hasMethod(const std::string& classPath, const std::string& methodName) override {
        return mAnswers.find(classPath, methodName) != nullptr;
    }

    // Text input is answered only while enabled.
    void setTextInputEnabled(bool enabled);
    bool isTextInputEnabled() const { return mTextInputEnabled; }
    // The waiting request, once (a later request replaces an untaken one).
    std::optional<TextRequest> takeTextRequest();

    // Receives the SDK's later answers (command, argument) on the main thread.
    using SdkCommandSink = std::function<void(const std::string& command, const std::string& argument)>;
    void setSdkCommandSink(SdkCommandSink sink);
    static constexpr const char* kSdkAppVersion = "1.0.0";
    static constexpr const char* kSdkChannel = "qx007";

    // How long a rewarded video plays before it reports its reward, in
    // seconds of game time; negative: the desktop has no video.
    static constexpr float kDefaultVideoSeconds = 2.f;
    void setVideoSeconds(float seconds) { mVideoSeconds = seconds; }
    float getVideoSeconds() const { return mVideoSeconds; }
    // A formal account of this name logs in (empty: the guest account).
    void setAccountName(const std::string& name) { mAccountName = name; }
    const std::string& getAccountName() const { return mAccountName; }
    // The text a QR scan "reads" (a friend's id); empty: scans read nothing.
    void setScanText(const std::string& text) { mScanText = text; }
    // The game's services run on this machine: the network they need is
    // there whatever the machine's interfaces say.
    void setServicesLocal(bool local) { mServicesLocal = local; }
    // The user id of a formal account of the name: "3" and eleven digits of
    // the name's hash.
    static std::string accountIdForName(const std::string& name);
    // The id of the machine's guest account ("1...") or of its bound account
    // ("2..."), from the machine's hashed id.
    static std::string guestAccountId(const std::string& deviceId, bool bound);

    void setShareFolder(const std::string& folder) { mShareFolder = folder; }
    // The full path of the last picture shared; empty before.
    const std::string& getLastSharedPicture() const { return mLastShared; }
    int getSharedCount() const { return mShared; }

    // Where the cloud save keeps its files (a folder; empty: the default).
    void setCloudFolder(const std::string& folder) { mCloudFolder = folder; }
    std::string cloudFolder() const;
    // Receives the cloud save's status after a load (0: loaded).
    void setCloudStatusSink(std::function<void(int status)> sink) { mCloudSink = std::move(sink); }
    // The values of a saved store file, or nothing when the text is not one
    // (a JSON object whose members are all texts).
    static std::optional<std::map<std::string, std::string>> readSavedStore(const std::string& text);

    // The installed host when it is a desktop host, else null.
    static DesktopHost* current();

protected:
    CallResult invokeStatic(const std::string& classPath, const std::string& methodName, const Signature& signature,
                            const std::vector<Value>& args) override;

private:
    CallResult share(const Bytes& picture, const std::string& text, const std::string& topic);
    void addCloudSave();
    int saveToCloud();
    bool loadFromCloud();
    std::string timeOfLastSave() const;
    std::string sdkCommand(const std::string& command, const std::string& argument);
    std::string accountReply(bool bind, const std::string& requestedType) const;
    void sdkAnswerLater(const std::string& command, const std::string& argument);

    AnswerTable mAnswers;
    bool mTextInputEnabled = false;
    std::optional<TextRequest> mTextRequest;
    std::string mShareFolder;
    std::string mLastShared;
    int mShared = 0;
    SdkCommandSink mSdkSink;
    std::string mDeviceId;
    float mVideoSeconds = kDefaultVideoSeconds;
    std::string mAccountName;
    std::string mScanText;
    bool mServicesLocal = false;
    std::string mCloudFolder;
    std::function<void(int)> mCloudSink;
    std::map<std::string, std::string> mProperties;
};

// Whether the machine has a network interface up other than loopback.
bool desktopNetworkAvailable();

}  // namespace host
