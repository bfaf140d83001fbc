// Process-wide holder of the server's daily sign-in state. This version keeps
// only the can-sign-today flag (true until the server says otherwise); the
// sign-in requests and the calendar come with the sign-in screens.
#pragma once

class OmbrasignedMsg {
public:
    // The holder, created on first use.
    static OmbrasignedMsg* GetInstance();
    static bool hasInstance();
    // Test support: drops the holder.
    static void destroyInstance();

    bool getCanSignToday() const { return mCanSignToday; }
    void setCanSignToday(bool can) { mCanSignToday = can; }

private:
    OmbrasignedMsg() = default;
    bool mCanSignToday = true;
};
