/*
 * Keeps the match's records behind owning pointers in an active and a departed list, and orders
 * them for the lobby. A player who leaves passes from the first list to the second, so lookups
 * over both still find the record. The player count is set separately: adding, moving or removing
 * a record does not change it, and only clearing resets it.
 */
#include "match/MultiPlayerData.h"

#include <algorithm>

#include "framework/RandomEngine.h"

MpPlayer::MpPlayer(bool waiting, int playerId)
    : mName("Player" + std::to_string(RandomEngine::randomInt(50, 99))), mPlayerId(playerId), mWaiting(waiting) {}

bool MpPlayer::operator<(const MpPlayer& other) const {
    if (mDeparted != other.mDeparted) return !mDeparted;
    if (mWinCount != other.mWinCount) return mWinCount > other.mWinCount;
    // Scores 1200 with change -15 and 1190 with change +5 compare as 1185 and 1195, so the second
    // player comes first.
    return static_cast<float>(mRankScore) + mRankChange >
           static_cast<float>(other.mRankScore) + other.mRankChange;
}

void MultiPlayerData::invalidateAllPlayers() {
    for (auto& p : mActive) {
        p->mInvalid = true;
        p->mValid = false;
    }
}

void MultiPlayerData::setAllPlayersToValid() {
    for (auto& p : mActive) {
        p->mInvalid = false;
        p->mValid = true;
        p->mValidityCounter = 0;
        p->mValidityFlag = true;
    }
}

MpPlayer* MultiPlayerData::addPlayer(int playerId) {
    // There is no check for an id already listed; lookups would return the earlier record.
    mActive.push_back(std::make_unique<MpPlayer>(false, playerId));
    return mActive.back().get();
}

MpPlayer* MultiPlayerData::findActivePlayer(int playerId) const {
    for (auto& p : mActive)
        if (p->mPlayerId == playerId) return p.get();
    return nullptr;
}

MpPlayer* MultiPlayerData::findPlayer(int playerId) const {
    if (MpPlayer* p = findActivePlayer(playerId)) return p;
    for (auto& p : mDeparted)
        if (p->mPlayerId == playerId) return p.get();
    return nullptr;
}

void MultiPlayerData::moveToDeparted(MpPlayer* player) {
    auto it = std::find_if(mActive.begin(), mActive.end(), [&](const auto& p) { return p.get() == player; });
    if (it == mActive.end()) return;
    // Moving the owning pointer leaves the record at its address, so pointers held elsewhere stay
    // valid; erasing then drops only the emptied entry.
    mDeparted.push_back(std::move(*it));
    mActive.erase(it);
}

void MultiPlayerData::removeActivePlayer(MpPlayer* player) {
    auto it = std::find_if(mActive.begin(), mActive.end(), [&](const auto& p) { return p.get() == player; });
    if (it != mActive.end()) mActive.erase(it);
}

void MultiPlayerData::clear() {
    mActive.clear();
    mDeparted.clear();
    mAmountOfPlayers = 0;
}

std::vector<MpPlayer*> MultiPlayerData::getAllPlayers() const {
    std::vector<MpPlayer*> all;
    for (auto& p : mActive) all.push_back(p.get());
    for (auto& p : mDeparted) all.push_back(p.get());
    return all;
}
