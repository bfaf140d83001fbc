/*
 * Sends analytics events and screen views to the host and sorts counts and scores into labelled
 * ranges. Static calls fetch the process-wide bridge and pass on to its virtual methods, which the
 * Android subclass turns into host calls. Views take a detour through sendView, which remembers
 * the last name sent so that repeats can be left out on request.
 */
#include "framework/GoogleAnalyticsInterface.h"

namespace {

using Instance = BridgeInstance<GoogleAnalyticsInterface, GoogleAnalyticsInterfaceAndroid>;

struct Bucket {
    int upTo;
    const char* gamesPlayed;
    const char* score;
};

// Must stay in ascending order of upTo, because bucketFor takes the first entry that fits. The
// limits are inclusive: 30 gets the fourth entry, 31 the fifth. Zero and negative numbers fall
// into the first.
constexpr Bucket kBuckets[] = {
    {5, "1_between_0__5", "1_score_between_0__5"},
    {10, "2_between_6__10", "2_score_between_6__10"},
    {15, "3_between_11__15", "3_score_between_11__15"},
    {30, "4_between_16__30", "4_score_between_16__30"},
    {50, "5_between_31__50", "5_score_between_31__50"},
    {100, "6_between_51__100", "6_score_between_51__100"},
    {200, "7_between_101__200", "7_score_between_101__200"},
};

const Bucket* bucketFor(int n) {
    for (const Bucket& b : kBuckets)
        if (n <= b.upTo) return &b;
    // Null stands for anything above the last limit, 201 and up; both label methods supply their
    // own text for it.
    return nullptr;
}

}  // namespace

GoogleAnalyticsInterface* GoogleAnalyticsInterface::getGoogleAnalyticsInterface() { return Instance::get(); }
bool GoogleAnalyticsInterface::hasInstance() { return Instance::exists(); }
void GoogleAnalyticsInterface::destroyInstance() { Instance::destroy(); }

void GoogleAnalyticsInterface::sendEventSTATIC(const std::string& category, const std::string& action,
                                               const std::string& label, int value) {
    getGoogleAnalyticsInterface()->sendEvent(category, action, label, value);
}

void GoogleAnalyticsInterface::af_sendEventSTATIC(const std::string& name) {
    getGoogleAnalyticsInterface()->af_sendEvent(name);
}

void GoogleAnalyticsInterface::af_sendEventSTATIC(const std::string& name, const std::string& parameter, int value) {
    getGoogleAnalyticsInterface()->af_sendEvent(name, parameter, value);
}

void GoogleAnalyticsInterface::sendViewSTATIC(const std::string& name, bool onlyIfChanged) {
    GoogleAnalyticsInterface* analytics = getGoogleAnalyticsInterface();
    // Compares with the last view sent, not with all earlier ones: A, B, A sends three views,
    // while A, A sends one.
    if (onlyIfChanged && name == analytics->mLastViewName) return;
    analytics->sendView(name);
}

void GoogleAnalyticsInterface::sendView(const std::string& name) {
    // Leaves before the name is stored, so a view held back while disabled does not count as the
    // last one and can still be sent later.
    if (mViewsDisabled) return;
    mLastViewName = name;
    ++mViewsSent;
    sendViewImpl(name);
}

void GoogleAnalyticsInterface::staticPause() { Instance::pause(); }
void GoogleAnalyticsInterface::staticResume() { Instance::resume(); }

std::string GoogleAnalyticsInterface::getLabelForGamesPlayed(int count) {
    const Bucket* b = bucketFor(count);
    return b ? b->gamesPlayed : "8_between_201__inf";
}

std::string GoogleAnalyticsInterface::getLabelForScore(int score) {
    const Bucket* b = bucketFor(score);
    return b ? b->score : "8_score_between_201__inf";
}

GoogleAnalyticsInterfaceAndroid::GoogleAnalyticsInterfaceAndroid() { initAndroidClass(HOST_CLASS); }

void GoogleAnalyticsInterfaceAndroid::dispatchStoredEventsImmediately() { callVoid("dispatchMessages", "()V"); }

void GoogleAnalyticsInterfaceAndroid::setCustomDimension(int dimension, const std::string& text) {
    callVoid("setCustomDimension", "(ILjava/lang/String;)V", {static_cast<int32_t>(dimension), text});
}

void GoogleAnalyticsInterfaceAndroid::setCustomMetric(int metric, int value) {
    callVoid("setCustomMetric", "(II)V", {static_cast<int32_t>(metric), static_cast<int32_t>(value)});
}

void GoogleAnalyticsInterfaceAndroid::af_sendEvent(const std::string& name) {
    callVoid("af_sendEvent", "(Ljava/lang/String;)V", {name});
}

void GoogleAnalyticsInterfaceAndroid::af_sendEvent(const std::string& name, const std::string& parameter, int value) {
    // The host has a separate method name for the form with a parameter, so the two overloads
    // differ in name as well as in signature.
    callVoid("af_sendEventWithParam", "(Ljava/lang/String;Ljava/lang/String;I)V",
             {name, parameter, static_cast<int32_t>(value)});
}
