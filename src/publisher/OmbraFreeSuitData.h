// Process-wide free-suit state: two flags, available (false until the server
// offers the suit) and taken (true until the server says the suit is still to
// be claimed). It sends no request of its own.
#pragma once

class OmbraFreeSuitData {
public:
    // The state, created on first use.
    static OmbraFreeSuitData* getInstance();
    // Test support: drops the state.
    static void destroyInstance();

    bool isAvailable() const { return mAvailable; }
    void setAvailable(bool available) { mAvailable = available; }
    bool isTaken() const { return mTaken; }
    void setTaken(bool taken) { mTaken = taken; }

private:
    OmbraFreeSuitData() = default;
    bool mAvailable = false;
    bool mTaken = true;
};
