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
//    machine has a network interface up other than loopback;
//  - the device id ("getDeviceId"): the MD5 of the machine id
//    (/etc/machine-id), so the machine's own id never leaves it; absent
//    without one.
// Everything else (links, e-mail, properties, page loads, the other
// services) is absent.
#pragma once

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

    void setShareFolder(const std::string& folder) { mShareFolder = folder; }
    // The full path of the last picture shared; empty before.
    const std::string& getLastSharedPicture() const { return mLastShared; }
    int getSharedCount() const { return mShared; }

    // The installed host when it is a desktop host, else null.
    static DesktopHost* current();

protected:
    CallResult invokeStatic(const std::string& classPath, const std::string& methodName, const Signature& signature,
                            const std::vector<Value>& args) override;

private:
    CallResult share(const Bytes& picture, const std::string& text, const std::string& topic);

    AnswerTable mAnswers;
    bool mTextInputEnabled = false;
    std::optional<TextRequest> mTextRequest;
    std::string mShareFolder;
    std::string mLastShared;
    int mShared = 0;
};

// Whether the machine has a network interface up other than loopback.
bool desktopNetworkAvailable();

}  // namespace host
