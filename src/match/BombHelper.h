// Bombs flying through the air: thrown by players and monsters, and
// received from other devices as message 'x'. A flight lands as a bomb on
// its target cell on every device alike.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "match/GameDefinitions.h"

class GameModel;
class ModelTile;
class MultiplayController;

struct CurrentlyMovingBomb {
    int throwerId = 0;  // negative for monsters; 0 for nobody
    float landingTime = 0.f;
    float startTime = 0.f;
    int targetColumn = 0;
    int targetRow = 0;
    int originColumn = 0;
    int originRow = 0;
    bool started = false;
    int bombType = 0;
    int range = 0;
    engine::RefPtr<engine::Node> landingMarker;
    engine::RefPtr<engine::Node> flightNode;
    engine::RefPtr<engine::Node> trailNode;
    bool flightNodeRetired = false;
};

class BombHelper {
public:
    static constexpr int FLYING_BOMB_MESSAGE_LENGTH = 18;

    BombHelper() = default;
    ~BombHelper();
    BombHelper(const BombHelper&) = delete;
    BombHelper& operator=(const BombHelper&) = delete;

    bool throwBombAndSendChangesToOthers(int throwerId, GameModel* model, int bombType, int range);
    void throwBombImpl(PointInt target, PointInt origin, int throwerId, GameModel* model, int bombType, int range);
    PointInt findNextFreeTileForThrowingBombTo(int throwerId, GameModel* model);
    static bool canThrowBombToTile(GameModel* model, ModelTile* cell);
    bool checkIfThereIsBombToBeMovingToTile(PointInt cell) const;
    static float additionalLengthBetweenTiles(PointInt from, PointInt to);
    void updateBombHelper(GameModel* model, float now);

    // Message 'x'. The thrower id travels in byte 1 (low byte) and in the
    // two bytes after the start time (bits 16-23 and 8-15), so that actor
    // numbers above 255 arrive whole; senders that leave those bytes 0 still
    // give their one-byte id.
    static std::array<uint8_t, FLYING_BOMB_MESSAGE_LENGTH> createDataStringForMovingBomb(const CurrentlyMovingBomb& flight);
    void createDataStringForMovingBombAndSendToOthers(const CurrentlyMovingBomb& flight, MultiplayController* controller,
                                                      int receiver);
    // Checks size, type byte, cells, bomb type and flight times; false when
    // the message is dropped.
    bool parseAndExecuteReceivedBombDataStringFromOthers(GameModel* model, const uint8_t* bytes, int length);
    // The thrower's id a whole 'x' message names (its low byte and the two
    // reserved bytes above it); -1 for a shorter one.
    static int throwerIdOfFlyingBombMessage(const uint8_t* bytes, int length);
    void sendCurrentBombsToJoinedPlayer(GameModel* model, int playerId);
    // Empties the list and takes the flights' nodes off the board.
    void clearBombHelper();

    const std::vector<CurrentlyMovingBomb>& getFlights() const { return mFlights; }

private:
    static void retireNode(engine::Node* node, float delay, bool hide);
    std::vector<CurrentlyMovingBomb> mFlights;
};
