// The per-player records of a match (active and departed) and the number
// of players in it.
#pragma once

#include <memory>
#include <vector>

#include "match/MpPlayer.h"

class MultiPlayerData {
public:
    void setAmountOfPlayersInGame(int count) { mAmountOfPlayers = count; }
    int getAmountOfPlayersInGame() const { return mAmountOfPlayers; }

    // Every active record: invalid marker set, valid marker cleared.
    void invalidateAllPlayers();
    // Every active record: invalid marker cleared, valid marker set, its
    // counter 0 and its flag set.
    void setAllPlayersToValid();
    // Do nothing in this edition.
    void setNewValuesToPhotonIfExists() {}
    void loadValuesFromPhotonIfExists() {}

    MpPlayer* addPlayer(int playerId);
    // Active first, then departed.
    MpPlayer* findPlayer(int playerId) const;
    MpPlayer* findActivePlayer(int playerId) const;
    // Moves an active record to the departed list.
    void moveToDeparted(MpPlayer* player);
    // Deletes an active record.
    void removeActivePlayer(MpPlayer* player);
    void clear();

    const std::vector<std::unique_ptr<MpPlayer>>& getActivePlayers() const { return mActive; }
    const std::vector<std::unique_ptr<MpPlayer>>& getDepartedPlayers() const { return mDeparted; }
    // Active records, then departed ones.
    std::vector<MpPlayer*> getAllPlayers() const;

private:
    int mAmountOfPlayers = 0;
    std::vector<std::unique_ptr<MpPlayer>> mActive;
    std::vector<std::unique_ptr<MpPlayer>> mDeparted;
};
