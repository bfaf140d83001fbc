// Turning a guest account into a formal one, shared by the in-game account
// dialog and the player-info screen.
//
// The host SDK binds the account (WeChat, QQ, Facebook) and answers with
// the formal account's user id. The guest's login info is checked; when it
// is free ("logout"), the guest logs out on the server and, once the uploads
// still on their way have settled, the server is asked to turn the guest
// into the formal account, which moves the guest's progress to the formal
// id (code 1000) or finds the formal account already holding progress of its
// own (1020, nothing moved). Only then is the device's data reset, the formal
// id taken and the start-up sync run for it, so the device comes back with
// the guest's progress under its new id. After the sync, a moved guest gets
// the binding gift once (500 coins, reported as a grant) and its player info
// uploaded; a formal account that existed has its player info loaded.
//
// The screen that owns the binding is the receiver of its requests (each
// holds it until the reply) and hears the end through the listener.
#pragma once

#include <string>

#include "engine/HttpClient.h"

class VortScreenBase;

class GuestBinding {
public:
    enum class Step {
        Idle,
        HostBind,
        LoginInfo,
        WaitingForUploads,
        GuestToFormal,
        Syncing,
        Finishing,
        Done,
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        // The gift of a moved guest was paid; the player info goes up next
        // (the listener calls uploadPlayerInfo when it wants it).
        virtual void guestBindingGiftPaid() = 0;
        // The player-info upload answered 1000 or 1009.
        virtual void guestBindingUploaded(int code) = 0;
        // The player-info check answered 1000; the profile holds its values.
        virtual void guestBindingChecked() = 0;
    };

    // `guestFormalPath`: the spelling of the guest-to-formal request the
    // screen uses. `typeFromHost`: the formal account's login type is the one
    // the host SDK reports, else the one of the button pressed.
    GuestBinding(VortScreenBase* screen, Listener* listener, const char* guestFormalPath, bool typeFromHost);
    ~GuestBinding();

    // Asks the host SDK to bind the account of the login type.
    void start(int loginType);
    // The host SDK's answer (0 success); any other result is ignored.
    void hostAnswered(float result);
    // Per frame: the uploads' wait and the sync's progress.
    void update();
    void uploadPlayerInfo();

    void onLoginInfoReply(const engine::HttpResponse& reply);
    void onGuestToFormalReply(const engine::HttpResponse& reply);
    void onUploadReply(const engine::HttpResponse& reply);
    void onCheckReply(const engine::HttpResponse& reply);

    Step getStep() const { return mStep; }
    int getChosenType() const { return mChosenType; }
    const std::string& getNewUserId() const { return mNewUserId; }
    bool guestWasMoved() const { return mMoved; }

private:
    void busyShow(const std::string& text = std::string(), bool localize = true);
    void busyHide();
    void sendGuestToFormal();
    void takeFormalAccount();
    void finishSync();

    VortScreenBase* mScreen;
    Listener* mListener;
    const char* mGuestFormalPath;
    Step mStep = Step::Idle;
    int mLastSyncCount = -1;
    int mChosenType = 0;
    std::string mNewUserId;
    std::string mNewHeadUrl;
    bool mTypeFromHost = false;
    bool mMoved = false;
    bool mGiftPaid = false;
};
