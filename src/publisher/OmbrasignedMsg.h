// Process-wide holder of the server's daily sign-in state: the can-sign-today
// flag (true until the server says otherwise). It sends no sign-in request
// and keeps no calendar.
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
