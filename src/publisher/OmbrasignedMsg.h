// Process-wide holder of the server's daily sign-in state, filled by the
// start-up sync and after a sign-in: the last good reply of the sign-in data
// (the calendar draws from it), whether today can still be signed (true
// until the server says otherwise), whether the state arrived, and whether
// the main menu should open the calendar by itself (true until today turns
// out signed or the menu opened it). Never shown.
#pragma once

#include <string>

#include "engine/HttpClient.h"
#include "engine/Ref.h"

class VortScreenBase;

class OmbrasignedMsg : public engine::Ref {
public:
    static constexpr const char* PATH = "api/getSignData.php";

    // The holder, created on first use.
    static OmbrasignedMsg* GetInstance();
    static bool hasInstance();
    // Test support: drops the holder.
    static void destroyInstance();

    // Asks the server for the sign-in state unless a request is on its way.
    // `generation`: the start-up sync's whose count the reply lowers (0:
    // outside a sync, counted by none).
    void sendSignData(int generation = 0);
    void ResSignDataCallBack(const engine::HttpResponse* reply);

    const std::string& getSignedMsg() const { return mSignedMsg; }
    void setSignedMsg(const std::string& text) { mSignedMsg = text; }
    bool isRequestInFlight() const { return mInFlight; }
    bool getCanSignToday() const { return mCanSignToday; }
    void setCanSignToday(bool can) { mCanSignToday = can; }
    bool isupdateSigned() const { return mReceived; }
    bool isNoFristSignedStart() const { return mShowAtStart; }
    void setNoFristSignedStart(bool show) { mShowAtStart = show; }
    void setParentNode(VortScreenBase* parent) { mParent = parent; }

    // The server's picture switches of days 3, 7 and 28 (1: the coin or
    // gold-bar picture in place of the item); the calendar reads them.
    static int sDate3;
    static int sDate7;
    static int sDate28;

private:
    OmbrasignedMsg() = default;
    std::string mSignedMsg;
    bool mInFlight = false;
    int mGeneration = 0;
    bool mCanSignToday = true;
    bool mReceived = false;
    bool mShowAtStart = true;
    VortScreenBase* mParent = nullptr;
};
