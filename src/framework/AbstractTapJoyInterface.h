// Bridge to the host's offer wall. In this edition the host class is never
// obtained, so no bridge object exists and the scene's point request after a
// resume has nobody to ask.
#pragma once

class AbstractTapJoyInterface {
public:
    virtual ~AbstractTapJoyInterface() = default;
    // The bridge, or null when there is none.
    static AbstractTapJoyInterface* getTapjoyInterface();
    static void staticPause();
    static void staticResume();

    virtual void requestTapJoyPointsFromTheServer() {}
};
