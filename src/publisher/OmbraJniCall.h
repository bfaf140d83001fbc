// Bridge to the publisher's SDK on the host: commands out, replies in. This
// version carries the analytics events and the application version; the
// events sent are kept in memory (most recent last) for inspection.
#pragma once

#include <string>
#include <vector>

class OmbraJniCall {
public:
    static OmbraJniCall* GetInstance();
    // Test support: drops the instance and everything it recorded.
    static void destroyInstance();

    // Sends one analytics event to the host SDK.
    void TD_OnEvent(const std::string& eventText);
    // The application version the host reported at start-up.
    std::string getappversion() const { return mAppVersion; }

    const std::vector<std::string>& events() const { return mEvents; }

    std::string mAppVersion;

private:
    std::vector<std::string> mEvents;
};
