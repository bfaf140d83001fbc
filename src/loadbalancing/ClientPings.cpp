// Region pings: a run pings every region server a number of times, averages
// the replies per region, picks the region with the lowest average and
// grades the whole measurement.
#include <algorithm>
#include <climits>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "loadbalancing/Client.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::DebugLevel::ERRORS;
using Common::DebugLevel::INFO;
using Common::JString;

// Starts a run over all region servers. mPingSamples and mPingAverages get one entry per server,
// in the order of mAvailableRegionServers, and the rest of the run relies on these shared indexes.
void Client::pingBestRegion(unsigned int pingsPerRegion) {
    engine::log("Client::pingBestRegion");
    mLogger.log(INFO, L"");
    if (!pingsPerRegion || mAvailableRegionServers.isEmpty()) {
        mLogger.log(ERRORS, L"pingBestRegion: no region to ping, or no pings asked for");
        return;
    }
    mPingSamples.clear();
    mPingAverages.clear();
    for (const JString& server : mAvailableRegionServers) {
        mPeer->pingServer(server, pingsPerRegion);
        mPingSamples.emplace_back();
        mPingAverages.push_back(kNoPing);
    }
    mPingsPerRegion = pingsPerRegion;
    // Set after every server has its sample slot, because onPingResponse drops replies while this
    // is false.
    mPingRunInProgress = true;
    mPingRunDeadline = engine::Clock::monotonicSeconds() + kPingRunTimeoutSeconds;
}

bool Client::retryPingAll() {
    if (mAvailableRegionServers.isEmpty() || mPingRunInProgress) return false;
    pingBestRegion(5);
    return mPingRunInProgress;
}

void Client::onPingResponse(const JString& address, unsigned int pingResult) {
    if (!mPingRunInProgress) return;
    // No early exit on a match: if two regions share an address, both slots get the reply.
    // Otherwise one would stay short and the run would end only at its deadline.
    for (size_t i = 0; i < mPingSamples.size() && i < mAvailableRegionServers.getSize(); ++i)
        if (address == mAvailableRegionServers[static_cast<unsigned int>(i)]) mPingSamples[i].push_back(pingResult);
    for (const auto& samples : mPingSamples)
        if (samples.size() < mPingsPerRegion) return;
    finishPingRun();
}

void Client::checkPingRunTimeout() {
    if (!mPingRunInProgress || engine::Clock::monotonicSeconds() < mPingRunDeadline) return;
    engine::log("Client::pingBestRegion: the run timed out; regions without all their replies count as unreachable");
    finishPingRun();
}

// Ends the run without choosing a region or calling the listener.
void Client::abandonPingRun() {
    mPingRunInProgress = false;
    mPingSamples.clear();
}

void Client::finishPingRun() {
    const size_t regions = std::min<size_t>(mPingSamples.size(), mAvailableRegions.getSize());
    size_t best = 0;
    for (size_t i = 0; i < regions; ++i) {
        const std::vector<unsigned int>& samples = mPingSamples[i];
        int average = kNoPing;
        // Fewer replies than asked for leave the region at kNoPing; surplus replies are not read.
        // With three pings of 40, 45 and 51 the sum is 136 and the average 136 / 3 = 45.
        if (samples.size() >= mPingsPerRegion) {
            unsigned long long sum = 0;
            for (unsigned int k = 0; k < mPingsPerRegion; ++k) sum += samples[k];
            unsigned long long mean = sum / mPingsPerRegion;
            // Replies are unsigned, so a mean may exceed what an int holds; it is capped instead
            // of turning negative.
            average = mean > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(mean);
        }
        engine::log("PING TO REGION %d %s: %d", static_cast<int>(i),
                    mAvailableRegions[static_cast<unsigned int>(i)].UTF8Representation().c_str(), average);
        mPingAverages[i] = average;
        // The strict comparison keeps the earlier region on a tie. At i = 0 an entry is compared
        // with itself, which leaves best at 0.
        if (static_cast<unsigned int>(average) < static_cast<unsigned int>(mPingAverages[best])) best = i;
    }
    mPingSamples.clear();
    mPingRunInProgress = false;
    if (regions) {
        mRegionWithBestPing = mAvailableRegions[static_cast<unsigned int>(best)];
        mSelectedRegion = mRegionWithBestPing;
    }
    mListener.onPingsCompleteQUILLMOOR();
    if (mAuthenticateAfterPingRun) {
        // Cleared before the call, so one request leads to at most one authentication.
        mAuthenticateAfterPingRun = false;
        if (mRegionSelectionMode == RegionSelectionMode::BEST && mState == PeerStates::ConnectedToNameserver && regions)
            authenticate();
    }
}

// Gives kNoPing for a region that is not in the list and when no run has filled the averages yet.
int Client::getPingToRegionQUILLMOOR(JString region) const {
    int index = mAvailableRegions.getIndexOf(region);
    if (index < 0 || static_cast<size_t>(index) >= mPingAverages.size()) return kNoPing;
    return mPingAverages[static_cast<size_t>(index)];
}

// Returns 1 during a run, 0 without results, otherwise a grade of 2 or 3. One region at 99 or
// below is enough for 3: averages 80 and 600 give 3, while 120 and 600 give 2 because 600 exceeds
// 550.
int Client::getPingState() const {
    if (mPingRunInProgress) return 1;
    if (mPingAverages.empty()) return 0;
    int lowest = 99999;
    int highest = -1;
    bool fast = false;
    bool unreachable = false;
    const size_t regions = std::min<size_t>(mPingAverages.size(), mAvailableRegions.getSize());
    for (size_t i = 0; i < regions; ++i) {
        const int average = mPingAverages[i];
        if (average < lowest) lowest = average;
        // An unreachable region counts towards lowest but not highest; its own flag brings the
        // grade down.
        if (average > kNoPing - 1) {
            unreachable = true;
            continue;
        }
        if (average <= 99) fast = true;
        if (average > highest) highest = average;
    }
    if (fast) return 3;
    if (lowest > 300 || highest > 550 || unreachable) return 2;
    return 3;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
