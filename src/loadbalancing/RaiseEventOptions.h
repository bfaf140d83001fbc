// How a raised event travels: channel, event caching, the actors it goes to
// (all others when none are named), receiver and interest group, web flags
// and the cache slice. The target actors are copied in: the options own
// their list.
#pragma once

#include "loadbalancing/WebFlags.h"
#include "realtime/JVector.h"

namespace ExitGames {
namespace LoadBalancing {

class RaiseEventOptions : public Common::Base {
public:
    RaiseEventOptions(nByte channelID = 0, nByte eventCaching = 0, const int* targetPlayers = nullptr,
                      short numTargetPlayers = 0, nByte receiverGroup = 0, nByte interestGroup = 0,
                      const WebFlags& webFlags = WebFlags(), int cacheSliceIndex = 0)
        : mChannelID(channelID),
          mEventCaching(eventCaching),
          mReceiverGroup(receiverGroup),
          mInterestGroup(interestGroup),
          mWebFlags(webFlags),
          mCacheSliceIndex(cacheSliceIndex) {
        setTargetPlayers(targetPlayers, numTargetPlayers);
    }

    nByte getChannelID() const { return mChannelID; }
    RaiseEventOptions& setChannelID(nByte v) { mChannelID = v; return *this; }
    nByte getEventCaching() const { return mEventCaching; }
    RaiseEventOptions& setEventCaching(nByte v) { mEventCaching = v; return *this; }
    // The target actors, or null when the event goes to its receiver group.
    const int* getTargetPlayers() const { return mHasTargets ? mTargetPlayers.getCArray() : nullptr; }
    short getNumTargetPlayers() const { return static_cast<short>(mTargetPlayers.getSize()); }
    const Common::JVector<int>& getTargetPlayerList() const { return mTargetPlayers; }
    bool hasTargetPlayers() const { return mHasTargets; }
    // Copies `count` numbers; a null list (or a negative count) names none.
    RaiseEventOptions& setTargetPlayers(const int* targetPlayers, short count) {
        mHasTargets = targetPlayers != nullptr;
        mTargetPlayers = mHasTargets && count > 0 ? Common::JVector<int>(targetPlayers, static_cast<unsigned int>(count))
                                                  : Common::JVector<int>();
        return *this;
    }
    nByte getReceiverGroup() const { return mReceiverGroup; }
    RaiseEventOptions& setReceiverGroup(nByte v) { mReceiverGroup = v; return *this; }
    nByte getInterestGroup() const { return mInterestGroup; }
    RaiseEventOptions& setInterestGroup(nByte v) { mInterestGroup = v; return *this; }
    const WebFlags& getWebFlags() const { return mWebFlags; }
    RaiseEventOptions& setWebFlags(const WebFlags& v) { mWebFlags = v; return *this; }
    int getCacheSliceIndex() const { return mCacheSliceIndex; }
    RaiseEventOptions& setCacheSliceIndex(int v) { mCacheSliceIndex = v; return *this; }

    Common::JString typeToString() const override { return L"RaiseEventOptions"; }
    Common::JString toString(bool withTypes = false) const override;

private:
    nByte mChannelID;
    nByte mEventCaching;
    bool mHasTargets = false;
    Common::JVector<int> mTargetPlayers;
    nByte mReceiverGroup;
    nByte mInterestGroup;
    WebFlags mWebFlags;
    int mCacheSliceIndex;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
