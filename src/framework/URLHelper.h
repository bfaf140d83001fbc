// Direct calls on the host's common class: keeping the screen on.
//
// Each call is fire-and-forget: a host without the method (the desktop host
// answers most of them absent) is logged once per method and otherwise
// ignored.
#pragma once

class URLHelper {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/Common";

    // Keeps the screen from dimming ("keepScreenOnAnyThread") or lets it dim
    // again ("stopKeepingScreenAnyThread"); both may be called from any
    // thread on the host's side.
    static void setKeepScreenOn(bool on);
};
