// Process-wide state of the edition's two one-time gifts, as the game server
// reports them at each start-up sync:
//  - the free suit: available (false until the server offers it) and taken
//    (true until the server says it is still to be claimed);
//  - the returning-player gift (OmbraRegressionData): due while the server
//    says the player came back and the gift is unclaimed.
#pragma once

#include "engine/HttpClient.h"
#include "engine/Ref.h"

class OmbraFreeSuitData : public engine::Ref {
public:
    static constexpr const char* STATE_PATH = "api/isGetFreeSuit.php";
    static constexpr const char* CLAIM_PATH = "api/updateFreeSuitInfo.php";

    // The state, created on first use.
    static OmbraFreeSuitData* getInstance();
    // Test support: drops the state.
    static void destroyInstance();

    // Clears available and asks the server for the state.
    void getFreeSuitData();
    void freeSuitDataCallBack(const engine::HttpResponse* reply);

    bool isAvailable() const { return mAvailable; }
    void setAvailable(bool available) { mAvailable = available; }
    bool isTaken() const { return mTaken; }
    void setTaken(bool taken) { mTaken = taken; }

private:
    OmbraFreeSuitData() = default;
    bool mAvailable = false;
    bool mTaken = true;
};

class OmbraRegressionData : public engine::Ref {
public:
    static constexpr const char* STATE_PATH = "api/getIsHuiGuiGift.php";
    static constexpr const char* CLAIM_PATH = "api/updateHuiGuiGiftInfo.php";

    static OmbraRegressionData* getInstance();
    static void destroyInstance();

    void getRegressionData();
    // "isHuiGuiGift" 1 makes the gift due; 0 clears it (another account, or
    // a gift claimed elsewhere, must not leave it due).
    void regressionDataCallBack(const engine::HttpResponse* reply);

    bool isDue() const { return mDue; }
    void setDue(bool due) { mDue = due; }

private:
    OmbraRegressionData() = default;
    bool mDue = false;
};
