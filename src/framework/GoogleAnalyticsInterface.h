// Bridge to the host's analytics service (class
// "com/quillmoor/common/VortAnalytics"). The class is never acquired in this
// edition, so every host call answers nothing with a log line; general
// events and views go nowhere (sendEvent and sendViewImpl do nothing). The
// static entry points are what the game calls.
#pragma once

#include <string>

#include "framework/BaseClassAndroid.h"

class GoogleAnalyticsInterface : public BaseClassAndroid {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/VortAnalytics";

    // The process-wide bridge (a GoogleAnalyticsInterfaceAndroid), created
    // on first use.
    static GoogleAnalyticsInterface* getGoogleAnalyticsInterface();
    static bool hasInstance();
    // Test support: drops the bridge.
    static void destroyInstance();

    static void sendEventSTATIC(const std::string& category, const std::string& action, const std::string& label,
                                int value);
    static void af_sendEventSTATIC(const std::string& name);
    static void af_sendEventSTATIC(const std::string& name, const std::string& parameter, int value);
    // With onlyIfChanged, a name equal to the last view sent is not sent again.
    static void sendViewSTATIC(const std::string& name, bool onlyIfChanged);
    static void staticPause();
    static void staticResume();

    // Bucket labels of a count, from "1_between_0__5" to "8_between_201__inf"
    // (and "..._score_..." for scores); negative counts fall into the first.
    static std::string getLabelForGamesPlayed(int count);
    static std::string getLabelForScore(int score);

    ~GoogleAnalyticsInterface() override = default;
    virtual void dispatchStoredEventsImmediately() {}
    virtual void setCustomDimension(int dimension, const std::string& text) {}
    virtual void setCustomMetric(int metric, int value) {}
    // Nothing while views are disabled; otherwise the name becomes the last
    // view and sendViewImpl runs.
    virtual void sendView(const std::string& name);
    virtual void setViewsDisabled(bool disabled) { mViewsDisabled = disabled; }
    virtual bool isViewsDisabled() const { return mViewsDisabled; }
    virtual void sendTiming(int interval, const std::string& category, const std::string& name,
                            const std::string& label) {}
    virtual void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value) {}
    virtual void af_sendEvent(const std::string& name) {}
    virtual void af_sendEvent(const std::string& name, const std::string& parameter, int value) {}
    virtual void sendViewImpl(const std::string& name) {}

    const std::string& getLastViewName() const { return mLastViewName; }
    // How many views reached sendViewImpl.
    int getViewsSent() const { return mViewsSent; }

protected:
    GoogleAnalyticsInterface() = default;

private:
    bool mViewsDisabled = false;
    std::string mLastViewName;
    int mViewsSent = 0;
};

class GoogleAnalyticsInterfaceAndroid : public GoogleAnalyticsInterface {
public:
    GoogleAnalyticsInterfaceAndroid();

    void dispatchStoredEventsImmediately() override;
    void setCustomDimension(int dimension, const std::string& text) override;
    void setCustomMetric(int metric, int value) override;
    void sendTiming(int, const std::string&, const std::string&, const std::string&) override {}
    void sendEvent(const std::string&, const std::string&, const std::string&, int) override {}
    void af_sendEvent(const std::string& name) override;
    void af_sendEvent(const std::string& name, const std::string& parameter, int value) override;
    void sendViewImpl(const std::string&) override {}
};
