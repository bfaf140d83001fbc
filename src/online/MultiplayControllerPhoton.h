// The online match controller of one Photon room: the registered listener of
// the connection for the whole match. It runs the first-level dispatch of the
// received messages (with the queue of messages that came before the clock
// ran), keeps each round's map in step with the room's master (the master
// generates and sends it, the others apply it at the synced start time),
// places late joiners as players or observers, watches the connection (the
// bad-connection icon, the round's end when the room is lost) and tells the
// match states of peers entering and leaving.
//
// Messages of this part: 'M' map (variable), 'O' map for an observer, 'J'
// player joined (8), 'G' show round over (10), 'A' hello (2), 'a' start
// match (5). The map, the late-join messages and 'w', 'G', 'a' are taken
// only from the room's master client.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "online/MultiplayControllerTmp.h"
#include "online/MultiplayerListener.h"

namespace engine {
class Sprite;
}
class VortPhotonImpl;

class MultiplayControllerPhoton : public MultiplayControllerTmp, public MultiplayerListener {
public:
    // Messages kept while the clock does not run yet; the oldest go first
    // when more arrive.
    static constexpr size_t MAX_QUEUED_MESSAGES = 256;
    // The bad-connection icon shows above this round trip.
    static constexpr int BAD_ROUND_TRIP_MS = 800;
    // Seconds the icon shows before a lost room ends the round.
    static constexpr float LOST_ROOM_SECONDS = 3.f;

    MultiplayControllerPhoton(VortPhoton* connection, int gameType, int battleType, int maxPlayers);
    ~MultiplayControllerPhoton() override;

    // --- MultiplayerListener --------------------------------------------------
    void receiveData(const MpMessage& message) override;
    void onPeerConnectedFromJAVA(int actor) override;
    void onPeerDisconnectedFromJAVA(int actor) override;
    void stateUpdate(int state) override {}

    // --- MultiplayController ---------------------------------------------------
    bool isMultiplayFailed() override;
    void updateMultiplayController(float dt) override;
    bool checkIfMultiplayFailed_AppResumedFromBG() override;
    void sendItemCollectedToOthers(int column, int row, ModelCharacter* record, int item) override;
    void sendBombDataToOthers(int column, int row, ModelBomb* bomb, int receiver) override;
    int getOurPing() override;
    void refreshServerTime() override;
    std::vector<int> getCurrentPlayerIds() override;
    int getAmountOfPlayers();
    PhotonRoom* getJoinedRoomOrNull() override;
    std::string getOriginalRoomName() override { return mOriginalRoomName; }
    // A new online loading overlay (LoadingScreenPhoton) for this controller
    // and its model, from the maker the composition root installs; null
    // without one.
    VortScreenBase* createLoadingScreen() override;
    using LoadingScreenMaker = std::function<VortScreenBase*(MultiplayControllerPhoton*, GameModel*)>;
    static void setLoadingScreenMaker(LoadingScreenMaker maker);
    void resetToNewMatch() override;

    // --- maps and late joiners ----------------------------------------------------
    // The master's map of a new round (warmup: battle type 4), sent to all.
    void generateMapAndSendItAndStartTimePHOTON(bool warmup);
    void sendMapAndStartTimePHOTON(int target, bool forLateJoiner);
    void sendMapAndStartTimeToObserver(int actor);
    void sendShowGameOverScreenToObserver(int actor, int winner);
    void sendPlayerJoinedMessageToAll(int actor, int slot, int team);
    void receiveMapAndInitializeIt(const MpMessage& message, bool fromSaved) override;
    void receiveMapWithStartTimerRunning(const MpMessage& message) { receiveMapAndInitializeIt(message, false); }
    void receiveMapAsObserver(const MpMessage& message);
    void receiveShowGameOver(const MpMessage& message);
    void receivePlayerJoinedInGame(const MpMessage& message);
    void receiveStartMatchMessageImpl(const MpMessage& message) override;
    // False when the model refused the map.
    bool receiveMapAndInitializeIt_GameModelPart(const uint8_t* bytes, int size, bool forObserver);

    // --- the room ---------------------------------------------------------------------
    void setRoomOpenForJoining(bool open);
    bool isRoomOpenForJoining();
    void setRoomVisible(bool visible);
    bool isRoomVisibleForJoining();
    VortPhotonImpl* getPhoton() const { return mPhoton; }

    // --- state for the screens and tests -----------------------------------------------
    size_t getQueuedMessageCount() const { return mQueue.size(); }
    bool isBadConnectionIconShown() const { return mIconShown; }
    engine::Sprite* getBadConnectionIcon() const { return mBadConnectionIcon.get(); }
    // Gives the queued messages to the receive path, oldest first.
    void handleQueuedMessages();

private:
    // The connection check of every frame; false when the match failed.
    bool doPhotonConnectionStatusChecking(float dt);
    void showBadConnectionNotify();
    void hideBadConnectionNotify();
    void receiveMapAndInitializeIt_Impl(const MpMessage& message);
    // Model player count, our number, the map with its start time, players
    // and board.
    void applyMap(const MpMessage& message);
    // The message came from the room's master client; else logged.
    bool fromMaster(const MpMessage& message) const;
    // The round ends on this device with no winner (a failure costs no win).
    void endRoundForFailure();
    int calculateDeltaToNextMatchStartForThisMatchTypeSeconds() const;

    VortPhotonImpl* mPhoton;  // the connection as the wrapper (null for other connections)
    std::string mOriginalRoomName;
    std::deque<std::unique_ptr<MpMessage>> mQueue;
    engine::RefPtr<engine::Sprite> mBadConnectionIcon;
    bool mIconShown = false;  // also without a match screen to draw it on
    float mIconSeconds = 0.f;
    bool mFailureRoundEnded = false;
    bool mHandlingQueue = false;
};
